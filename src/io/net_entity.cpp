#include "io/net_entity.h"

#include <cstring>

#include "core/exception.h"
#include "platform/socket.h"

RWinSockInitializer::RWinSockInitializer() {
    if (!platform::StartSockets()) RThrow(RErrorCode::Network, "WinSock could not be initializated.");
}

RWinSockInitializer::~RWinSockInitializer() {
    platform::StopSockets();
}

void RNetEntity::Resolve(const RString& name, int32_t timeout) {
    const RWinSockInitializer sockets;
    const std::optional<platform::HostEntry> host = platform::LookUpName(name.ToUtf8(), timeout);
    if (!host) RThrow(RErrorCode::Network, "Could not resolve network name \"{0}\".", name);
    Address = host->Address;
    Name = RString(std::string_view(host->Name));
    HasAddress = true;
}

void RNetEntity::SetAddress(uint32_t address, int32_t timeout) {
    Address = address;
    HasAddress = true;
    Name.Clear();
    try {
        const RWinSockInitializer sockets;
        if (const std::optional<platform::HostEntry> host = platform::LookUpAddress(address, timeout)) {
            Name = RString(std::string_view(host->Name));
        }
    } catch (const RException&) {
        // The name is for information only.
    }
}

void RNetEntity::SetLocalHost(int32_t timeout) {
    const RWinSockInitializer sockets;
    const std::optional<std::string> name = platform::LocalHostName();
    if (!name) RThrow(RErrorCode::Network, "Could not resolve host network name.");
    Name = RString(std::string_view(*name));
    Resolve(Name, timeout);
}

RString RNetEntity::FormatAddress(uint32_t address) {
    uint8_t octets[4];
    std::memcpy(octets, &address, sizeof octets);
    return RFormat("{0}.{1}.{2}.{3}"_s, octets[0], octets[1], octets[2], octets[3]);
}
