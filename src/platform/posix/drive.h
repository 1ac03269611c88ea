#pragma once

#include <string>
#include <string_view>

// The native build has one drive, C:, which lies in a folder that a test names. Until then no path exists.
namespace platform {

/// Also creates the special folders in it.
void MountDrive(const std::string& nativeFolder);

/// Where a path lies natively; empty when it is on no drive. As on Windows, case does not matter (for the letters a to
/// z) and ".." stops at the root.
std::string ToNativePath(std::u16string_view path);

}  // namespace platform
