#pragma once

#include <cstdint>
#include <optional>

#include "core/stream.h"
#include "io/net_entity.h"
#include "platform/socket.h"

/// An unbuffered stream over a connected socket. Calls block, each wait (name look-ups too) for at most the time-out.
/// Failures throw
/// `RErrorCode::Network`.
class RSocketStream : public RStream {
public:
    static constexpr int32_t kDefaultTimeout = 15'000;

    /// Fills the request unless the peer closes the connection; -1 when it had nothing left.
    int32_t Read(void* data, int32_t size) override;
    void Write(const void* data, int32_t size) override;

    void CheckInitialized() const;
    void CloseSocket() { Socket.Close(); }

    /// In milliseconds.
    void SetTimeout(int32_t timeout) { Timeout = timeout; }

protected:
    std::optional<RWinSockInitializer> Sockets;
    platform::Socket Socket;
    RNetEntity Local;
    int32_t Timeout = kDefaultTimeout;
};

class RTCPClient : public RSocketStream {
public:
    /// Closes any earlier connection. `host` is a name or a dotted address.
    void Open(uint16_t port, const RString& host);

    /// The steps of `Open`, for a caller that fills in `Server` between them. Port 0 keeps the server's.
    void CreateSocket();
    void Connect(uint16_t port);

    RNetEntity Server;
};
