#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/string.h"

/// A fresh, empty folder for each test, in the framework form, removed with all it holds afterwards. The native build
/// puts it on a drive C: of its own, so no test can reach a real file.
class ScratchTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The path of `name` inside the folder.
    RString At(const RString& name) const;

    static void WriteFile(const RString& path, std::string_view bytes);
    /// Empty when the file cannot be read.
    static std::string ReadFile(const RString& path);

    /// A symbolic link, or a junction, to a folder. False when the system makes neither.
    static bool MakeFolderLink(const RString& link, const RString& target);

    RString Folder;
};
