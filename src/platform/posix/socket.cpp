#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

using NativeSocket = int;
using AddressLength = socklen_t;
constexpr int kSendFlags = MSG_NOSIGNAL;

enum class Direction { In, Out };

void CloseNative(int socket) {
    close(socket);
}

bool StopBlocking(int socket) {
    return fcntl(socket, F_SETFL, O_NONBLOCK) == 0;
}

bool WouldBlock() {
    return errno == EWOULDBLOCK || errno == EINPROGRESS || errno == EINTR;
}

// A failure counts as ready: the call that follows reports it.
bool WaitUntilReady(int socket, Direction direction, int32_t timeout) {
    pollfd wanted = {.fd = socket, .events = static_cast<short>(direction == Direction::In ? POLLIN : POLLOUT)};
    return poll(&wanted, 1, timeout) != 0;
}

}  // namespace

bool StartSockets() {
    return true;
}

void StopSockets() {}

}  // namespace platform

#include "platform/socket_common.inc"
