#pragma once

#include <functional>

#include "core/string.h"

class RStream;

/// Saves a file so that no failure can cost the old one: `write` fills a new file beside `path`, which takes the old
/// one's place only when all of it has reached the disk. Whatever fails, the old file stays whole, the new one is
/// removed and the exception passes. A read-only file or a folder at `path` is refused before anything is written.
void RSaveFileSafely(const RString& path, const std::function<void(RStream& file)>& write);
