// Test processes run side by side on one prefix: each must find its preferences, styles and help texts in folders of
// its own, or one test sees what another wrote.

// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <string>

#include "io/file.h"
#include "support/core/printers.h"

TEST(ProcessFolders, EveryPlaceThatProcessesShareIsThisProcesssOwn) {
    const std::string own = "/syncor-process-" + std::to_string(GetCurrentProcessId()) + "-";
    // The places where the system keeps what it writes.
    for (const RSystemPath place :
         {RSystemPath::Data, RSystemPath::UserData, RSystemPath::User, RSystemPath::UserDocuments, RSystemPath::Temp}) {
        RString path = RFile::GetSystemPath(place);
        path.ReplaceChar(u'\\', "/"_s);
        EXPECT_NE(path.ToUtf8().find(own), std::string::npos) << path << " (" << RFile::GetSystemPathName(place) << ")";
    }
}
