#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/string.h"

/// Files in the folder where the running module reads its documentation, written or removed for as long as this
/// lives. Under Wine that folder outlives the test and every other test process reads it, so whatever stood there
/// before comes back at the end.
class DocumentationParts {
public:
    DocumentationParts();
    ~DocumentationParts();
    DocumentationParts(const DocumentationParts&) = delete;
    DocumentationParts& operator=(const DocumentationParts&) = delete;

    /// The part `name`, such as "DTAGS.txt", holds `bytes`.
    void Write(const RString& name, std::string_view bytes);
    /// There is no part `name`.
    void Remove(const RString& name);
    /// Every file of `source` becomes a part, as the package installs its help texts.
    void CopyFrom(const std::filesystem::path& source);

    const RString& GetFolder() const { return Folder; }

private:
    /// Remembers the part's bytes, or that there was none, the first time the part is touched.
    void Keep(const RString& path);

    RString Folder;
    std::vector<std::pair<RString, std::optional<std::string>>> Kept;
};
