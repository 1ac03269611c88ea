#include "platform/socket.h"

#include <windows.h>
#include <winsock2.h>

#include <atomic>
#include <cstring>
#include <functional>

#include "platform/sync.h"

namespace platform {
namespace {

using NativeSocket = SOCKET;
using AddressLength = int;
constexpr int kSendFlags = 0;

enum class Direction { In, Out };

void CloseNative(SOCKET socket) {
    closesocket(socket);
}

bool StopBlocking(SOCKET socket) {
    u_long on = 1;
    return ioctlsocket(socket, FIONBIO, &on) == 0;
}

bool WouldBlock() {
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

// A failure counts as ready: the call that follows reports it.
bool WaitUntilReady(SOCKET socket, Direction direction, int32_t timeout) {
    fd_set ready = {.fd_count = 1, .fd_array = {socket}};
    fd_set refused = ready;
    timeval limit = {timeout / 1000, timeout % 1000 * 1000};
    if (direction == Direction::In) return select(0, &ready, nullptr, nullptr, &limit) != 0;
    return select(0, nullptr, &ready, &refused, &limit) != 0;
}

std::optional<HostEntry> ToHostEntry(const hostent* host);

// Each thread has an answer of its own.
std::optional<HostEntry> FindName(const std::string& name) {
    return ToHostEntry(gethostbyname(name.c_str()));
}

std::optional<HostEntry> FindAddress(uint32_t address) {
    return ToHostEntry(gethostbyaddr(reinterpret_cast<const char*>(&address), sizeof address, AF_INET));
}

struct Detached {
    void (*Run)(void*);
    void* Context;
    HMODULE Module;
};

DWORD WINAPI RunDetached(void* start) {
    const Detached detached = *static_cast<Detached*>(start);
    delete static_cast<Detached*>(start);
    detached.Run(detached.Context);
    FreeLibraryAndExitThread(detached.Module, 0);
}

// The thread keeps the library loaded until it has ended: nobody waits for it, and the host may unload us first.
bool StartDetached(void (*run)(void*), void* context) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&RunDetached), &module)) {
        return false;
    }
    auto* start = new Detached{run, context, module};
    const HANDLE thread = CreateThread(nullptr, 0, RunDetached, start, 0, nullptr);
    if (!thread) {
        delete start;
        FreeLibrary(module);
        return false;
    }
    CloseHandle(thread);
    return true;
}

}  // namespace

bool StartSockets() {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

void StopSockets() {
    WSACleanup();
}

}  // namespace platform

#include "platform/socket_common.inc"
