// The system's own way of starting programs, with its command interpreter as the program.

#include "io/file.h"
#include "support/core/printers.h"
#include "support/io/scratch.h"

namespace {

using SystemShell = ScratchTest;

}  // namespace

TEST_F(SystemShell, StartsAProgramInItsOwnFolderAndWaitsForItsExitCode) {
    const RString interpreter = RFile::GetSystemPath(RSystemPath::System) + "/system32/cmd.exe";
    if (!RFile::Exists(interpreter)) GTEST_SKIP() << "There is no command interpreter.";
    const RString current = RFile::GetCurrentDirectory();

    // The blank keeps the command one argument, which the interpreter then runs whole.
    EXPECT_EQ(RFile::Execute(interpreter, {"/c"_s, "exit 7"_s}, {}, true), 7);

    const RString folder = At(u"Work d\u00EFr"_s);
    RFile::CreateFolder(folder);
    EXPECT_EQ(RFile::Execute(interpreter, {"/c"_s, "echo here> made.txt"_s}, folder, true), 0);
    EXPECT_TRUE(RFile::Exists(folder + "/made.txt"));
    // The folder was the child's only.
    EXPECT_EQ(RFile::GetCurrentDirectory(), current);

    const std::optional<RException> error = Thrown([&] { RFile::Execute(At("missing.exe"_s)); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->Message.StartsWith("Could not execute file \""_s)) << error->Message;
}
