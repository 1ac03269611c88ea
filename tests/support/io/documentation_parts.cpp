/*
 * Swaps files in the documentation folder for a test and puts the earlier ones back. Each change
 * passes through Keep, which copies what stood at a path before the first write or removal there.
 * The destructor walks those copies, rewriting the files that existed and deleting those that did
 * not. Copying a folder in is a series of such writes.
 */
#include "support/io/documentation_parts.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "io/file.h"
#include "io/file_name.h"
#include "io/module.h"
#include "support/io/scratch.h"

DocumentationParts::DocumentationParts()
    : Folder(RFileName::Combine(RModule::GetGlobalDataPath(), RModule::Get()->GetDocumentationName())) {
    RFile::CreatePath(Folder);
}

DocumentationParts::~DocumentationParts() {
    for (const auto& [path, bytes] : Kept) {
        if (bytes) {
            ScratchTest::WriteFile(path, *bytes);
        } else if (RFile::Exists(path)) {
            // No bytes kept means there was no such part before, so a file here now came later.
            RFile::Delete(path);
        }
    }
}

void DocumentationParts::Keep(const RString& path) {
    // A second copy would hold the test's own bytes, and the destructor, going in order, would
    // write them last.
    if (std::ranges::any_of(Kept, [&](const auto& kept) { return kept.first == path; })) return;
    Kept.emplace_back(path, RFile::Exists(path) ? std::optional(ScratchTest::ReadFile(path)) : std::nullopt);
}

void DocumentationParts::Write(const RString& name, std::string_view bytes) {
    const RString path = RFileName::Combine(Folder, name);
    Keep(path);
    ScratchTest::WriteFile(path, bytes);
}

void DocumentationParts::Remove(const RString& name) {
    const RString path = RFileName::Combine(Folder, name);
    Keep(path);
    if (RFile::Exists(path)) RFile::Delete(path);
}

void DocumentationParts::CopyFrom(const std::filesystem::path& source) {
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        std::ifstream file(entry.path(), std::ios::binary);
        Write(RString::FromUtf8(entry.path().filename().string()),
              std::string{std::istreambuf_iterator<char>(file), {}});
    }
}
