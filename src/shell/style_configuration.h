#pragma once

#include <memory>

#include "core/string.h"

class RStyle;
class RTexturedStyle;
class RXmlItem;

/// The user's choice of style for every editor: the definition, its four main colours and its resize factors, kept
/// in "Style.cfg" in the module's data folder from one run of the host to the next.
namespace RStyleConfiguration {

constexpr const char* kFileName = "Style.cfg";
constexpr const char* kRootName = "StyleConfiguration";

/// Empty when there is no data folder.
RString GetFileName();

/// What "Style.cfg" holds. A file that is missing, cannot be read or holds no element gives the built-in choice; an
/// empty file gives no attributes at all, which loads "Default" with its own colours.
void Read(RXmlItem& settings);

/// The style that "Style.cfg" describes, loaded. Throws when no style definition can be found.
std::unique_ptr<RTexturedStyle> CreateStyle();

/// Replaces "Style.cfg" with the style's settings. Throws when the file cannot be written.
void Write(RStyle& style);

}  // namespace RStyleConfiguration
