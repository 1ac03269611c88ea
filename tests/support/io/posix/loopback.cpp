/*
 * Supplies the server's socket calls over POSIX sockets. Accept and Receive first wait in poll for
 * the given time, so a silent peer cannot hold the server's thread longer. Descriptors travel as
 * intptr_t, the type the server uses on either system, and -1 stands for a failure or a time-out.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/io/loopback_server.h"

namespace loopback {
namespace {

bool WaitFor(intptr_t socket, int32_t timeout) {
    pollfd wanted = {.fd = static_cast<int>(socket), .events = POLLIN};
    // A time-out gives 0 and an error -1, and both count as not ready. A connection closed by the
    // peer does count as ready; recv then returns 0.
    return poll(&wanted, 1, timeout) > 0;
}

}  // namespace

intptr_t Listen(uint16_t& port) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 from the zeroed struct, which makes bind choose a free one. getsockname
    // reads the chosen port back into `address`.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 8) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listener;
}

intptr_t Accept(intptr_t listener, int32_t timeout) {
    if (!WaitFor(listener, timeout)) return -1;
    return accept(static_cast<int>(listener), nullptr, nullptr);
}

int32_t Receive(intptr_t socket, char* data, int32_t size, int32_t timeout) {
    if (!WaitFor(socket, timeout)) return -1;
    return static_cast<int32_t>(recv(static_cast<int>(socket), data, size, 0));
}

bool Send(intptr_t socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // One call may take only part of the bytes, so the loop sends the rest. MSG_NOSIGNAL turns
        // a closed peer into an error instead of a SIGPIPE, which by default ends the process.
        const ssize_t sent = send(static_cast<int>(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(sent);
    }
    return true;
}

void Close(intptr_t socket) {
    close(static_cast<int>(socket));
}

void Abort(intptr_t socket) {
    // Lingering for zero seconds makes close drop unsent data and reset the connection.
    const linger immediately = {.l_onoff = 1, .l_linger = 0};
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&immediately),
               sizeof immediately);
    Close(socket);
}

}  // namespace loopback
