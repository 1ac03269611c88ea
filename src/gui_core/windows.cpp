#include "gui_core/windows.h"

#include <algorithm>

#include "core/entry_guard.h"
#include "core/exception.h"
#include "core/plugin_args.h"
#include "core/thread.h"
#include "gui_core/control.h"
#include "gui_core/control_invalidator.h"
#include "gui_core/style.h"
#include "gui_core/window_system.h"
#include "io/dynamic_library.h"
#include "io/module.h"
#include "platform/thread.h"

namespace {

/// Set and cleared on the GUI thread; read by any thread.
std::atomic<RWindows*> Instance = nullptr;
/// The instance belongs to the module that loaded this library.
std::atomic<bool> Adopted = false;

/// Whether the module's release will stop the GUI. The GUI's threads and window class live in this library, so they
/// must end when the last plug-in instance goes: the host may unload the library at any time after that, and under
/// the loader lock nothing can be joined any more.
std::atomic<bool> StopsWithModule = false;

void StartRepaintThread() {
    RControlInvalidatorThread& repaint = RControlInvalidatorThread::Get();
    repaint.SetPriority(RThreadPriority::Idle);
    repaint.Start();
}

void StopWithModule() {
    if (StopsWithModule.exchange(true)) return;
    RModule::AddCleanUp([] {
        StopsWithModule = false;
        RWindows::Stop();
    });
}

}  // namespace

RWindows::RWindows(RModule& module, std::unique_ptr<RStyle> style, std::unique_ptr<RWindowSystem> windowSystem)
    : Module(module), WindowSystem(std::move(windowSystem)), Style(std::move(style)) {}

RWindows::~RWindows() = default;

void RWindows::Start(RModule& module, std::unique_ptr<RStyle> style, std::unique_ptr<RWindowSystem> windowSystem) {
    if (Instance) return;
    if (!style || !windowSystem) RThrow(RErrorCode::InvalidArgument, "The GUI needs a style and a window system.");
    auto* windows = new RWindows(module, std::move(style), std::move(windowSystem));
    Instance = windows;
    RGuiThread::Record(platform::CurrentThreadId());
    try {
        windows->WindowSystem->Initialize(*windows);
        windows->Style->SetOwner(windows);
        StartRepaintThread();
        StopWithModule();
    } catch (...) {
        Instance = nullptr;
        RGuiThread::Record(0);
        delete windows;
        throw;
    }
}

namespace {

/// How many message handlers of this library the GUI thread is inside, and whether a stop waits for them.
thread_local int32_t HandlerDepth = 0;
thread_local bool StopWaits = false;

}  // namespace

RWindows::StopDeferral::StopDeferral() {
    ++HandlerDepth;
}

RWindows::StopDeferral::~StopDeferral() {
    if (--HandlerDepth == 0 && StopWaits) {
        StopWaits = false;
        Stop();
    }
}

void RWindows::Stop() {
    RWindows* windows = Instance.load();
    if (!windows) return;
    if (HandlerDepth > 0) {
        StopWaits = true;
        return;
    }
    if (Adopted.exchange(false)) {
        Instance = nullptr;
        RGuiThread::Record(0);
        return;
    }
    // The repaint thread reads the root object, so it ends first.
    RControlInvalidatorThread::Get().Stop();
    Instance = nullptr;
    // The style goes first, while the window system still exists: it holds the system's cursors.
    delete windows;
    RGuiThread::Record(0);
}

void RWindows::Adopt(RWindows* windows) {
    if (!windows || Instance) return;
    Adopted = true;
    RGuiThread::Record(platform::CurrentThreadId());
    Instance = windows;
}

void RWindows::RegisterModuleServices() {
    RModule::AddProcessService("RWindowsConfiguration", [](RPluginArgs& args) {
        Adopt(args[0].As<RWindows*>());
        return int64_t{0};
    });
    // Styles are made only from their definitions here, never by name, and none is registered.
    RModule::AddProcessService("RWindowsCreateStyle", [](RPluginArgs&) { return int64_t{0}; });
    RModule::AddProcessService("RWindowsRegisterStyle", [](RPluginArgs&) { return int64_t{0}; });
    // A framework library that this one loads draws with this GUI rather than starting its own.
    RModule::AddLibraryStep([](RDynamicLibrary& library) {
        RGuardEntry("RWindowsModule::DLLLoaded", [&] {
            RWindows* windows = Find();
            if (!windows) return;
            RPluginArgs args;
            args[0] = RPluginArg(windows);
            for (int32_t i = 1; i < 4; ++i) args[i] = RPluginArg(int64_t{0});
            library.CallService("RWindowsConfiguration", args);
        });
    });
}

RWindows* RWindows::Find() {
    return Instance;
}

RWindows& RWindows::Get() {
    RWindows* windows = Instance;
    if (!windows) RThrowNotImplemented("windows");
    return *windows;
}

void RWindows::AddTopWindow(RControl& window) {
    const RSynchronizer::Locker lock(TopWindowsLock);
    if (std::find(TopWindows.begin(), TopWindows.end(), &window) == TopWindows.end()) TopWindows.push_back(&window);
}

void RWindows::RemoveTopWindow(RControl& window) {
    const RSynchronizer::Locker lock(TopWindowsLock);
    std::erase(TopWindows, &window);
}

std::vector<RControl*> RWindows::GetTopWindows() const {
    const RSynchronizer::Locker lock(TopWindowsLock);
    return TopWindows;
}

void RWindows::SetForcedCursor(std::optional<RStdCursor> cursor) {
    ForcedCursor = cursor;
    if (RControl* active = WindowSystem->GetActiveControl()) active->UpdateMouseCursor();
}

void RWindows::SetEventsPending() {
    WindowSystem->SendForceExecuteEvents();
}
