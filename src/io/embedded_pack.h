#pragma once

#include <cstdint>
#include <span>

/// The resource pack that is built into the library, made by tools/make_embedded_pack.py at build time.
std::span<const uint8_t> RGetEmbeddedPack();
