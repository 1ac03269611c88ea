#include "io/file_name.h"

#include "io/file.h"

namespace {

constexpr char16_t kSeparator = u'/';

bool IsSeparator(char16_t character) {
    return character == u'/' || character == u'\\';
}

// The start of the file name: after the last backslash or, when there is none, after the last "/".
int32_t NameStart(const RString& path) {
    const int32_t backslash = path.ReverseFind(u'\\');
    return (backslash >= 0 ? backslash : path.ReverseFind(u'/')) + 1;
}

// The "." of the extension, or -1.
int32_t ExtensionDot(const RString& path) {
    const int32_t dot = path.ReverseFind(u'.');
    return dot >= NameStart(path) ? dot : -1;
}

bool StartsWithClimb(const RString& text) {
    return text == u".." || text.StartsWith(u"../"_s);
}

// A folder part that ends with "/" and is a relative climb already, which a further ".." lengthens.
bool IsClimb(const RString& folder) {
    return folder == u"../" || folder.EndsWith(u"/../"_s);
}

}  // namespace

RString RFileName::GetDirectory(const RString& path) {
    const int32_t start = NameStart(path);
    return start == 0 ? RString() : path.Left(start - 1);
}

RString RFileName::Combine(const RString& first, const RString& second) {
    if (first.IsEmpty()) return second;
    if (second.IsEmpty()) return first;

    RString folder = first;
    if (!folder.EndsWith(u"/"_s)) folder.Append(kSeparator);
    RString rest = second.StartsWith(u"/"_s) ? second.Mid(1) : second;

    // The root and the separator after it, which no ".." removes.
    const int32_t root = GetRootLength(folder);
    while (folder.GetLength() >= 2 && StartsWithClimb(rest) && !IsClimb(folder)) {
        rest = rest.Mid(3);
        if (root > 0 && folder.GetLength() <= root + 1) continue;
        const int32_t cut = folder.ReverseFind(kSeparator, folder.GetLength() - 2);
        folder = cut < 0 ? RString() : folder.Left(cut + 1);
    }
    return folder + rest;
}

// Part of the documented interface of `RFileName`; the product does not call it.
RString RFileName::ReplaceFileName(const RString& path, const RString& name) {
    return Combine(GetDirectory(path), name);
}

RString RFileName::SetExtension(const RString& path, const RString& extension) {
    RString result = StripExtension(path);
    if (!extension.IsEmpty()) result.Append(u'.').Append(extension);
    return result;
}

RString RFileName::StripExtension(const RString& path) {
    const int32_t dot = ExtensionDot(path);
    return dot < 0 ? path : path.Left(dot);
}

bool RFileName::IsBareDrive(const RString& path) {
    return path.GetLength() == 2 && path[1] == u':';
}

RString RFileName::ToWindowsForm(const RString& path) {
    const int32_t colon = path.Find(u':');
    if (colon > 1) {
        bool scheme = true;
        for (int32_t i = 0; i < colon && scheme; ++i) scheme = !IsSeparator(path[i]);
        if (scheme) return path;
    }
    RString shown = path;
    shown.ReplaceChar(u'/', u"\\"_s);
    if (IsBareDrive(shown)) shown += u'\\';
    return shown;
}

int32_t RFileName::GetRootLength(const RString& path) {
    if (path.GetLength() >= 2 && path[1] == u':') return 2;
    if (!IsSeparator(path[0]) || !IsSeparator(path[1])) return 0;
    // "//server/share": two components after the leading pair.
    int32_t position = 2;
    for (int32_t component = 0; component < 2; ++component) {
        while (position < path.GetLength() && !IsSeparator(path[position])) ++position;
        if (component == 0 && position < path.GetLength()) ++position;
    }
    return position;
}

RString RFile::GetFileName(const RString& path) {
    return path.Mid(NameStart(path));
}

RString RFile::GetFileTitle(const RString& path) {
    return RFileName::StripExtension(GetFileName(path));
}

RString RFile::GetExtension(const RString& path) {
    const int32_t dot = ExtensionDot(path);
    return dot < 0 ? RString() : path.Mid(dot + 1);
}
