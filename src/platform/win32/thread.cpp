#include "platform/thread.h"

#include <windows.h>

namespace platform {
namespace {

class WindowsThread final : public Thread {
public:
    WindowsThread(Procedure procedure, void* context)
        : Body(procedure), Context(context), Handle(CreateThread(nullptr, 0, Enter, this, CREATE_SUSPENDED, nullptr)) {}

    ~WindowsThread() override {
        if (Handle) CloseHandle(Handle);
    }

    bool Exists() const { return Handle != nullptr; }
    void Resume() override { ResumeThread(Handle); }
    bool SetPriority(int32_t priority) override { return SetThreadPriority(Handle, priority); }

    bool Join(int32_t timeout) override {
        return WaitForSingleObject(Handle, timeout < 0 ? INFINITE : static_cast<DWORD>(timeout)) == WAIT_OBJECT_0;
    }

    // Termination only asks; the code under the thread must not be unmapped before it has taken effect. A terminated
    // thread notifies no library, so this wait does not need the loader lock.
    void Terminate() override {
        constexpr int32_t kPatience = 1000;
        if (TerminateThread(Handle, 0xFFFFFFFF)) Join(kPatience);
    }

private:
    static DWORD WINAPI Enter(void* self) {
        const auto* thread = static_cast<WindowsThread*>(self);
        return static_cast<DWORD>(thread->Body(thread->Context));
    }

    Procedure Body;
    void* Context;
    HANDLE Handle;
};

}  // namespace

std::unique_ptr<Thread> Thread::CreateSuspended(Procedure procedure, void* context) {
    auto thread = std::make_unique<WindowsThread>(procedure, context);
    if (!thread->Exists()) return nullptr;
    return thread;
}

uint32_t CurrentThreadId() {
    return GetCurrentThreadId();
}

void SleepFor(int32_t milliseconds) {
    Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0);
}

}  // namespace platform
