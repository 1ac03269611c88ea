#pragma once

#include <cstdint>

#include "core/string.h"

/// Keeps the system's sockets started. The system counts the starts, so nothing is left to do when the library is
/// unloaded, which would be the wrong moment for it.
class RWinSockInitializer {
public:
    RWinSockInitializer();
    ~RWinSockInitializer();
    RWinSockInitializer(const RWinSockInitializer&) = delete;
    RWinSockInitializer& operator=(const RWinSockInitializer&) = delete;
};

/// One end of a connection.
struct RNetEntity {
    // Each look-up waits at most `timeout` milliseconds, and a negative one without limit; a late answer counts as
    // none.

    /// Takes address and official name from a look-up. Throws when the name is unknown.
    void Resolve(const RString& name, int32_t timeout);
    /// Also looks up the name, which stays empty when there is none.
    void SetAddress(uint32_t address, int32_t timeout);
    void SetLocalHost(int32_t timeout);

    /// "192.168.0.10"
    static RString FormatAddress(uint32_t address);

    bool HasAddress = false;
    RString Name;
    /// IPv4, in network byte order.
    uint32_t Address = 0;
    uint16_t Port = 0;
};
