#pragma once

#include "core/string.h"

// The elements and attributes of preset files, exported folders and the exchange's trees.

inline constexpr RString kPresetTag = "preset"_s;
inline constexpr RString kDirectoryTag = "Directory"_s;
/// Of a preset.
inline constexpr RString kNameAttribute = "name"_s;
/// Of a folder.
inline constexpr RString kFolderNameAttribute = "Name"_s;
/// Marks a packed preset, whatever its value.
inline constexpr RString kCompressedAttribute = "compressed"_s;
/// On a preset: it came from the exchange, or was offered to it, so it is never uploaded. On the root: one more than
/// the highest index that the last exchange received.
inline constexpr RString kExchangeIndexAttribute = "ExchangeIndex"_s;
/// On the root: when the last exchange began.
inline constexpr RString kLastOnlineExchangeAttribute = "LastOnlineExchange"_s;
