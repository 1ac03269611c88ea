/*
 * Checks how RFile hands programs, documents, web addresses and mail to the system, with a
 * recording shell in place of the real one. Each test puts a FakeShell on its stack, which
 * substitutes itself for the platform's shell until it is destroyed. Its two result fields steer
 * what RFile is told, and its two lists show what RFile asked for.
 */
#include <vector>

#include "io/file.h"
#include "platform/shell.h"
#include "support/core/printers.h"

namespace {

// Records what would have started, so that no program or browser opens.
class FakeShell final : public platform::Shell {
public:
    // Hands over this object's own address, so the object has to outlive the calls that reach the
    // shell; the destructor passes null to end that.
    FakeShell() { platform::SubstituteShell(this); }
    ~FakeShell() override { platform::SubstituteShell(nullptr); }

    std::optional<int32_t> StartProgram(const platform::ShellRequest& request) override {
        Started.push_back(request);
        return ProgramExitCode;
    }

    std::optional<int32_t> Open(const platform::ShellRequest& request) override {
        Opened.push_back(request);
        return OpenResult;
    }

    // While this is empty, RFile::Execute goes on to Open, as with C:/notes.txt below; a value
    // becomes the result of Execute.
    std::optional<int32_t> ProgramExitCode;
    // Zero means opened. After reset(), Execute throws, while ExecuteWWW and ExecuteMail return
    // false.
    std::optional<int32_t> OpenResult = 0;
    std::vector<platform::ShellRequest> Started;
    std::vector<platform::ShellRequest> Opened;
};

}  // namespace

TEST(FileShell, StartsProgramsWithWholeArgumentsInTheirOwnFolder) {
    FakeShell shell;
    shell.ProgramExitCode = 7;
    const RString current = RFile::GetCurrentDirectory();
    // The arguments arrive as one line, so "a b" and the empty one need quotes to stay whole, the
    // inner quote gets a backslash, and plain stays bare.
    EXPECT_EQ(RFile::Execute(u"C:/Program Files/T\u00F6ol.exe"_s, {"a b"_s, "x\"y"_s, "plain"_s, ""_s}, "C:/Work dir"_s,
                             true),
              7);
    ASSERT_EQ(shell.Started.size(), 1u);
    EXPECT_EQ(shell.Started[0].File, u"C:/Program Files/T\u00F6ol.exe");
    EXPECT_EQ(shell.Started[0].Arguments, uR"("a b" "x\"y" plain "")");
    EXPECT_EQ(shell.Started[0].WorkingFolder, u"C:/Work dir");
    EXPECT_TRUE(shell.Started[0].Wait);
    EXPECT_TRUE(shell.Opened.empty());
    // The folder was the child's only.
    EXPECT_EQ(RFile::GetCurrentDirectory(), current);
}

TEST(FileShell, OpensWhatIsNoProgram) {
    FakeShell shell;
    EXPECT_EQ(RFile::Execute("C:/notes.txt"_s), 0);
    ASSERT_EQ(shell.Opened.size(), 1u);
    EXPECT_EQ(shell.Opened[0].File, u"C:/notes.txt");

    shell.OpenResult.reset();
    const std::optional<RException> error = Thrown([] { RFile::Execute("C:/missing.txt"_s); });
    ASSERT_TRUE(error);
    // A file path is shown with backslashes, but the web address below keeps its slashes.
    EXPECT_TRUE(error->Message.StartsWith("Could not execute file \"C:\\missing.txt\". "_s)) << error->Message;
    const std::optional<RException> address = Thrown([] { RFile::Execute("http://www.example.com/a"_s); });
    ASSERT_TRUE(address);
    EXPECT_TRUE(address->Message.StartsWith("Could not execute file \"http://www.example.com/a\". "_s))
        << address->Message;
}

TEST(FileShell, OnlyOpensAddresses) {
    FakeShell shell;
    // A program start would succeed with this value, so the empty Started list further down shows
    // that none was tried.
    shell.ProgramExitCode = 0;
    EXPECT_TRUE(RFile::ExecuteWWW("www.korvane.example/syncor"_s));
    EXPECT_TRUE(RFile::ExecuteWWW("https://www.korvane.example"_s));
    EXPECT_FALSE(RFile::ExecuteWWW(""_s));
    EXPECT_TRUE(RFile::ExecuteMail("support@korvane.example"_s, u"Hi & bye \u00FC?"_s));
    EXPECT_TRUE(RFile::ExecuteMail("support@korvane.example"_s, ""_s));

    // Never as a program, whatever the address names.
    EXPECT_TRUE(shell.Started.empty());
    std::vector<std::u16string> opened;
    for (const platform::ShellRequest& request : shell.Opened) {
        opened.push_back(request.File);
        EXPECT_TRUE(request.Arguments.empty());
        EXPECT_TRUE(request.WorkingFolder.empty());
    }
    EXPECT_EQ(opened, (std::vector<std::u16string>{u"http://www.korvane.example/syncor", u"https://www.korvane.example",
                                                   u"mailto:support@korvane.example?subject=Hi%20%26%20bye%20%C3%BC%3F",
                                                   u"mailto:support@korvane.example"}));

    shell.OpenResult.reset();
    EXPECT_FALSE(RFile::ExecuteWWW("www.korvane.example"_s));
    EXPECT_FALSE(RFile::ExecuteMail("support@korvane.example"_s, "x"_s));
}
