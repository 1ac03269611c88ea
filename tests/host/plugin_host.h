#pragma once

// A host of the packaged library, for the demo and the tests. It speaks both formats through independent declarations
// of their interfaces and knows nothing of the plug-in's own code, so a wrong identifier or record layout shows up.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace TestHost {

enum class Format { Vst2, Vst3 };

/// Planar audio: one vector per channel.
using Channels = std::vector<std::vector<float>>;

/// The host's transport for one block: by default it plays from the start at a steady tempo.
struct Transport {
    double SampleRate = 48000.0;
    double Tempo = 120.0;
    bool Playing = true;
    int64_t Sample = 0;
    /// The position in quarter notes where it is not `Sample` at the steady `Tempo`: under a tempo ramp or in a loop.
    std::optional<double> Quarters;
    /// Hosts that round their position in quarter notes, to this step; 0 keeps it exact.
    double QuarterStep = 0.0;
    /// Without it the host gives its position in samples alone: no quarter notes, tempo or time signature.
    bool Musical = true;
    /// The host's loop in quarter notes; none while the end is not after the start.
    double LoopStart = 0.0, LoopEnd = 0.0;

    double QuarterNotes() const;
};

/// How the host's transport moves while it plays.
struct Timeline {
    double Tempo = 120.0;
    /// The tempo moves in a straight line from `Tempo` to `EndTempo` over this many samples from the start, and then
    /// stays; 0 keeps it steady.
    int64_t RampSamples = 0;
    double EndTempo = 120.0;
    /// A loop over this many samples from the start; 0 for none. A block ends at the loop's end, as hosts cut it there.
    int64_t LoopSamples = 0;
    double QuarterStep = 0.0;
    bool Musical = true;
    /// From `JumpAt` on, the track `JumpTrack` alone plays `JumpBy` samples further on than the others, as a host that
    /// moves one track and not the rest; none while `JumpAt` is negative.
    size_t JumpTrack = 0;
    int64_t JumpAt = -1;
    int64_t JumpBy = 0;
};

/// The transport block by block along a timeline.
class Song {
public:
    Song(const Timeline& timeline, double sampleRate) : Line(timeline), SampleRate(sampleRate) {}

    /// The transport of the next block, which has `frames` frames or fewer: the frames it has.
    int32_t Next(int32_t frames, Transport& transport) const;
    /// Past a block of `frames`.
    void Advance(int32_t frames);

private:
    double TempoAt(int64_t sample) const;

    const Timeline Line;
    const double SampleRate;
    int64_t Sample = 0;
    double Quarters = 0.0;
};

struct ParameterInfo {
    std::string Name;
    uint32_t ID = 0;
    double Default = 0.0;
    int32_t Steps = 0;
    int32_t Flags = 0;
};

/// One instance of the plug-in in either format. Main thread, except `Process`.
class Instance {
public:
    virtual ~Instance() = default;

    virtual std::string GetName() = 0;
    virtual std::string GetVendor() = 0;
    /// How hosts tell the plug-in apart: VST 2.4 its unique identifier and version, VST 3 its class identifier,
    /// version and subcategories.
    virtual std::string GetIdentity() = 0;
    virtual std::vector<ParameterInfo> GetParameters() = 0;
    virtual double GetParameter(uint32_t id) = 0;
    /// Takes effect with the next block.
    virtual void SetParameter(uint32_t id, double value) = 0;
    virtual std::string GetParameterText(uint32_t id) = 0;
    virtual int64_t GetTail() = 0;
    virtual int64_t GetLatency() = 0;
    virtual std::vector<uint8_t> SaveState() = 0;
    virtual bool LoadState(const std::vector<uint8_t>& state) = 0;

    virtual void Prepare(double sampleRate, int32_t maxBlock) = 0;
    /// What a host does when the project's rate or block size changes: it suspends the prepared instance, sets both
    /// and resumes it. Not while a block is processed.
    virtual void Restart(double sampleRate, int32_t maxBlock) = 0;
    /// The channels of the main input and output, as the plug-in announced them.
    virtual int32_t GetInputCount() = 0;
    virtual int32_t GetOutputCount() = 0;
    /// With as many channels as the plug-in announced. Any thread, one at a time.
    virtual void Process(const Transport& transport, float* const* inputs, float* const* outputs, int32_t frames) = 0;

    // The editor, on the main thread.

    /// The editor's size; 0 by 0 when there is none. Hosts ask it before they open the editor, and again after.
    virtual std::pair<int32_t, int32_t> GetEditorSize() = 0;
    /// Shows the editor as a child of `parent`, a window of the host.
    virtual bool OpenEditor(void* parent) = 0;
    virtual void CloseEditor() = 0;
    /// The host resizes its frame around the open editor, as a user drags it; the size that the editor took. VST 2.4
    /// has no such call.
    virtual std::pair<int32_t, int32_t> ResizeEditor(int32_t width, int32_t height) { return {width, height}; }
    /// What hosts call between their messages while the editor is open.
    virtual void IdleEditor() {}
    /// Where the plug-in asks for another editor size: the window to resize, or null.
    void* EditorParent = nullptr;
    /// The parameter changes that the plug-in reported, by identifier and value, in order. Any thread.
    std::vector<std::pair<uint32_t, double>> TakeEdits();

    /// What validators do to a VST 3 object: terminate and initialise both sides again. The number of parameters and
    /// of audio buses afterwards; both 0 in the other format.
    virtual std::pair<int32_t, int32_t> Reinitialize() { return {0, 0}; }
    /// One call with the parts that hosts leave out: no audio buffers, no process context, no output changes.
    virtual void ProcessWithout(int32_t /*frames*/, bool /*buffers*/, bool /*context*/) {}

    /// The host index or identifier of the parameter with this name; -1 when there is none.
    int64_t FindParameter(const std::string& name);

protected:
    void RecordEdit(uint32_t id, double value);

private:
    std::vector<std::pair<uint32_t, double>> Edits;
    std::mutex EditsLock;
};

/// A top-level window of the host, for an editor. Main thread.
class HostWindow {
public:
    HostWindow(const std::string& title, int32_t width, int32_t height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    void* GetHandle() const { return Handle; }
    /// Gives the window a client area of this size.
    static void Fit(void* window, int32_t width, int32_t height);
    /// Handles the waiting messages for about `milliseconds`, with `idle` between them.
    void Pump(int32_t milliseconds, const std::function<void()>& idle = {});
    /// Handles messages, with `idle` between them, until `done`, or until a minute shows that it never will; returns
    /// `done()`. A busy machine takes its time to paint, and a test waits for what it needs and for no set time.
    bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& idle = {});
    /// A left click at a point of the client area, through the system's own mouse input.
    void Click(int32_t x, int32_t y);
    /// Turns the wheel with the pointer at a point of the client area, by `notches` towards the user where positive.
    void Wheel(int32_t x, int32_t y, int32_t notches);
    /// Writes what the screen shows of the client area as a 24-bit BMP file.
    bool Capture(const std::string& path);
    /// Where the screen shows the picture in a 24-bit BMP file inside the client area: its centre.
    std::optional<std::pair<int32_t, int32_t>> Find(const std::string& picture);
    /// A point of the client area on the screen. Any thread.
    std::pair<int32_t, int32_t> ToScreen(int32_t x, int32_t y) const;

private:
    void* Handle = nullptr;
};

/// What a user does on the desktop, from any thread: a test drives the plug-in's windows from a thread of its own
/// while the host's thread sits in whichever message loop the plug-in runs.
namespace Desktop {

struct Window {
    void* Handle = nullptr;
    std::string Title;
};
/// The visible top-level windows of a thread, in the system's order.
std::vector<Window> VisibleWindows(uint32_t thread);
/// A left click, or a right one, at a point of the screen, through the system's own mouse input.
void Click(int32_t x, int32_t y, bool right = false);
/// Turns the mouse wheel by `notches` towards the user, with the pointer at a point of the screen.
void Wheel(int32_t x, int32_t y, int32_t notches);
/// Presses the left button at one point of the screen, moves the pointer to another in small steps and lets go.
void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
/// Puts the pointer where no window of a test stands, so that nothing shows as hovered.
void MoveMouseAway();
/// Brings the window to the front, so that it has the keyboard.
void Activate(void* window);
/// A press and release of a key, through the system's own keyboard input; with Ctrl held when asked.
void PressKey(uint16_t key, bool control = false);
/// Writes what the screen shows of the whole window as a 24-bit BMP file.
bool Capture(void* window, const std::string& path);
/// Where the screen shows the picture in a 24-bit BMP file inside the whole window: its centre, on the screen.
std::optional<std::pair<int32_t, int32_t>> Find(void* window, const std::string& picture);
/// The same for each place where it shows, of the first `limit`, row by row from the top and from the left in a row.
std::vector<std::pair<int32_t, int32_t>> FindAll(void* window, const std::string& picture, size_t limit);
/// What a box of the plug-in puts on the clipboard when the user presses Ctrl+C in it: its message. Empty when it
/// puts nothing there.
std::string CopyText(void* box);

}  // namespace Desktop

/// A message box as a user saw it.
struct ShownBox {
    std::string Title;
    /// What Ctrl+C put on the clipboard in the box, in UTF-8: its message where the box gives it, else empty.
    std::string Text;
};

/// What a user does after clicking "Analyse", from a thread of its own while the plug-in runs its loops on the host's
/// GUI thread: waits for the progress window to go, and takes a picture and the text of each message box that opens
/// meanwhile and closes it.
class AnalysisWatch {
public:
    /// Made on the host's GUI thread; `host` is the editor's window there. The boxes' pictures go to `pictures` + their
    /// number + ".bmp", when it is given.
    /// `opened`, where given, is called on the watch's thread once it has seen the progress window.
    explicit AnalysisWatch(void* host, std::string pictures = {}, std::function<void()> opened = {});
    ~AnalysisWatch();
    AnalysisWatch(const AnalysisWatch&) = delete;
    AnalysisWatch& operator=(const AnalysisWatch&) = delete;

    /// On the GUI thread, between its messages: true once the progress window has opened and no window besides the
    /// host's stands.
    bool IsOver() const;
    /// The message boxes, in the order in which they opened.
    std::vector<ShownBox> GetBoxes() const;

private:
    void Watch();

    void* const Host;
    const uint32_t GuiThread;
    const std::string Pictures;
    const std::function<void()> OnOpened;
    std::atomic<bool> Stopping = false, Opened = false;
    mutable std::mutex BoxesLock;
    std::vector<ShownBox> Boxes;
    std::thread Thread;
};

/// Runs functions on the thread that made it, inside whatever message loop that thread is in, modal ones included.
class GuiCalls {
public:
    GuiCalls();
    ~GuiCalls();
    GuiCalls(const GuiCalls&) = delete;
    GuiCalls& operator=(const GuiCalls&) = delete;

    /// Waits until `call` has run there.
    void Run(const std::function<void()>& call) const;

private:
    void* Handle = nullptr;
};

/// A picture in rows from the top, three bytes a pixel (blue, green, red).
struct Picture {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;
    const uint8_t* At(int32_t x, int32_t y) const { return Pixels.data() + (static_cast<size_t>(y) * Width + x) * 3; }
};
/// Empty when the file is no 24-bit BMP.
Picture ReadBmp(const std::string& path);
bool WriteBmp(const std::string& path, const Picture& picture);

/// What the process holds of the system: threads and USER and GDI handles.
struct SystemCounts {
    int32_t Threads = 0, User = 0, Gdi = 0;
    bool operator==(const SystemCounts&) const = default;
};
SystemCounts CountSystemObjects();
/// Wine keeps the device contexts that windows ask for in a cache of 64 entries, with a context and a region for each,
/// which stay after their windows are gone. Filled first, the cache cannot pass for growth in a count of GDI objects.
void FillDeviceContextCache();

/// From now on a fault in any thread of the process, in the plug-in's code or in code that it left behind, ends the
/// process at once with `kFaultExitCode`, after a line on the error output. Wine would otherwise let a thread die in
/// an unloaded library while the program exits with 0.
void ReportFaults();
constexpr int kFaultExitCode = 3;

/// The handles that the process holds open.
int32_t CountHandles();

/// Where a loaded module lies in memory.
struct ModuleImage {
    uintptr_t Begin = 0, End = 0;
    /// Empty for null.
    static ModuleImage Of(void* module);
    bool Holds(const void* address) const {
        const auto at = reinterpret_cast<uintptr_t>(address);
        return at >= Begin && at < End;
    }
};
/// The threads of the process that began in `image`.
int32_t CountThreadsStartedIn(const ModuleImage& image);

/// Loads and unloads the library, calling its "InitDll" and "ExitDll" where it has them, as VST 3 hosts do.
class Library {
public:
    /// Empty when it loaded; else what went wrong.
    std::string Load(const std::wstring& path);
    /// Waits a moment after unloading, so that a thread of the plug-in that is still running faults while the host is
    /// there to see it.
    ~Library();

    /// Null, with a reason in `error`, when the format's entry fails.
    std::unique_ptr<Instance> Create(Format format, std::string& error);

    /// The library's entries as a host sees them.
    void* GetEntry(const char* name) const;
    /// The loaded module; null before it loads.
    void* GetModule() const { return Module; }

private:
    void* Module = nullptr;
    void* Factory = nullptr;
};

std::unique_ptr<Instance> CreateVst2(void* entry, std::string& error);
std::unique_ptr<Instance> CreateVst3(void* factory, std::string& error);
/// Releases the reference that `GetPluginFactory` gave.
void ReleaseFactory(void* factory);

/// Plays the tracks over and over on a thread of its own, as a host's audio thread does, until it is destroyed: about
/// twice as fast as real time, so that an analysis sees a steady stream and the GUI keeps up.
/// Where a `Player` waits, before the first block that starts there or later, until `Released` is true: so that what a
/// user does meanwhile meets the song at a place chosen beforehand. None while `At` is negative.
struct PlayerHold {
    int64_t At = -1;
    std::function<bool()> Released;
};

class Player {
public:
    /// The tracks play at the song's positions, and repeat from their start when they end.
    Player(const std::vector<Instance*>& instances, const std::vector<Channels>& tracks, double rate, int32_t block,
           const Timeline& timeline = {}, PlayerHold hold = {});
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /// The song's sample where the player waited; -1 while it has not. Any thread.
    int64_t GetHeldAt() const { return HeldAt; }

private:
    void Play(const std::vector<Instance*>& instances, const std::vector<Channels>& tracks, double rate, int32_t block,
              const Timeline& timeline, const PlayerHold& hold);

    std::atomic<bool> Stopping = false;
    std::atomic<int64_t> HeldAt = -1;
    std::thread Thread;
};

/// Renders `input` through `instance` in blocks of `block`, with the transport playing from the start.
Channels Render(Instance& instance, const Channels& input, double sampleRate, int32_t block);
/// The same for several instances at once, block by block, as a host plays its tracks.
std::vector<Channels> RenderAll(const std::vector<Instance*>& instances, const std::vector<Channels>& inputs,
                                double sampleRate, int32_t block);

/// Deterministic white noise in -0.5 to 0.5.
std::vector<float> Noise(int32_t frames, uint32_t seed);
/// A stereo track: `source` delayed by `offset` samples.
Channels Track(const std::vector<float>& source, int32_t offset);

/// The lag, within ±`maxLag`, at which `b` matches `a` best: positive when `b` comes later.
int32_t Lag(const std::vector<float>& a, const std::vector<float>& b, int32_t maxLag);

/// A state in the plain form that the plug-in also accepts: its measured delay, all else as by default.
std::vector<uint8_t> DelayState(int32_t samples);
/// A state in the plain form that makes the instance its group's main track.
std::vector<uint8_t> MainTrackState();
/// The value of an attribute of a saved state, which may be compressed; empty when it has none.
std::string StateValue(const std::vector<uint8_t>& state, const std::string& key);

/// The data that the package installs into the user's folder, from `shipped`, in place of the user's own for the life
/// of the object; without `shipped` the folder starts empty. A run that died left the user's folder in the backup,
/// which the next one puts back first.
class InstalledData {
public:
    InstalledData(const std::filesystem::path& shipped, const std::string& backupName);
    ~InstalledData();
    InstalledData(const InstalledData&) = delete;
    InstalledData& operator=(const InstalledData&) = delete;

    /// The user's folder of the maker's data.
    static std::filesystem::path UserFolder();
    const std::filesystem::path Folder;

private:
    void Restore();
    const std::filesystem::path Backup;
};

/// The program that opens web and mail addresses and web pages, replaced for the life of the object by this host's
/// --record, which only notes them in `file`: nothing leaves the machine, and a test reads what the plug-in asked for.
class RecordedAddresses {
public:
    /// `name` is that of the file in the temporary folder.
    explicit RecordedAddresses(const std::string& name);
    ~RecordedAddresses();
    RecordedAddresses(const RecordedAddresses&) = delete;
    RecordedAddresses& operator=(const RecordedAddresses&) = delete;

    /// False when the registry took no handler.
    bool IsReady() const { return Ready; }
    /// The addresses opened since the last call, one a line; waits up to `patienceMs` for the first.
    std::string Take(int32_t patienceMs);

private:
    bool Set(const std::wstring& key, const std::wstring& value);

    const std::filesystem::path File;
    void* const Lock;
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> Previous;
    bool Ready = true;
};

Channels ReadWav(const std::string& path, double& sampleRate);
void WriteWav(const std::string& path, const Channels& audio, double sampleRate);

}  // namespace TestHost
