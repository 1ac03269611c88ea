#pragma once

#include <bit>
#include <cstdint>

/// The first bytes of a resource pack, exactly as they are stored.
struct RResourcePackHeader {
    uint32_t Reserved = 0;
    uint32_t IndexSize = 0;
    uint32_t DataSize = 0;
};

static_assert(sizeof(RResourcePackHeader) == 12 && std::endian::native == std::endian::little);
