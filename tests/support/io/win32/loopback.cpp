/*
 * Supplies the server's socket calls over Winsock, which must be started before Listen; the
 * constructor of LoopbackServer does that. Accept and Receive first wait in select for the given
 * time. SOCKET handles travel as intptr_t, with -1 for a failure or a time-out.
 */
#include <winsock2.h>

#include "support/io/loopback_server.h"

namespace loopback {
namespace {

bool WaitFor(intptr_t socket, int32_t timeout) {
    fd_set ready = {.fd_count = 1, .fd_array = {static_cast<SOCKET>(socket)}};
    // Whole seconds, then the rest in microseconds: 1500 ms becomes 1 and 500000.
    timeval limit = {timeout / 1000, timeout % 1000 * 1000};
    // Winsock ignores the first argument. A time-out gives 0 and an error a negative value, so
    // both count as not ready.
    return select(0, &ready, nullptr, nullptr, &limit) > 0;
}

}  // namespace

intptr_t Listen(uint16_t& port) {
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    // Binding to port 0, left by the zeroed struct, picks a free port, and getsockname tells
    // which.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 8) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    return static_cast<intptr_t>(listener);
}

intptr_t Accept(intptr_t listener, int32_t timeout) {
    if (!WaitFor(listener, timeout)) return -1;
    const SOCKET connection = accept(static_cast<SOCKET>(listener), nullptr, nullptr);
    // INVALID_SOCKET is an unsigned value, so it is mapped to the -1 that the server's test for a
    // negative handle expects.
    return connection == INVALID_SOCKET ? -1 : static_cast<intptr_t>(connection);
}

int32_t Receive(intptr_t socket, char* data, int32_t size, int32_t timeout) {
    if (!WaitFor(socket, timeout)) return -1;
    return recv(static_cast<SOCKET>(socket), data, size, 0);
}

bool Send(intptr_t socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // One call may take only part of the bytes; the loop sends what remains.
        const int sent = send(static_cast<SOCKET>(socket), bytes.data(), static_cast<int>(bytes.size()), 0);
        if (sent <= 0) return false;
        bytes.remove_prefix(sent);
    }
    return true;
}

void Close(intptr_t socket) {
    closesocket(static_cast<SOCKET>(socket));
}

void Abort(intptr_t socket) {
    // Lingering for zero seconds makes closesocket drop unsent data and reset the connection.
    const linger immediately = {.l_onoff = 1, .l_linger = 0};
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&immediately),
               sizeof immediately);
    Close(socket);
}

}  // namespace loopback
