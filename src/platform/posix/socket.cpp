/*
 * Supplies the POSIX side of the sockets: native types, small helpers over fcntl and poll, the
 * host look-ups and a thread starter. The include at the end must stay there, since it builds on
 * these names and gives ToHostEntry its body.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/sync.h"

namespace platform {
namespace {

using NativeSocket = int;
using AddressLength = socklen_t;
// Sending to a peer that has closed then fails with EPIPE instead of raising SIGPIPE, which would
// end the process.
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
    // Only 0 means that the time ran out; a negative time-out waits without limit.
    return poll(&wanted, 1, timeout) != 0;
}

std::optional<HostEntry> ToHostEntry(const hostent* host);

// The look-ups run on threads of their own, so they take the forms that keep their answers apart.
std::optional<HostEntry> FindName(const std::string& name) {
    hostent entry = {};
    hostent* found = nullptr;
    int error = 0;
    std::vector<char> room(2048);
    while (gethostbyname_r(name.c_str(), &entry, room.data(), room.size(), &found, &error) == ERANGE) {
        room.resize(room.size() * 2);
    }
    // The answer points into entry and room, so the conversion has to happen before they go. After
    // an error other than ERANGE it is null.
    return ToHostEntry(found);
}

std::optional<HostEntry> FindAddress(uint32_t address) {
    hostent entry = {};
    hostent* found = nullptr;
    int error = 0;
    std::vector<char> room(2048);
    while (gethostbyaddr_r(&address, sizeof address, AF_INET, &entry, room.data(), room.size(), &found, &error) ==
           ERANGE) {
        room.resize(room.size() * 2);
    }
    return ToHostEntry(found);
}

// False means that run was never called, so the context is still the caller's.
bool StartDetached(void (*run)(void*), void* context) {
    try {
        std::thread(run, context).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

bool StartSockets() {
    return true;
}

void StopSockets() {}

}  // namespace platform

#include "platform/socket_common.inc"
