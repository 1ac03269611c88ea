#pragma once

// The user of the packaged editor in a window of the test host: finds its buttons on the screen, clicks them through
// the system's own input, and waits for the windows that open and close, from a thread of its own while the host's
// thread runs the plug-in's message loops.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hosts/win32/packaged_library.h"
#include "plugin_host.h"

namespace TestHost {

/// Where the build keeps the pictures of the editor's buttons.
inline const std::filesystem::path kButtons = "buttons";
/// Far longer than the busiest machine takes to open or close a window, or to act on a click: only a hang reaches it.
inline constexpr auto kPatience = std::chrono::seconds(60);
inline constexpr int32_t kPatienceMs = 60000;

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// The user: drives the editor from a thread of its own, while the host's thread runs the plug-in's message loops.
class User {
public:
    /// The pictures of the windows go to `pictures`, each named after `format` and what it shows.
    User(Instance& instance, HostWindow& host, const GuiCalls& gui, std::string format,
         std::filesystem::path pictures = "pictures/editor")
        : Plugin(instance),
          Host(host),
          Gui(gui),
          Thread(GetCurrentThreadId()),
          Format(std::move(format)),
          Pictures(std::move(pictures)) {}

    /// Finds every button by its picture, before any of them shows the pointer over it, once the editor has painted.
    bool FindButtons() {
        return FindButtons(
            {"presets", "channel_mode", "settings", "help", "agc", "slot_b", "ab", "morph", "copy", "paste"});
    }
    /// Finds these buttons, each by its picture at the size factor of `suffix`: "_200" for twice the normal size.
    bool FindButtons(std::initializer_list<const char*> names, const std::string& suffix = {}) {
        Desktop::MoveMouseAway();
        const auto end = std::chrono::steady_clock::now() + kPatience;
        for (const char* name : names) {
            std::optional<std::pair<int32_t, int32_t>> found;
            while (!(found = Host.Find((kButtons / (std::string(name) + suffix + ".bmp")).string())) &&
                   std::chrono::steady_clock::now() < end) {
                Sleep(100);
            }
            if (!found) {
                ADD_FAILURE() << "The button \"" << name << suffix << "\" is not on the screen";
                Capture(Host.GetHandle(), "not-found");
                return false;
            }
            Buttons[name] = Host.ToScreen(found->first, found->second);
        }
        return true;
    }

    /// Clicks the button, and gives the editor a moment to act.
    void Click(const std::string& button) {
        Desktop::Activate(Host.GetHandle());
        const auto [x, y] = Buttons.at(button);
        Desktop::Click(x, y);
        Desktop::MoveMouseAway();
        Sleep(300);
    }

    /// Clicks the button as the editor stands, as a user does who has just closed one of its windows: without bringing
    /// the editor to the front first.
    void ClickAsItStands(const std::string& button) {
        const auto [x, y] = Buttons.at(button);
        Desktop::Click(x, y);
        Desktop::MoveMouseAway();
    }

    /// Keeps the host's thread busy, inside whatever loop it is in, until `action` has run here: the user's input
    /// meanwhile waits for the host, as it does on a busy machine.
    void WhileBusy(const std::function<void()>& action) {
        HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::atomic<bool> busy = false;
        std::thread host([&] {
            Gui.Run([&] {
                busy = true;
                WaitForSingleObject(done, kPatienceMs);
            });
        });
        while (!busy) Sleep(10);
        action();
        SetEvent(done);
        host.join();
        CloseHandle(done);
    }

    /// Puts the pointer over the button, with the editor in front.
    void PointAt(const std::string& button) {
        Desktop::Activate(Host.GetHandle());
        const auto [x, y] = Buttons.at(button);
        SetCursorPos(x, y);
        Sleep(300);
    }

    /// The windows on the screen besides the host's.
    std::set<void*> Windows() const {
        std::set<void*> windows;
        for (const Desktop::Window& window : Desktop::VisibleWindows(Thread)) {
            if (window.Handle != Host.GetHandle()) windows.insert(window.Handle);
        }
        return windows;
    }

    /// The window that opens next, with its title; a failure when none does.
    Desktop::Window WaitForWindow(const std::set<void*>& before) const {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < end) {
            for (const Desktop::Window& window : Desktop::VisibleWindows(Thread)) {
                if (window.Handle != Host.GetHandle() && !before.contains(window.Handle)) {
                    // Let it paint.
                    Sleep(500);
                    return window;
                }
            }
            Sleep(100);
        }
        return {};
    }

    bool WaitUntilGone(void* window) const {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (IsWindowVisible(static_cast<HWND>(window))) {
            if (std::chrono::steady_clock::now() > end) return false;
            Sleep(100);
        }
        Sleep(300);
        return true;
    }

    /// Opens a window with `action`, checks its title, takes its picture, and closes it with `key`.
    Desktop::Window Opens(const std::function<void()>& action, const std::string& title, const std::string& picture,
                          uint16_t key = VK_ESCAPE) {
        const std::set<void*> before = Windows();
        action();
        const Desktop::Window window = WaitForWindow(before);
        if (!window.Handle) {
            ADD_FAILURE() << "No window opened for " << picture;
            return window;
        }
        // "*" takes any title.
        if (title != "*") {
            EXPECT_EQ(window.Title, title) << picture;
        }
        Capture(window.Handle, picture);
        if (key) Close(window, key);
        return window;
    }

    void Close(const Desktop::Window& window, uint16_t key = VK_ESCAPE) {
        Desktop::Activate(window.Handle);
        Desktop::PressKey(key);
        EXPECT_TRUE(WaitUntilGone(window.Handle)) << "\"" << window.Title << "\" stayed open";
    }

    void Capture(void* window, const std::string& name) const {
        std::filesystem::create_directories(Pictures);
        EXPECT_TRUE(Desktop::Capture(window, (Pictures / (Format + "-" + name + ".bmp")).string())) << name;
    }

    /// Opens the main menu and chooses its entry at `index`, separators counted.
    void Choose(int32_t index, const std::string& picture = "main-menu") {
        const Desktop::Window menu = Opens([&] { Click("settings"); }, "*", picture, 0);
        if (!menu.Handle) return;
        Desktop::Activate(menu.Handle);
        Desktop::PressKey(VK_HOME);
        for (int32_t step = 0; step < index; ++step) Desktop::PressKey(VK_DOWN);
        Desktop::PressKey(VK_RETURN);
        EXPECT_TRUE(WaitUntilGone(menu.Handle)) << "the main menu stayed open";
    }

    /// Opens the main menu and clicks its entry that shows `picture`, as where the keys would go another way than in
    /// one column.
    void ChooseShown(const std::string& picture, const std::string& menuPicture = "main-menu") {
        const Desktop::Window menu = Opens([&] { Click("settings"); }, "*", menuPicture, 0);
        if (!menu.Handle) return;
        const auto entry = Desktop::Find(menu.Handle, (kButtons / picture).string());
        if (!entry) {
            ADD_FAILURE() << "The main menu shows no " << picture;
            Close(menu);
            return;
        }
        Desktop::Click(entry->first, entry->second);
        EXPECT_TRUE(WaitUntilGone(menu.Handle)) << "the main menu stayed open";
    }

    /// Until the GUI thread has handled what came before.
    void Settle() {
        Gui.Run([] {});
    }

    std::vector<uint8_t> State() {
        std::vector<uint8_t> state;
        Gui.Run([&] { state = Plugin.SaveState(); });
        return state;
    }
    std::string Value(const std::string& key) { return StateValue(State(), key); }
    /// The value of `key` once `wanted` holds for it, or when a hang is certain: a click takes effect when the GUI
    /// thread comes to it.
    std::string Await(const std::string& key, const std::function<bool(const std::string&)>& wanted) {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        std::string value = Value(key);
        while (!wanted(value) && std::chrono::steady_clock::now() < end) {
            Sleep(50);
            value = Value(key);
        }
        return value;
    }
    std::string Await(const std::string& key, const std::string& wanted) {
        return Await(key, [&](const std::string& value) { return value == wanted; });
    }
    /// Clicks "copy" and waits until its settings are on the clipboard.
    void Copy() {
        const DWORD before = GetClipboardSequenceNumber();
        Click("copy");
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (GetClipboardSequenceNumber() == before && std::chrono::steady_clock::now() < end) Sleep(50);
        EXPECT_NE(GetClipboardSequenceNumber(), before) << "nothing was copied";
    }
    void Load(const std::vector<uint8_t>& state) {
        Gui.Run([&] { EXPECT_TRUE(Plugin.LoadState(state)); });
    }

    Instance& Plugin;
    HostWindow& Host;

private:
    const GuiCalls& Gui;
    const DWORD Thread;
    const std::string Format;
    const std::filesystem::path Pictures;
    std::map<std::string, std::pair<int32_t, int32_t>> Buttons;
};

/// Where the user's pictures of the windows go: the folder, and what each name begins with, which is the format's
/// name when empty.
struct EditorPictures {
    std::filesystem::path Folder = "pictures/editor";
    std::string Prefix;
};

/// Opens the editor of a new instance of `library` in a window of the host, has `use` drive it from a thread of its
/// own, and closes it. Without `topmost` the host's window may stand behind the editor's own windows. `find` tells
/// the user where the buttons are; by default the user finds them by their pictures.
inline void DriveEditor(Library& library, Format format, const std::function<void(User&)>& use, bool topmost = true,
                        const std::function<bool(User&)>& find = {}, const EditorPictures& pictures = {}) {
    std::unique_ptr<Instance> instance = CreatePrepared(library, format);
    ASSERT_NE(instance, nullptr);
    const auto [width, height] = instance->GetEditorSize();
    ASSERT_GT(width, 0);
    HostWindow window("Host", width, height);
    // Other windows may stand on the screen: the clicks must reach this one.
    if (topmost) {
        SetWindowPos(static_cast<HWND>(window.GetHandle()), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    ASSERT_TRUE(instance->OpenEditor(window.GetHandle()));
    const auto idle = [&] { instance->IdleEditor(); };
    window.Pump(1500, idle);

    const GuiCalls gui;
    const std::string prefix = !pictures.Prefix.empty() ? pictures.Prefix : format == Format::Vst2 ? "vst2" : "vst3";
    User user(*instance, window, gui, prefix, pictures.Folder);
    std::atomic<bool> done = false;
    std::thread driver([&] {
        if (find ? find(user) : user.FindButtons()) use(user);
        done = true;
    });
    while (!done) window.Pump(50, idle);
    driver.join();
    EXPECT_TRUE(user.Windows().empty()) << "a window of the editor stayed open";
    instance->CloseEditor();
    window.Pump(300);
}

}  // namespace TestHost
