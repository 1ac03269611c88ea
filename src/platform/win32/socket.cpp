#include "platform/socket.h"

#include <winsock2.h>

#include <cstring>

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
