#pragma once

#include "core/string.h"

/// An empty folder for one test, removed with all that it holds when the test ends. The native build puts it on the
/// drive C: that the tests mount in a temporary folder.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// In the framework's form.
    const RString& GetPath() const { return Path; }
    /// The path of an entry in the folder.
    RString operator/(const RString& name) const { return Path + u'/' + name; }

private:
    RString Path;
};

/// A folder in which scratch folders can be made, defined for each system.
RString ScratchRoot();
