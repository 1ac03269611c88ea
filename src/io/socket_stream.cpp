#include "io/socket_stream.h"

#include "core/exception.h"

namespace {

[[noreturn]] void ThrowTransferError(int32_t result) {
    if (result == platform::Socket::kTimedOut) RThrow(RErrorCode::Network, "The network peer did not answer in time.");
    const RString reason = RGetLastErrorText();
    throw RException(RTranslate("The network connection has failed.") + u' ' + reason, RErrorCode::Network);
}

}  // namespace

void RSocketStream::CheckInitialized() const {
    if (!Socket.IsOpen()) RThrow(RErrorCode::Network, "The network socket stream has not been initialized.");
}

int32_t RSocketStream::Read(void* data, int32_t size) {
    CheckInitialized();
    int32_t total = 0;
    while (total < size) {
        const int32_t count = Socket.Receive(static_cast<uint8_t*>(data) + total, size - total, Timeout);
        if (count == 0) return total > 0 ? total : -1;
        if (count < 0) ThrowTransferError(count);
        total += count;
    }
    return total;
}

void RSocketStream::Write(const void* data, int32_t size) {
    if (!Socket.IsOpen()) RThrow(RErrorCode::Network, "Could not write to socket stream.");
    int32_t sent = 0;
    while (sent < size) {
        const int32_t count = Socket.Send(static_cast<const uint8_t*>(data) + sent, size - sent, Timeout);
        if (count == platform::Socket::kTimedOut) ThrowTransferError(count);
        if (count <= 0) {
            if (sent == 0) RThrow(RErrorCode::Network, "All data were not sent before target disconnected.");
            RThrow(RErrorCode::Network, "Not all data have been sent.");
        }
        sent += count;
    }
}

void RTCPClient::Open(uint16_t port, const RString& host) {
    CreateSocket();
    if (const std::optional<uint32_t> address = platform::ParseAddress(host.ToAscii())) {
        Server.SetAddress(*address, Timeout);
    } else {
        Server.Resolve(host, Timeout);
    }
    Connect(port);
}

void RTCPClient::CreateSocket() {
    CloseSocket();
    if (!Sockets) Sockets.emplace();
    const std::optional<int32_t> protocol = platform::FindTcpProtocol();
    if (!protocol) RThrow(RErrorCode::Network, "Could not retrieve TCP protocol info.");
    if (!Socket.Create(*protocol)) RThrow(RErrorCode::Network, "Could not create TCP socket.");
    try {
        Local.SetLocalHost(Timeout);
    } catch (const RException&) {
        // The local end is for information only; a machine whose own name resolves nowhere can still connect.
        Local.Address = 0;
        Local.HasAddress = false;
    }
}

void RTCPClient::Connect(uint16_t port) {
    CheckInitialized();
    if (port != 0) Server.Port = port;
    if (!Socket.Connect(Server.Address, Server.Port, Timeout)) {
        RThrow(RErrorCode::Network, "Could not connect to a TCP server (host {0}, port {1}, code {2}).",
               RNetEntity::FormatAddress(Server.Address), Server.Port, -1);
    }
}
