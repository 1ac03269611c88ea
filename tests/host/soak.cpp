// The soak: a user, on a thread of their own, does random things in the host, chosen from the seed, while the host's
// GUI thread runs its message loop and the audio threads play. A watchdog ends the run when anything stops moving.

#include "soak.h"

#include <windows.h>
// After windows.h, which they need.
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "soak_audio.h"

namespace TestHost {
namespace {

constexpr int32_t kGroups = 3;
constexpr int32_t kMaxEditors = 3;
/// Deleting stops here, so that every group keeps tracks to analyse.
constexpr int32_t kFewestInstances = 6;
constexpr double kRates[] = {44100.0, 48000.0, 88200.0, 96000.0};
constexpr int32_t kBlocks[] = {32, 64, 100, 256, 441, 512, 1024, 2048};
constexpr int32_t kOffsetStep = 29;
/// How long a step may take before the watchdog calls it a hang; an analysis waits about eight seconds, and its
/// windows are closed after it.
constexpr uint64_t kStepLimitMs = 90000;
/// How long the audio threads may stand still; an analysis holds every instance while it runs.
constexpr uint64_t kAudioLimitMs = 60000;
/// How long the windows that a step opened may take to close.
constexpr uint64_t kCloseLimitMs = 30000;

/// What the process holds: memory, kernel handles, threads and window-system objects.
struct Figures {
    /// What the process committed for itself, and of it what its heaps hand out and what they keep free. A heap keeps
    /// much of what it was once asked for, more or less as the order of a run's requests happens to split it, so a
    /// run's growth is measured without what the heaps keep free: `HeldMegabytes()`.
    double PrivateMegabytes = 0.0, HeapInUseMegabytes = 0.0, HeapFreeMegabytes = 0.0, WorkingSetMegabytes = 0.0;
    double HeldMegabytes() const { return PrivateMegabytes - HeapFreeMegabytes; }
    int32_t Handles = 0;
    SystemCounts Objects;
    /// The GDI objects by their type, from 1 (pens) to 14.
    std::array<int32_t, 15> GdiByType{};
};

/// The memory that the process committed for itself, by walking its address space: Wine reports no private bytes.
double PrivateMegabytes() {
    uint64_t total = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const uint8_t* at = nullptr; VirtualQuery(at, &region, sizeof(region)) == sizeof(region);
         at = static_cast<const uint8_t*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    }
    return static_cast<double>(total) / (1 << 20);
}

/// The blocks that the process's heaps have handed out and not yet taken back, and the free blocks that they keep
/// committed, in megabytes; each heap locked while it is walked.
std::pair<double, double> HeapMegabytes() {
    std::vector<HANDLE> heaps(64);
    for (;;) {
        const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
        if (count <= heaps.size()) {
            heaps.resize(count);
            break;
        }
        heaps.resize(count);
    }
    uint64_t inUse = 0, free = 0;
    for (const HANDLE heap : heaps) {
        if (!HeapLock(heap)) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                inUse += entry.cbData;
            } else if (!(entry.wFlags & (PROCESS_HEAP_REGION | PROCESS_HEAP_UNCOMMITTED_RANGE))) {
                free += entry.cbData;
            }
        }
        HeapUnlock(heap);
    }
    return {static_cast<double>(inUse) / (1 << 20), static_cast<double>(free) / (1 << 20)};
}

Figures Measure() {
    Figures figures;
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory))) {
        figures.WorkingSetMegabytes = static_cast<double>(memory.WorkingSetSize) / (1 << 20);
    }
    figures.PrivateMegabytes = PrivateMegabytes();
    std::tie(figures.HeapInUseMegabytes, figures.HeapFreeMegabytes) = HeapMegabytes();
    figures.Handles = CountHandles();
    figures.Objects = CountSystemObjects();
    for (uintptr_t slot = 1; slot <= 0xFFFF; ++slot) {
        const DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(slot));
        if (type > 0 && type < figures.GdiByType.size()) ++figures.GdiByType[type];
    }
    return figures;
}

std::string Describe(const Figures& figures) {
    char text[256];
    std::snprintf(text, sizeof(text),
                  "private memory %.1f MB (held %.1f MB; on the heaps %.1f MB in use and %.1f MB free), working set "
                  "%.1f MB, %d handles, %d threads, %d USER and %d GDI objects",
                  figures.PrivateMegabytes, figures.HeldMegabytes(), figures.HeapInUseMegabytes,
                  figures.HeapFreeMegabytes, figures.WorkingSetMegabytes, figures.Handles, figures.Objects.Threads,
                  figures.Objects.User, figures.Objects.Gdi);
    std::string described = text;
    static constexpr const char* kTypes[] = {"",
                                             "pens",
                                             "brushes",
                                             "DCs",
                                             "metafile DCs",
                                             "palettes",
                                             "fonts",
                                             "bitmaps",
                                             "regions",
                                             "metafiles",
                                             "memory DCs",
                                             "extended pens",
                                             "enhanced metafile DCs",
                                             "enhanced metafiles",
                                             "colour spaces"};
    described += " (";
    for (size_t type = 1; type < figures.GdiByType.size(); ++type) {
        if (figures.GdiByType[type]) described += std::to_string(figures.GdiByType[type]) + " " + kTypes[type] + ", ";
    }
    described.resize(described.size() - 2);
    return described + ")";
}

/// How much each figure may grow between the start and the end: the window system keeps some of its caches, and a
/// first use that only the run reached may make what stays.
std::string Growth(const Figures& before, const Figures& after) {
    std::string growth;
    const auto check = [&](const char* what, double from, double to, double allowance) {
        if (to > from + allowance) {
            char text[160];
            std::snprintf(text, sizeof(text), "%s grew from %.1f to %.1f (allowed: %.1f more); ", what, from, to,
                          allowance);
            growth += text;
        }
    };
    check("private memory that the heaps do not keep free (MB)", before.HeldMegabytes(), after.HeldMegabytes(), 12.0);
    check("handles", before.Handles, after.Handles, 16);
    check("threads", before.Objects.Threads, after.Objects.Threads, 2);
    check("USER objects", before.Objects.User, after.Objects.User, 4);
    check("GDI objects", before.Objects.Gdi, after.Objects.Gdi, 8);
    return growth;
}

std::vector<uint8_t> PlainState(const std::string& attributes) {
    const std::string text = R"(<?xml version="1.0" encoding="utf-8"?><settings )" + attributes + "/>";
    return {text.begin(), text.end()};
}

/// A state sets every key that it leaves out to its default, the group to "A" among them: the main track goes with
/// its group in one state.
std::vector<uint8_t> GroupState(int32_t group, bool main = false) {
    return PlainState(std::string(main ? "MainTrack=\"1\" " : "") + "parameterGroupEnum=\"" +
                      static_cast<char>('A' + group) + "\"");
}

/// The group that the instance's state names; -1 for none.
int32_t SavedGroup(Instance& instance) {
    const std::string group = StateValue(instance.SaveState(), "parameterGroupEnum");
    return group.size() == 1 && group[0] >= 'A' && group[0] <= 'Z' ? group[0] - 'A' : -1;
}

/// Keys the user may press in an editor: none of them reaches the main menu.
constexpr uint16_t kKeys[] = {VK_ESCAPE, VK_RETURN, VK_SPACE, VK_TAB,  VK_LEFT,   VK_RIGHT, VK_UP, VK_DOWN,
                              VK_HOME,   VK_END,    VK_PRIOR, VK_NEXT, VK_DELETE, VK_BACK,  VK_F1, '0',
                              '5',       '9',       'A',      'B',     'C',       'V',      'X',   'Z'};

class Soak {
public:
    explicit Soak(const SoakOptions& options)
        : Options(options), Random(options.Seed), GuiThread(GetCurrentThreadId()) {}

    int Run();

private:
    // The GUI thread.
    void Pump();
    bool UnloadAndReload();

    // The user's thread.
    void Drive();
    void Phase(uint64_t untilTick);
    /// A random step.
    void Step();
    /// The step that `choice`, from 0 to 99, picks.
    void Step(int32_t choice);
    void EveryStepOnce();
    void Settle();
    void CheckNothingRuns(const std::string& when);
    bool Tidy(uint64_t patienceMs = kCloseLimitMs);

    void Create(size_t index);
    void Delete(size_t index);
    /// `patienceMs` is how long it waits for the editor to show "Analyse".
    void OpenEditor(size_t index, uint64_t patienceMs = 5000);
    void CloseEditor(size_t index);
    void FindButtons(size_t index, uint64_t patienceMs = 5000);
    void OpenEveryWindow(size_t index);
    void ExportOnce(size_t index);
    bool ClickButton(size_t index, const std::string& button);
    bool AwaitExtraWindow();
    void ClickInto(size_t index, int32_t count);
    void TypeInto(size_t index, int32_t count);
    void Analyse(size_t index);
    void CheckAlignment(int32_t group);
    void MoveState();
    void ChangeFormat();
    void ChangeDelay(size_t index);
    void Resize(size_t index);

    /// Picks a slot for which `accept` holds; none when no slot does.
    std::optional<size_t> Pick(const std::function<bool(const SoakSlot&)>& accept);
    int32_t Below(int32_t count) { return std::uniform_int_distribution<int32_t>(0, count - 1)(Random); }
    bool Chance(double probability) { return std::uniform_real_distribution<double>(0.0, 1.0)(Random) < probability; }
    int32_t CountAlive() const;
    int32_t CountEditors() const;
    std::vector<Desktop::Window> ExtraWindows() const;

    void Note(const std::string& step);
    void Fail(const std::string& failure);
    [[noreturn]] void Hang(const std::string& what);
    void Watch();

    const SoakOptions Options;
    std::mt19937 Random;
    const DWORD GuiThread;
    std::unique_ptr<Library> Plugins;
    std::unique_ptr<GuiCalls> Gui;
    std::array<SoakSlot, kSoakSlots> Slots;
    std::unique_ptr<SoakAudio> Audio;
    /// The audio that the watchdog watches, until it stops.
    std::atomic<const SoakAudio*> Watched = nullptr;
    /// Where the main menu's button stands in each open editor, in its client area, which clicks leave alone; and
    /// "Analyse".
    std::array<RECT, kSoakSlots> MenuButtons{};
    std::array<std::optional<std::pair<int32_t, int32_t>>, kSoakSlots> AnalyseButtons;
    int32_t WindowsOpened = 0;

    std::atomic<bool> Driving = true;
    std::atomic<uint64_t> StepStarted;
    std::atomic<int64_t> Steps = 0;
    mutable std::mutex NotesLock;
    std::deque<std::string> Notes;
    std::string Failures;
    std::map<std::string, int32_t> Counts;
    Figures Before, After;
    std::array<int32_t, 15> LastGdi{};
};

void Soak::Note(const std::string& step) {
    const std::lock_guard lock(NotesLock);
    ++Steps;
    ++Counts[step.substr(0, step.find(' '))];
    Notes.push_back("step " + std::to_string(Steps) + ": " + step);
    if (Notes.size() > 40) Notes.pop_front();
    if (Options.Verbose) std::printf("%s\n", Notes.back().c_str()), std::fflush(stdout);
    StepStarted = GetTickCount64();
}

void Soak::Fail(const std::string& failure) {
    const std::lock_guard lock(NotesLock);
    if (Failures.find(failure) == std::string::npos) Failures += failure + "\n";
}

void Soak::Hang(const std::string& what) {
    {
        const std::lock_guard lock(NotesLock);
        std::printf("The soak hung: %s\nSeed %u; the last steps:\n", what.c_str(), Options.Seed);
        for (const std::string& note : Notes) std::printf("  %s\n", note.c_str());
    }
    for (const Desktop::Window& window : Desktop::VisibleWindows(GuiThread)) {
        std::printf("  open window \"%s\"\n", window.Title.c_str());
    }
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), kHangExitCode);
    std::abort();
}

void Soak::Watch() {
    const uint64_t end = GetTickCount64() + static_cast<uint64_t>(Options.Seconds * 1000.0) + 300000;
    while (Driving) {
        Sleep(250);
        const uint64_t now = GetTickCount64();
        if (now - StepStarted > kStepLimitMs) Hang("a step took more than " + std::to_string(kStepLimitMs) + " ms");
        const SoakAudio* audio = Watched;
        if (audio && now - audio->GetLastRound() > kAudioLimitMs) Hang("the audio threads stood still");
        if (now > end) Hang("the run went on for five minutes longer than asked");
        if (Options.Verbose && now % 5000 < 250 && audio) {
            std::printf("  audio: %lld blocks, the last round %llu ms ago\n",
                        static_cast<long long>(audio->GetBlocks()),
                        static_cast<unsigned long long>(now - audio->GetLastRound()));
            std::fflush(stdout);
        }
    }
}

int32_t Soak::CountAlive() const {
    return static_cast<int32_t>(
        std::count_if(Slots.begin(), Slots.end(), [](const SoakSlot& slot) { return slot.Plugin != nullptr; }));
}

int32_t Soak::CountEditors() const {
    return static_cast<int32_t>(
        std::count_if(Slots.begin(), Slots.end(), [](const SoakSlot& slot) { return slot.Window != nullptr; }));
}

std::optional<size_t> Soak::Pick(const std::function<bool(const SoakSlot&)>& accept) {
    std::vector<size_t> candidates;
    for (size_t index = 0; index < Slots.size(); ++index) {
        if (accept(Slots[index])) candidates.push_back(index);
    }
    if (candidates.empty()) return std::nullopt;
    return candidates[Below(static_cast<int32_t>(candidates.size()))];
}

std::vector<Desktop::Window> Soak::ExtraWindows() const {
    std::set<void*> hosts;
    for (const SoakSlot& slot : Slots) {
        if (slot.Window) hosts.insert(slot.Window->GetHandle());
    }
    std::vector<Desktop::Window> extra;
    for (const Desktop::Window& window : Desktop::VisibleWindows(GuiThread)) {
        if (!hosts.contains(window.Handle)) extra.push_back(window);
    }
    return extra;
}

/// Closes what the last step opened, as a user does: Escape, and the close message for a window that ignores it. The
/// progress window of an analysis goes by itself.
bool Soak::Tidy(uint64_t patienceMs) {
    Sleep(300);
    const uint64_t end = GetTickCount64() + patienceMs;
    std::map<void*, int32_t> tries;
    for (;;) {
        const std::vector<Desktop::Window> extra = ExtraWindows();
        if (extra.empty()) return true;
        if (GetTickCount64() > end) {
            std::string titles;
            for (const Desktop::Window& window : extra) titles += " \"" + window.Title + "\"";
            Fail("windows stayed open:" + titles);
            return false;
        }
        // The top one first: a modal window stands over the window that opened it.
        const Desktop::Window& window = extra.front();
        if (Options.Verbose && !tries.contains(window.Handle)) std::printf("  closing \"%s\"\n", window.Title.c_str());
        if (++tries[window.Handle] > 3) {
            PostMessageW(static_cast<HWND>(window.Handle), WM_CLOSE, 0, 0);
        } else {
            Desktop::Activate(window.Handle);
            Desktop::PressKey(VK_ESCAPE);
        }
        Sleep(400);
    }
}

void Soak::Create(size_t index) {
    SoakSlot& slot = Slots[index];
    slot.Kind = Chance(0.5) ? Format::Vst2 : Format::Vst3;
    slot.Group = Below(kGroups);
    slot.Offset = Below(8) * kOffsetStep;
    slot.Inverted = Chance(0.2);
    const bool main = Chance(0.2);
    Note(std::string("create ") + std::to_string(index + 1) + (slot.Kind == Format::Vst2 ? " VST 2.4" : " VST 3") +
         " in group " + static_cast<char>('A' + slot.Group));
    Gui->Run([&] {
        std::string error;
        std::unique_ptr<Instance> plugin = Plugins->Create(slot.Kind, error);
        if (!plugin) {
            Fail("an instance could not be made: " + error);
            return;
        }
        plugin->Prepare(Audio->GetRate(), Audio->GetBlock());
        if (!plugin->LoadState(GroupState(slot.Group, main))) Fail("the group does not load");
        const std::lock_guard lock(slot.Lock);
        slot.Plugin = std::move(plugin);
    });
}

void Soak::Delete(size_t index) {
    Note("delete " + std::to_string(index + 1));
    if (Slots[index].Window) CloseEditor(index);
    Gui->Run([&] {
        std::unique_ptr<Instance> gone;
        {
            const std::lock_guard lock(Slots[index].Lock);
            gone = std::move(Slots[index].Plugin);
        }
    });
}

void Soak::OpenEditor(size_t index, uint64_t patienceMs) {
    Note("open the editor of " + std::to_string(index + 1));
    SoakSlot& slot = Slots[index];
    bool opened = false;
    Gui->Run([&] {
        const auto [width, height] = slot.Plugin->GetEditorSize();
        if (width <= 0 || height <= 0) {
            Fail("an editor has no size");
            return;
        }
        auto window = std::make_unique<HostWindow>("Track " + std::to_string(index + 1), width, height);
        const int32_t place = WindowsOpened++ % 6;
        SetWindowPos(static_cast<HWND>(window->GetHandle()), nullptr, 40 + place * 120, 20 + place * 60, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        if (!slot.Plugin->OpenEditor(window->GetHandle())) {
            Fail("an editor does not open");
            return;
        }
        slot.Window = std::move(window);
        opened = true;
    });
    if (opened) FindButtons(index, patienceMs);
}

/// Looks for the main menu's button and "Analyse" in the open editor, once it has painted.
void Soak::FindButtons(size_t index, uint64_t patienceMs) {
    HostWindow& window = *Slots[index].Window;
    Desktop::Activate(window.GetHandle());
    Desktop::MoveMouseAway();
    // "Analyse" shows once the editor has painted, which a busy machine takes a while to do; an editor too small for
    // it, or covered, never shows it. Then the run only analyses in other editors.
    const uint64_t end = GetTickCount64() + patienceMs;
    while (!(AnalyseButtons[index] = window.Find("analyse_button.bmp")) && GetTickCount64() < end) Sleep(200);
    const Picture menu = ReadBmp("buttons/settings.bmp");
    const auto found = window.Find("buttons/settings.bmp");
    RECT client{};
    GetClientRect(static_cast<HWND>(window.GetHandle()), &client);
    if (found && menu.Width > 0) {
        // With room around it, for the pointer's rounding.
        MenuButtons[index] = {found->first - menu.Width / 2 - 6, found->second - menu.Height / 2 - 6,
                              found->first + menu.Width / 2 + 6, found->second + menu.Height / 2 + 6};
    } else {
        // Not on the screen, covered perhaps: the whole caption strip, where the button stands.
        MenuButtons[index] = {0, 0, client.right, 48};
    }
}

/// Clicks a button of the editor's header, found by its picture; false when it is not on the screen.
bool Soak::ClickButton(size_t index, const std::string& button) {
    HostWindow& window = *Slots[index].Window;
    Desktop::Activate(window.GetHandle());
    // The pointer over a button changes its look.
    Desktop::MoveMouseAway();
    const auto found = window.Find("buttons/" + button + ".bmp");
    if (!found) {
        Fail("the button \"" + button + "\" is not on the screen");
        return false;
    }
    const auto [x, y] = window.ToScreen(found->first, found->second);
    Desktop::Click(x, y);
    return true;
}

/// Until a window besides the editors' is open; false when none opened before a hang was certain.
bool Soak::AwaitExtraWindow() {
    const uint64_t end = GetTickCount64() + kCloseLimitMs;
    while (ExtraWindows().empty()) {
        if (GetTickCount64() > end) return false;
        Sleep(50);
    }
    return true;
}

/// Opens every window that the editor's header and main menu lead to, once, and closes it again: what a window
/// makes the first time and keeps for the library's life then stands in the figures before the run, and the check
/// at the end measures growth alone.
void Soak::OpenEveryWindow(size_t index) {
    for (const char* button : {"presets", "channel_mode", "morph", "help"}) {
        Note("open the window of \"" + std::string(button) + "\" in " + std::to_string(index + 1));
        if (!ClickButton(index, button)) continue;
        if (!AwaitExtraWindow()) Fail(std::string("the button \"") + button + "\" opened no window");
        Tidy();
    }
    // The main menu's settings, MIDI settings and style configuration, by their places in it.
    for (int32_t entry = 0; entry < 3; ++entry) {
        Note("open the main menu's window " + std::to_string(entry + 1) + " in " + std::to_string(index + 1));
        if (!ClickButton(index, "settings")) break;
        if (!AwaitExtraWindow()) {
            Fail("the main menu did not open");
            break;
        }
        Desktop::Activate(ExtraWindows().front().Handle);
        Desktop::PressKey(VK_HOME);
        for (int32_t step = 0; step < entry; ++step) Desktop::PressKey(VK_DOWN);
        const void* menu = ExtraWindows().front().Handle;
        Desktop::PressKey(VK_RETURN);
        // The menu gives way to the window that it opens.
        const uint64_t end = GetTickCount64() + kCloseLimitMs;
        for (;;) {
            const std::vector<Desktop::Window> extra = ExtraWindows();
            if (!extra.empty() && extra.front().Handle != menu) break;
            if (GetTickCount64() > end) {
                Fail("the main menu's entry " + std::to_string(entry + 1) + " opened no window");
                break;
            }
            Sleep(50);
        }
        Tidy();
    }
}

/// Opens the editor, its preset window and the preset window's "Export", and cancels the file dialog: the first file
/// dialog of the process, unless the warm-up opened one.
void Soak::ExportOnce(size_t index) {
    OpenEditor(index, kCloseLimitMs);
    Note("export from the preset window of " + std::to_string(index + 1));
    if (!Slots[index].Window || !ClickButton(index, "presets")) return;
    if (!AwaitExtraWindow()) {
        Fail("the button \"presets\" opened no window");
        return;
    }
    const Desktop::Window presets = ExtraWindows().front();
    const uint64_t end = GetTickCount64() + kCloseLimitMs;
    std::optional<std::pair<int32_t, int32_t>> button;
    while (!(button = Desktop::Find(presets.Handle, "buttons/export.bmp")) && GetTickCount64() < end) Sleep(200);
    if (!button) {
        Desktop::Capture(presets.Handle, "soak-presets.bmp");
        Fail("the button \"Export\" is not in the preset window; its picture is in soak-presets.bmp");
        Tidy();
        return;
    }
    Desktop::Click(button->first, button->second);
    // The file dialog stands over the preset window.
    for (;;) {
        const std::vector<Desktop::Window> extra = ExtraWindows();
        if (!extra.empty() && extra.front().Handle != presets.Handle) {
            if (extra.front().Title != "Export preset directory") {
                Fail("\"Export\" opened \"" + extra.front().Title + "\", not its file dialog");
            }
            break;
        }
        if (GetTickCount64() > end) {
            Fail("\"Export\" opened no file dialog");
            break;
        }
        Sleep(50);
    }
    Tidy();
    CloseEditor(index);
}

void Soak::CloseEditor(size_t index) {
    Note("close the editor of " + std::to_string(index + 1));
    Gui->Run([&] {
        SoakSlot& slot = Slots[index];
        slot.Plugin->CloseEditor();
        slot.Window.reset();
    });
    AnalyseButtons[index].reset();
}

void Soak::ClickInto(size_t index, int32_t count) {
    HostWindow& window = *Slots[index].Window;
    RECT client{};
    GetClientRect(static_cast<HWND>(window.GetHandle()), &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    std::string where;
    std::vector<std::pair<int32_t, int32_t>> points;
    while (static_cast<int32_t>(points.size()) < count) {
        const POINT point{Below(client.right), Below(client.bottom)};
        if (PtInRect(&MenuButtons[index], point)) continue;
        points.emplace_back(point.x, point.y);
        where += " " + std::to_string(point.x) + "," + std::to_string(point.y);
    }
    // Mostly clicks; now and then a right click, or a drag from each point to the next, as on a slider.
    const int32_t kind = Below(10);
    const bool right = kind == 0, drag = kind == 1 && points.size() > 1;
    Note(std::string(right  ? "right-click"
                     : drag ? "drag"
                            : "click") +
         " into " + std::to_string(index + 1) + " at" + where);
    Desktop::Activate(window.GetHandle());
    for (size_t point = 0; point < points.size(); ++point) {
        const auto [screenX, screenY] = window.ToScreen(points[point].first, points[point].second);
        if (drag) {
            if (point + 1 == points.size()) break;
            const auto [toX, toY] = window.ToScreen(points[point + 1].first, points[point + 1].second);
            Desktop::Drag(screenX, screenY, toX, toY);
        } else {
            Desktop::Click(screenX, screenY, right);
        }
        Sleep(50 + Below(400));
    }
}

void Soak::TypeInto(size_t index, int32_t count) {
    std::vector<std::pair<uint16_t, bool>> keys;
    std::string which;
    for (int32_t key = 0; key < count; ++key) {
        keys.emplace_back(kKeys[Below(static_cast<int32_t>(std::size(kKeys)))], Chance(0.15));
        which += (keys.back().second ? " Ctrl+" : " ") + std::to_string(keys.back().first);
    }
    Note("keys into " + std::to_string(index + 1) + ":" + which);
    Desktop::Activate(Slots[index].Window->GetHandle());
    for (const auto& [key, control] : keys) {
        Desktop::PressKey(key, control);
        Sleep(50 + Below(200));
    }
}

void Soak::Analyse(size_t index) {
    Note("analyse in " + std::to_string(index + 1));
    HostWindow& window = *Slots[index].Window;
    const auto [x, y] = *AnalyseButtons[index];
    Desktop::Activate(window.GetHandle());
    const auto [screenX, screenY] = window.ToScreen(x, y);
    Desktop::Click(screenX, screenY);
}

/// Every track of the group delayed so that it lines up with the others, and all of them of one polarity: what an
/// analysis leaves while nothing else moved the tracks. When playback was slow, the analysis finishes after its window
/// closed.
void Soak::CheckAlignment(int32_t group) {
    Note(std::string("check the alignment of group ") + static_cast<char>('A' + group));
    const uint64_t end = GetTickCount64() + kCloseLimitMs;
    for (;;) {
        bool aligned = true;
        std::string found;
        Gui->Run([&] {
            std::optional<std::pair<int32_t, bool>> first;
            for (size_t index = 0; index < Slots.size(); ++index) {
                const SoakSlot& slot = Slots[index];
                if (!slot.Plugin) continue;
                const std::vector<uint8_t> state = slot.Plugin->SaveState();
                // The host's idea of the group against the instance's: a check of the soak itself.
                const std::string saved = StateValue(state, "parameterGroupEnum");
                if (saved != std::string(1, static_cast<char>('A' + slot.Group))) {
                    Fail("instance " + std::to_string(index + 1) + " is in group " + saved + ", not in group " +
                         static_cast<char>('A' + slot.Group));
                }
                if (slot.Group != group) continue;
                const int32_t delay = std::atoi(StateValue(state, "RequestedDelay").c_str());
                const bool inverted = StateValue(state, "InvertPhase") == "1";
                // When the track arrives after delay, and whether it then plays the source inverted.
                const std::pair<int32_t, bool> heard{slot.Offset + delay, inverted != slot.Inverted};
                if (!first) first = heard;
                aligned = aligned && heard == *first;
                found += " " + std::to_string(index + 1) + (slot.Kind == Format::Vst2 ? " (VST 2.4" : " (VST 3") +
                         ", thread " + std::to_string(index % kSoakAudioThreads + 1) +
                         (StateValue(state, "MainTrack") == "1" ? ", main" : "") + "): " + std::to_string(slot.Offset) +
                         (slot.Inverted ? " inverted" : "") + " delayed " + std::to_string(delay) +
                         (inverted ? " inverted" : "") + ";";
            }
        });
        if (aligned) {
            if (Options.Verbose) std::printf("  lined up:%s\n", found.c_str());
            return;
        }
        if (GetTickCount64() > end) {
            Fail(std::string("the analysis did not line up group ") + static_cast<char>('A' + group) + ":" + found);
            return;
        }
        Sleep(500);
    }
}

void Soak::MoveState() {
    const auto from = Pick([](const SoakSlot& slot) { return slot.Plugin != nullptr; });
    const auto to = Pick([](const SoakSlot& slot) { return slot.Plugin != nullptr; });
    if (!from || !to) return;
    const int32_t kind = Below(10);
    SoakSlot& target = Slots[*to];
    if (kind < 6) {
        Note("move the state of " + std::to_string(*from + 1) + " to " + std::to_string(*to + 1));
        Gui->Run([&] {
            const std::vector<uint8_t> state = Slots[*from].Plugin->SaveState();
            const bool loaded = target.Plugin->LoadState(state);
            if (state.empty()) Fail("an instance saves an empty state");
            // The two formats need not take each other's states, but each takes its own.
            if (!loaded && Slots[*from].Kind == target.Kind) Fail("a saved state does not load into an instance");
            // The state carries the group with it.
            if (const int32_t group = SavedGroup(*target.Plugin); group >= 0) target.Group = group;
        });
    } else if (kind < 8) {
        target.Group = Below(kGroups);
        Note("move " + std::to_string(*to + 1) + " to group " + static_cast<char>('A' + target.Group));
        Gui->Run([&] {
            if (!target.Plugin->LoadState(GroupState(target.Group))) Fail("a group does not load");
        });
    } else {
        // A state that was cut short or damaged on its way: refused or taken, but never a crash.
        Note("load a damaged state of " + std::to_string(*from + 1) + " into " + std::to_string(*to + 1));
        const size_t cut = static_cast<size_t>(Below(64));
        const int32_t flips = Below(4);
        std::vector<int32_t> places;
        for (int32_t flip = 0; flip < flips; ++flip) places.push_back(Below(1 << 16));
        Gui->Run([&] {
            std::vector<uint8_t> state = Slots[*from].Plugin->SaveState();
            state.resize(state.size() > cut ? state.size() - cut : 0);
            for (const int32_t place : places) {
                if (!state.empty()) state[place % state.size()] ^= static_cast<uint8_t>(1 + place % 255);
            }
            target.Plugin->LoadState(state);
            if (const int32_t group = SavedGroup(*target.Plugin); group >= 0) target.Group = group;
        });
    }
}

void Soak::ChangeFormat() {
    const double rate = kRates[Below(static_cast<int32_t>(std::size(kRates)))];
    const int32_t block = kBlocks[Below(static_cast<int32_t>(std::size(kBlocks)))];
    Note("change to " + std::to_string(static_cast<int32_t>(rate)) + " Hz in blocks of " + std::to_string(block));
    Audio->Hold([&] {
        Audio->SetFormat(rate, block);
        Gui->Run([&] {
            for (SoakSlot& slot : Slots) {
                if (slot.Plugin) slot.Plugin->Restart(rate, block);
            }
        });
    });
}

void Soak::ChangeDelay(size_t index) {
    const double value = Below(1001) / 1000.0;
    Note("set the delay of " + std::to_string(index + 1) + " to " + std::to_string(value));
    Gui->Run([&] {
        SoakSlot& slot = Slots[index];
        const int64_t delay = slot.Plugin->FindParameter("Delay");
        if (delay < 0) {
            Fail("an instance has no parameter \"Delay\"");
            return;
        }
        // The VST 3 side hands the change to the next block.
        const std::lock_guard lock(slot.Lock);
        slot.Plugin->SetParameter(static_cast<uint32_t>(delay), value);
    });
}

void Soak::Resize(size_t index) {
    const int32_t width = 300 + Below(900), height = 250 + Below(700);
    Note("resize the editor of " + std::to_string(index + 1) + " to " + std::to_string(width) + " by " +
         std::to_string(height));
    Gui->Run([&] { Slots[index].Plugin->ResizeEditor(width, height); });
    AnalyseButtons[index].reset();
    FindButtons(index);
}

void Soak::Step() {
    Step(Below(100));
}

void Soak::Step(int32_t choice) {
    const auto alive = [](const SoakSlot& slot) { return slot.Plugin != nullptr; };
    const auto editing = [](const SoakSlot& slot) { return slot.Window != nullptr; };
    if (choice < 25) {
        if (const auto index = Pick(editing)) ClickInto(*index, 1 + Below(4));
    } else if (choice < 33) {
        if (const auto index = Pick(editing)) TypeInto(*index, 1 + Below(4));
    } else if (choice < 41) {
        const auto index = Pick([](const SoakSlot& slot) { return slot.Plugin && !slot.Window; });
        if (index && CountEditors() < kMaxEditors) OpenEditor(*index);
    } else if (choice < 47) {
        if (const auto index = Pick(editing)) CloseEditor(*index);
    } else if (choice < 53) {
        const auto index =
            Pick([&](const SoakSlot& slot) { return slot.Window && AnalyseButtons[&slot - Slots.data()]; });
        if (index) Analyse(*index);
    } else if (choice < 59) {
        if (const auto index = Pick([](const SoakSlot& slot) { return !slot.Plugin; })) Create(*index);
    } else if (choice < 65) {
        if (const auto index = Pick(alive); index && CountAlive() > kFewestInstances) Delete(*index);
    } else if (choice < 77) {
        MoveState();
    } else if (choice < 81) {
        ChangeFormat();
    } else if (choice < 87) {
        if (const auto index = Pick(alive)) ChangeDelay(*index);
    } else if (choice < 90) {
        if (const auto index = Pick([](const SoakSlot& slot) { return slot.Window && slot.Kind == Format::Vst3; }))
            Resize(*index);
    } else {
        const int32_t milliseconds = 200 + Below(1500);
        Note("listen for " + std::to_string(milliseconds) + " ms");
        Sleep(milliseconds);
    }
    Tidy();
    if (Options.Verbose) {
        const Figures now = Measure();
        if (now.GdiByType != LastGdi) std::printf("  GDI objects: %s\n", Describe(now).c_str());
        LastGdi = now.GdiByType;
        std::printf("  private memory %.1f MB, held %.1f MB, %.1f MB in use on the heaps, %d instances, %d editors\n",
                    now.PrivateMegabytes, now.HeldMegabytes(), now.HeapInUseMegabytes, CountAlive(), CountEditors());
        std::fflush(stdout);
    }
}

/// Each kind of step, with as many editors open as the run ever has: what the first of a kind makes and keeps, and
/// what the heaps keep of the most that the run asks of them, then stand in the figures before the run.
void Soak::EveryStepOnce() {
    // Open three editors; click, type, resize and analyse in them; move, damage and regroup states; change the format
    // and a delay; delete and create; listen; and close the editors.
    for (const int32_t choice : {33, 33, 33, 0, 25, 87, 47, 65, 65, 65, 77, 81, 59, 53, 90, 41, 41, 41}) Step(choice);
}

void Soak::Phase(uint64_t untilTick) {
    while (GetTickCount64() < untilTick && Audio->GetFailure().empty()) Step();
}

/// Nothing open and no instance left, with the audio still playing: the state in which the figures are comparable.
void Soak::Settle() {
    Note("settle");
    for (size_t index = 0; index < Slots.size(); ++index) {
        if (Slots[index].Window) CloseEditor(index);
        if (Slots[index].Plugin) Delete(index);
    }
    Tidy();
    Sleep(1500);
}

/// The file dialogs, which the preset window's "Export" and "Import" open, show the icons of files and folders. For the
/// first icon that anyone in the process asks for, the system makes its image lists of icons, which it keeps for the
/// process: 10 memory DCs, 11 brushes and some 30 bitmaps. Asked for one here, they stand in the figures before the
/// run, wherever a later step happens to open a file dialog first.
void MakeTheSystemsIconLists() {
    for (const UINT size : {SHGFI_SMALLICON, SHGFI_LARGEICON}) {
        SHFILEINFOW info{};
        if (SHGetFileInfoW(L"C:\\", 0, &info, sizeof(info), SHGFI_ICON | size)) DestroyIcon(info.hIcon);
    }
}

/// The system's shared cursors, which the editors show over their controls, are made the first time that anyone in
/// the process asks for each, and kept for the process: three bitmaps each. Asked for here, they stand in the figures
/// before the run, wherever a later step happens to show one first.
void LoadTheSystemsCursors() {
    for (const LPCWSTR cursor : {IDC_ARROW, IDC_WAIT, IDC_CROSS, IDC_IBEAM, IDC_HAND, IDC_NO, IDC_SIZEALL, IDC_SIZENWSE,
                                 IDC_SIZENS, IDC_SIZEWE}) {
        LoadCursorW(nullptr, cursor);
    }
}

/// With every instance gone, the GUI and every thread of the library have ended, and what they made is freed.
void Soak::CheckNothingRuns(const std::string& when) {
    if (const int32_t threads = CountThreadsStartedIn(ModuleImage::Of(Plugins->GetModule()))) {
        Fail(std::to_string(threads) + " threads of the library still ran " + when + ", with every instance gone");
    }
}

void Soak::Drive() {
    for (size_t index = 0; index < Slots.size(); ++index) Create(index);
    // The warm-up starts what stays: the window system, its caches and threads, and what each window makes the first
    // time. Every run analyses at least once.
    // The first editor stands alone, and is bound to show "Analyse".
    OpenEditor(0, kCloseLimitMs);
    if (AnalyseButtons[0]) {
        Analyse(0);
        Tidy();
        CheckAlignment(Slots[0].Group);
    } else {
        Fail("\"Analyse\" is not on the screen");
    }
    OpenEveryWindow(0);
    Gui->Run(&MakeTheSystemsIconLists);
    Gui->Run(&LoadTheSystemsCursors);
    CloseEditor(0);
    EveryStepOnce();
    const double warmUp = Options.Seconds > 0.0 ? std::max(8.0, Options.Seconds * 0.2) : 0.0;
    Phase(GetTickCount64() + static_cast<uint64_t>(warmUp * 1000.0));
    Settle();
    CheckNothingRuns("after the warm-up");
    Gui->Run(&FillDeviceContextCache);
    Before = Measure();
    std::printf("After the warm-up: %s\n", Describe(Before).c_str());
    std::fflush(stdout);
    for (size_t index = 0; index < Slots.size(); ++index) Create(index);
    if (Options.ExportOnce) ExportOnce(0);
    Phase(GetTickCount64() + static_cast<uint64_t>((Options.Seconds - warmUp) * 1000.0));
    Settle();
    After = Measure();
    std::printf("At the end:        %s\n", Describe(After).c_str());
    CheckNothingRuns("at the end");
}

void Soak::Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    for (SoakSlot& slot : Slots) {
        if (slot.Window && slot.Plugin) slot.Plugin->IdleEditor();
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
}

/// With everything gone, the library unloads and leaves no thread behind; it loads again and plays a block.
bool Soak::UnloadAndReload() {
    for (int32_t round = 0; round < 2; ++round) {
        const ModuleImage image = ModuleImage::Of(Plugins->GetModule());
        Plugins.reset();
        HMODULE left = nullptr;
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               reinterpret_cast<LPCWSTR>(image.Begin), &left)) {
            Fail("the library stayed loaded");
            return false;
        }
        if (const int32_t threads = CountThreadsStartedIn(image)) {
            Fail(std::to_string(threads) + " threads of the unloaded library are left");
            return false;
        }
        if (round == 1) {
            std::printf("Unloaded:          %s\n", Describe(Measure()).c_str());
            return true;
        }

        Plugins = std::make_unique<Library>();
        if (const std::string error = Plugins->Load(Options.LibraryPath); !error.empty()) {
            Fail("the library does not load again: " + error);
            return false;
        }
        for (const Format kind : {Format::Vst2, Format::Vst3}) {
            std::string error;
            std::unique_ptr<Instance> plugin = Plugins->Create(kind, error);
            if (!plugin) {
                Fail("after loading again, an instance could not be made: " + error);
                return false;
            }
            plugin->Prepare(48000.0, 512);
            const Channels outputs = Render(*plugin, Track(Noise(4096, Options.Seed), 0), 48000.0, 512);
            for (const auto& channel : outputs) {
                if (!std::all_of(channel.begin(), channel.end(), [](float sample) { return std::isfinite(sample); }))
                    Fail("after loading again, an instance gave a sample that is not finite");
            }
        }
    }
    return true;
}

int Soak::Run() {
    std::printf("Soak: seed %u, %.0f seconds, %d instances on %d audio threads\n", Options.Seed, Options.Seconds,
                kSoakSlots, kSoakAudioThreads);
    std::fflush(stdout);
    // The user's data as the package installs it, and every address that the plug-in opens only noted.
    const InstalledData data("Korvane", "syncor-soak-backup");
    const RecordedAddresses addresses("syncor-soak-addresses.txt");
    Plugins = std::make_unique<Library>();
    if (const std::string error = Plugins->Load(Options.LibraryPath); !error.empty()) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    Gui = std::make_unique<GuiCalls>();
    Audio = std::make_unique<SoakAudio>(Slots, Options.Seed, 48000.0, 512);
    Watched = Audio.get();
    StepStarted = GetTickCount64();
    std::thread watchdog([this] { Watch(); });
    std::atomic<bool> done = false;
    std::thread user([&] {
        Drive();
        done = true;
    });
    while (!done) Pump();
    user.join();
    for (int32_t round = 0; round < 50; ++round) Pump();
    Watched = nullptr;
    Audio->Stop();
    const int64_t blocks = Audio->GetBlocks();
    if (const std::string failure = Audio->GetFailure(); !failure.empty()) Fail(failure);
    Gui.reset();
    Note("unload and load again");
    const bool reloaded = UnloadAndReload();
    Driving = false;
    watchdog.join();
    Audio.reset();

    if (const std::string growth = Growth(Before, After); !growth.empty()) Fail(growth);
    std::printf("%lld steps, %lld blocks:", static_cast<long long>(Steps), static_cast<long long>(blocks));
    for (const auto& [kind, count] : Counts) std::printf(" %s %d,", kind.c_str(), count);
    std::printf("\n");
    if (reloaded) std::printf("The library unloaded, loaded again, played and unloaded again.\n");
    if (Failures.empty()) {
        std::printf("The soak passed.\n");
        return 0;
    }
    std::printf("The soak FAILED with seed %u:\n%sThe last steps:\n", Options.Seed, Failures.c_str());
    for (const std::string& note : Notes) std::printf("  %s\n", note.c_str());
    return 1;
}

}  // namespace

int RunSoak(const SoakOptions& options) {
    Soak soak(options);
    return soak.Run();
}

}  // namespace TestHost
