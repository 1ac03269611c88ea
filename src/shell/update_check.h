#pragma once

#include <cstdint>
#include <optional>

#include "core/string.h"

class RControl;

/// Asks the maker's web server whether a version other than this one is out, and offers its download page. The server
/// decides what is newer: any version but this one counts. GUI thread; it blocks while it talks to the server, but
/// every wait of the connection ends after the time-out.
namespace RUpdateCheck {

constexpr int32_t kDefaultTimeout = 10'000;
/// A reply line longer than this is no reply of the server's.
constexpr int32_t kMaxLineLength = 1024;

/// The version that the server offers, or nothing when it has none other than this one. Throws when there is no
/// complete reply: no connection, a status outside 200 to 299, a time-out, too few lines or one too long.
std::optional<RString> FindNewerVersion(int32_t timeout = kDefaultTimeout);

/// The whole command: the answer, or a question whether to open the download page, in a box over `parent`. Any
/// failure shows that the server could not be reached.
void Run(RControl& parent, int32_t timeout = kDefaultTimeout);

}  // namespace RUpdateCheck
