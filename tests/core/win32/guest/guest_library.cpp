// A library of the framework's core alone, which the core's tests load and unload. It starts threads as the product's
// library does: one held by a static object, and one by the module object, which the unload releases.

#include <windows.h>

#include "core/event.h"
#include "core/formatter.h"
#include "core/library.h"
#include "core/rw_lock.h"
#include "core/thread.h"

#include <utility>

namespace {

class Ticker : public RThread {
public:
    ~Ticker() override { Stop(); }

protected:
    int32_t Run() override {
        while (!IsStopRequested()) WaitForWakeUp(10);
        return 0;
    }
};

class GuestModule : public RObject {
public:
    GuestModule() { OwnThread.Start(); }

private:
    Ticker OwnThread;
};

Ticker StaticThread;
GuestModule* Module = nullptr;
RERWLock WindowLock;
REvent<ROnNotifyParams> Notice;
REventTarget Receiver;

void ReleaseModule() {
    delete std::exchange(Module, nullptr);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) return RLibrary::ProcessAttach(instance);
    if (reason == DLL_PROCESS_DETACH) RLibrary::ProcessDetach();
    return TRUE;
}

__declspec(dllexport) bool GuestStart() {
    if (!Module) Module = new GuestModule;
    RLibrary::SetModuleRelease(ReleaseModule);
    StaticThread.Start();
    return true;
}

/// What a host thread does to the framework: per-thread lock state, the framework-wide lock, events, texts.
__declspec(dllexport) bool GuestUse() {
    const RSynchronizationObject::Locker shared(WindowLock, RLockMode::Shared);
    const RSynchronizationObject::Locker exclusive(WindowLock, RLockMode::Exclusive);
    bool received = false;
    Notice.Connect(&Receiver, [&] { received = true; });
    Notice.Post({});
    RExecuteQueuedEvents();
    Receiver.DisconnectAllEvents();
    return received && RFormat("{0:03}", 7) == "007";
}

}  // extern "C"
