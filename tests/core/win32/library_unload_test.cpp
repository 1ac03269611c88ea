#include <gtest/gtest.h>
#include <windows.h>

namespace {

/// Only a hang waits this long.
constexpr DWORD kPatience = 60'000;

template <typename Function>
Function Find(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

/// A thread of the host: it calls the library, and ends only when told, after the library is gone.
struct HostThread {
    bool (*Use)() = nullptr;
    bool Used = false;
    HANDLE Ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE Leave = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    ~HostThread() {
        CloseHandle(Ready);
        CloseHandle(Leave);
    }

    static DWORD WINAPI Body(void* self) {
        auto& host = *static_cast<HostThread*>(self);
        host.Used = host.Use();
        SetEvent(host.Ready);
        WaitForSingleObject(host.Leave, INFINITE);
        return 0;
    }
};

DWORD WINAPI Unload(void* library) {
    return FreeLibrary(static_cast<HMODULE>(library));
}

/// Waits for `thread` and closes it; false when it did not end in time.
bool Ends(HANDLE thread) {
    const bool ended = WaitForSingleObject(thread, kPatience) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return ended;
}

TEST(LibraryUnload, TerminatesItsThreadsAndLetsHostThreadsExit) {
    for (int round = 0; round < 4; ++round) {
        const HMODULE library = LoadLibraryW(L"CoreGuest.dll");
        ASSERT_NE(library, nullptr);
        const auto start = Find<bool (*)()>(library, "GuestStart");
        ASSERT_TRUE(start && start());

        HostThread host;
        host.Use = Find<bool (*)()>(library, "GuestUse");
        ASSERT_NE(host.Use, nullptr);
        const HANDLE thread = CreateThread(nullptr, 0, HostThread::Body, &host, 0, nullptr);
        ASSERT_EQ(WaitForSingleObject(host.Ready, kPatience), WAIT_OBJECT_0);
        EXPECT_TRUE(host.Used);

        // On a thread of its own, so that a hang fails the test instead of stopping it.
        EXPECT_TRUE(Ends(CreateThread(nullptr, 0, Unload, library, 0, nullptr))) << "round " << round;
        EXPECT_EQ(GetModuleHandleW(L"CoreGuest.dll"), nullptr);
        SetEvent(host.Leave);
        EXPECT_TRUE(Ends(thread)) << "round " << round;
    }
}

}  // namespace
