#include "io/file.h"
#include "support/core/printers.h"

namespace {

struct TextCase {
    const char16_t* Input;
    const char16_t* Expected;
};

struct PairCase {
    const char16_t* First;
    const char16_t* Second;
    const char16_t* Expected;
};

template <size_t Count, typename Operation>
void ExpectPairs(const PairCase (&cases)[Count], Operation operation) {
    for (const PairCase& test : cases) {
        EXPECT_EQ(operation(test.First, test.Second), test.Expected)
            << RString(test.First) << ", " << RString(test.Second);
    }
}

}  // namespace

TEST(FileName, SplitsPathsAtTheLastBackslashFirst) {
    EXPECT_EQ(RFile::GetFileName(u"a/b\\c/d"), u"c/d");
    EXPECT_EQ(RFile::GetFileName(u"C:/x/y.txt"), u"y.txt");
    EXPECT_EQ(RFile::GetFileName(u"plain"), u"plain");
    EXPECT_EQ(RFileName::GetDirectory(u"a/b\\c/d"), u"a/b");
    EXPECT_EQ(RFileName::GetDirectory(u"C:/x/y.txt"), u"C:/x");
    EXPECT_EQ(RFileName::GetDirectory(u"plain"), u"");

    EXPECT_EQ(RFile::GetFileTitle(u"x/.cfg"), u"");
    EXPECT_EQ(RFile::GetFileTitle(u"C:/a.b/c.tar.gz"), u"c.tar");
    EXPECT_EQ(RFile::GetFileTitle(u"C:/a.b/c"), u"c");
    EXPECT_EQ(RFile::GetExtension(u"x.y/z"), u"");
    EXPECT_EQ(RFile::GetExtension(u"C:/a/Preset.XML"), u"XML");

    EXPECT_EQ(RFileName::SetExtension(u"C:/P/Syncor.dll", u"rrf"), u"C:/P/Syncor.rrf");
    EXPECT_EQ(RFileName::SetExtension(u"C:/a.b/c", u"rrf"), u"C:/a.b/c.rrf");
    EXPECT_EQ(RFileName::StripExtension(u"C:/a.b/c.xml"), u"C:/a.b/c");
    EXPECT_EQ(RFileName::ReplaceFileName(u"/dir/page1.php", u"page2.php"), u"/dir/page2.php");
    EXPECT_TRUE(RFileName::IsBareDrive(u"C:"));
    for (const char16_t* path : {u"", u"C", u"C:/", u"C:/a", u"//s/h"}) EXPECT_FALSE(RFileName::IsBareDrive(path));
}

TEST(FileName, CombinesAndClimbsButNotAboveTheRoot) {
    const PairCase cases[] = {
        {u"C:/a/b", u"../c", u"C:/a/c"},
        {u"C:/a/b", u"../../c", u"C:/c"},
        {u"C:/a/", u"/b", u"C:/a/b"},
        {u"", u"..", u".."},
        {u"..", u"..", u"../.."},
        {u"a", u"b", u"a/b"},
        {u"a", u"", u"a"},
        {u"x/..", u"../y", u"x/../../y"},
        // The root of a drive or a share stops the climb, so a relative rest never escapes to the current folder.
        {u"C:/", u"../x", u"C:/x"},
        {u"C:", u"../../x", u"C:/x"},
        {u"//server/share", u"../x", u"//server/share/x"},
    };
    ExpectPairs(cases, RFileName::Combine);
}

TEST(FileName, NormalizesIntoOneForm) {
    const RString current = RFile::GetCurrentDirectory();
    ASSERT_EQ(current[1], u':');
    const TextCase cases[] = {
        {u"", u""},
        {u"C:\\", u"C:"},
        {u"C:/a//", u"C:/a/"},
        {u"d:\\x\\y.txt", u"d:/x/y.txt"},
        // A network path is absolute too, so it never goes behind the current folder.
        {u"\\\\server\\share\\x\\", u"//server/share/x"},
    };
    for (const TextCase& test : cases)
        EXPECT_EQ(RFile::NormalizePath(test.Input), test.Expected) << RString(test.Input);
    EXPECT_EQ(RFile::NormalizePath(u"a\\b"), current + u"/a/b");
}

TEST(FileName, ShowsPathsAsWindowsWritesThemAndAddressesAsTheyAre) {
    const TextCase cases[] = {
        {u"C:/users/a/Syncorpresets.xml", u"C:\\users\\a\\Syncorpresets.xml"},
        {u"C:", u"C:\\"},
        {u"//server/share/x", u"\\\\server\\share\\x"},
        {u"a/b", u"a\\b"},
        {u"", u""},
        {u"http://www.example.com/a/b", u"http://www.example.com/a/b"},
        {u"mailto:someone@example.com", u"mailto:someone@example.com"},
        // A colon behind a separator makes no address.
        {u"folder/a:b", u"folder\\a:b"},
    };
    for (const TextCase& test : cases)
        EXPECT_EQ(RFileName::ToWindowsForm(test.Input), test.Expected) << RString(test.Input);
}

TEST(FileName, WritesPathsRelativeToAFolder) {
    const PairCase cases[] = {
        {u"C:/a/b/c", u"C:/a/x", u"../b/c"},
        {u"C:/a/b", u"C:/a", u"b"},
        {u"C:/A/B", u"c:/a/b", u""},
        {u"D:/a", u"C:/a", u"D:/a"},
        // An accent makes another name: these folders are not the same.
        {u"C:/Caf\u00E9/x", u"C:/Cafe", u"../Caf\u00E9/x"},
    };
    ExpectPairs(cases, RFile::GetRelativePath);
}
