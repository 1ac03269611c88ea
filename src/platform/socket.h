#pragma once

#include <cstdint>
#include <optional>
#include <string>

// IPv4 TCP. Addresses are in network byte order, ports in ours, time-outs in milliseconds.
namespace platform {

/// Each start that succeeded needs one stop. Nothing else here works outside the two.
bool StartSockets();
void StopSockets();

struct HostEntry {
    std::string Name;
    uint32_t Address = 0;
};

/// Both wait at most `timeout` for the system's answer, and a negative one without limit. A look-up that takes longer
/// goes on alone and its answer is dropped, so that a name server that never answers holds up nobody.
std::optional<HostEntry> LookUpName(const std::string& name, int32_t timeout);
std::optional<HostEntry> LookUpAddress(uint32_t address, int32_t timeout);

/// For tests: answers the name look-ups in place of the system, on their own threads. Null gives them back to it.
using NameService = std::optional<HostEntry> (*)(const std::string& name);
void SubstituteNameService(NameService service);
std::optional<std::string> LocalHostName();
std::optional<uint32_t> ParseAddress(const std::string& dotted);
std::optional<int32_t> FindTcpProtocol();

class Socket {
public:
    using Handle = intptr_t;
    static constexpr Handle kNone = -1;

    /// The results of `Send` and `Receive` that are not counts.
    static constexpr int32_t kFailed = -1;
    static constexpr int32_t kTimedOut = -2;

    explicit Socket(Handle handle = kNone) : Native(handle) {}
    ~Socket() { Close(); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool Create(int32_t protocol);
    void Close();
    bool IsOpen() const { return Native != kNone; }

    bool Connect(uint32_t address, uint16_t port, int32_t timeout);

    /// Both transfer what they can as soon as they can. `Receive` returns 0 when the peer has closed.
    int32_t Send(const void* data, int32_t size, int32_t timeout);
    int32_t Receive(void* data, int32_t size, int32_t timeout);

private:
    Handle Native;
};

}  // namespace platform
