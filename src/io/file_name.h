#pragma once

#include "core/string.h"

/// Operations on the text of a path; none of them looks at the disk. More are in `RFile`.
class RFileName {
public:
    RFileName() = delete;

    /// The text before the last backslash or, when there is none, before the last "/". Empty without either.
    static RString GetDirectory(const RString& path);

    /// Joins two parts with one "/". Leading ".." components of the second climb in the first, but not above its drive.
    static RString Combine(const RString& first, const RString& second);

    /// The sibling of `path` that is called `name`.
    static RString ReplaceFileName(const RString& path, const RString& name);

    /// Replaces or adds the extension, which is given without its ".".
    static RString SetExtension(const RString& path, const RString& extension);
    static RString StripExtension(const RString& path);

    /// The length of "C:" or "//server/share" at the start of `path`, with either separator; 0 for a relative path.
    static int32_t GetRootLength(const RString& path);
    /// Whether `path` is a drive alone, as "C:", with no separator after it.
    static bool IsBareDrive(const RString& path);
    /// `path` as Windows writes it to its users: backslashes, and a drive alone with its backslash. Every text that
    /// shows a user a path shows this form; what files store keeps the framework's. An address, whose first ":" comes
    /// after a scheme ("http://", "mailto:") rather than a drive letter, stays as it is.
    static RString ToWindowsForm(const RString& path);
};
