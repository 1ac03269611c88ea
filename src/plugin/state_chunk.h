#pragma once

#include <cstdint>
#include <span>
#include <vector>

class RAudioPlugin;

/// The plug-in's whole state as hosts keep it: the XML element "settings" in UTF-8, as one zlib stream.
std::vector<uint8_t> SaveStateChunk(RAudioPlugin& plugin);

/// Takes the plain XML document too. Bytes that are not a whole "settings" document change nothing and give false.
bool LoadStateChunk(RAudioPlugin& plugin, std::span<const uint8_t> chunk);
