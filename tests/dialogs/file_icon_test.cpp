/*
 * Checks how a folder's icon and font are found in small files on disk: .directoryicon, which
 * folders below inherit, and .dirsettings, which counts only for the folder that holds it. The
 * tests write such files below the scratch folder, call the static loaders and compare the
 * results, telling pictures apart by the colour of one pixel. Later steps build on files left by
 * earlier ones, so their order matters.
 */
#include "dialogs/file_icon.h"

#include <string>

using namespace std::string_literals;

#include "dialogs/files/directory_tree.h"
#include "graphics/bitmap.h"
#include "io/file.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "support/io/scratch.h"

namespace {

class FileIcons : public ScratchTest {
protected:
    /// A PNG file of one colour.
    static void WritePicture(const RString& path, RSize size, RColor color) {
        RBitmap picture(size);
        picture.Fill(color);
        RMemoryStream stream;
        picture.SavePNG(stream);
        const std::span<const uint8_t> bytes = stream.GetBytes();
        WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // Reduces an icon to its top left pixel, which is enough for pictures of one colour. A bitmap
    // that Load left empty has no pixel to read and gives the default colour.
    static RColor Loaded(const RString& path) {
        RBitmap icon;
        RFileIcon::Load(path, icon, 16);
        return icon.GetWidth() > 0 ? icon.GetPixel(0, 0) : RColor{};
    }

    const RColor Red{0, 0, 255, 255};
    const RColor Blue{255, 0, 0, 255};
};

TEST_F(FileIcons, TheNearestDirectoryIconWinsForFoldersButNotForFiles) {
    for (const char* folder : {"a/b/c", "a/own/inner"}) RFile::CreatePath(At(folder));
    WriteFile(At("a/b/c/file.txt"), "text");
    WritePicture(At("a/.directoryicon"), {16, 16}, Red);
    // Neither square nor 16 pixels, so the size check below shows that the picture is not scaled
    // to the size asked for.
    WritePicture(At("a/own/.directoryicon"), {12, 14}, Blue);

    EXPECT_EQ(Loaded(At("a")), Red);
    // Neither c nor b has an icon file, so the search climbs two levels to a.
    EXPECT_EQ(Loaded(At("a/b/c")), Red);
    EXPECT_EQ(Loaded(At("a/own/inner")), Blue);
    RBitmap icon;
    RFileIcon::Load(At("a/own"), icon, 16);
    EXPECT_EQ(icon.GetSize(), (RSize{12, 14}));
    // Files, and folders with no icon file above them, show the shell's icon, which the native build lacks.
    EXPECT_NE(Loaded(At("a/b/c/file.txt")), Red);
    EXPECT_NE(Loaded(Folder), Red);
}

TEST_F(FileIcons, ABrokenOrOversizedIconIsSkippedAndChangesNothing) {
    RFile::CreatePath(At("a/b"));
    WritePicture(At("a/.directoryicon"), {16, 16}, Red);
    RBitmap previous({3, 3});
    previous.Fill(Blue);
    // A picture that announces itself as huge is never decoded: only its header is here.
    std::string huge = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0"s;
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"not a picture", "hello"},
        {"cut off", "\x89PNG\r\n\x1a\n"},
        {"announced as huge", huge},
        {"a file too large", std::string(RFileIcon::kMaxFileBytes + 1, 'x')},
    };
    for (const auto& test : cases) {
        WriteFile(At("a/b/.directoryicon"), test.Bytes);
        // The folder above lends its icon.
        EXPECT_EQ(Loaded(At("a/b")), Red) << test.Name;
    }
    // A proper PNG, one pixel too wide: the limit on the side rejects it, not the decoder.
    WritePicture(At("a/b/.directoryicon"), {RFileIcon::kMaxSide + 1, 1}, Blue);
    EXPECT_EQ(Loaded(At("a/b")), Red);

    // Without a usable icon file the shell's icon is taken, or, where the shell has none, the icon stays.
    RFile::Delete(At("a/.directoryicon"));
    // Has no icon file, so Load gives the shell's icon or nothing here, which is the measure for
    // a/b below.
    RFile::CreatePath(At("plain"));
    RBitmap shell;
    RFileIcon::Load(At("plain"), shell, 16);
    // a/b still holds the picture that is too wide. Filled beforehand, the bitmap shows whether
    // Load touched it: 3 by 3 and blue means that it did not.
    RBitmap kept;
    kept.Assign(previous);
    RFileIcon::Load(At("a/b"), kept, 16);
    const RSize expected = shell.GetWidth() > 0 ? shell.GetSize() : RSize{3, 3};
    EXPECT_EQ(kept.GetSize(), expected);
    if (shell.GetWidth() == 0) {
        EXPECT_EQ(kept.GetPixel(0, 0), Blue);
    }
}

TEST_F(FileIcons, DirectorySettingsNameTheFontOfTheirOwnFolder) {
    const struct {
        const char* Contents;
        std::optional<RStdFont> Font;
    } cases[] = {
        {"<settings font=\"bold\"/>", RStdFont::Bold},
        {"<anything font=\"LARGE2\"><sub/></anything>", RStdFont::Large2},
        {"<settings/>", std::nullopt},
        {"<settings font=\"\"/>", RStdFont::Normal},
        {"<settings font=\"gothic\"/>", RStdFont::Normal},
        {"not xml at all", std::nullopt},
        {"", std::nullopt},
    };
    RFile::CreatePath(At("f/sub"));
    // No attribute or no XML gives no font, but an empty or unknown name gives Normal. Case is
    // ignored, as LARGE2 shows, and so is the root element's name.
    for (const auto& test : cases) {
        WriteFile(At("f/.dirsettings"), test.Contents);
        EXPECT_EQ(RDirectorySettings::ReadFont(At("f")), test.Font) << test.Contents;
        EXPECT_EQ(RDirectorySettings::ReadFont(At("f/sub")), std::nullopt);
    }
    // Well-formed and with a known font, but the blanks alone fill the limit and the tags push the
    // file past it.
    WriteFile(At("f/.dirsettings"), "<s font=\"bold\">" + std::string(RDirectorySettings::kMaxFileBytes, ' ') + "</s>");
    EXPECT_EQ(RDirectorySettings::ReadFont(At("f")), std::nullopt);
    EXPECT_EQ(RDirectorySettings::ReadFont(At("missing")), std::nullopt);

    // The tree shows the folder's name in that font, when it loads icons.
    WriteFile(At("f/.dirsettings"), "<settings font=\"bold\"/>");
    for (const bool icons : {true, false}) {
        RDirectoryTreeDynamic root(Folder, {.LoadIcons = icons});
        root.EnsureLoaded();
        const RDirectoryTreeDynamic& folder = *root.GetFirstChild();
        EXPECT_EQ(folder.GetItemContent()->Font, icons ? std::optional(RStdFont::Bold) : std::nullopt);
    }
}

}  // namespace
