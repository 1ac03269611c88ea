/*
 * Gives the platform's temporary folder without trailing separators, or throws if there is none.
 */
#include <stdexcept>

#include "platform/files.h"
#include "support/scratch_folder.h"

RString ScratchRoot() {
    const auto folder = platform::TemporaryFolder();
    if (!folder) throw std::runtime_error("No temporary folder");
    // Every trailing separator goes, even a drive root's: `C:\` becomes `C:`.
    RString root(*folder);
    while (root.EndsWith(u"\\") || root.EndsWith(u"/")) root = root.Left(root.GetLength() - 1);
    return root;
}
