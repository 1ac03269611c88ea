#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/string.h"
#include "support/scratch_folder.h"

/// A test in a fresh `ScratchFolder`, with the file operations that tests of the file system need.
class ScratchTest : public testing::Test {
public:
    /// Also for tests that keep their files elsewhere.
    static void WriteFile(const RString& path, std::string_view bytes);
    /// Empty when the file cannot be read.
    static std::string ReadFile(const RString& path);

protected:
    void SetUp() override;
    void TearDown() override;

    /// The path of `name` inside the folder.
    RString At(const RString& name) const;

    static void MakeReadOnly(const RString& path);

    /// A symbolic link, or a junction, to a folder. False when the system makes neither.
    static bool MakeFolderLink(const RString& link, const RString& target);

    RString Folder;

private:
    std::optional<ScratchFolder> Scratch;
};
