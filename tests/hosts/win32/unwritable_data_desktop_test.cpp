// The packaged editor with a data folder that refuses what the plug-in writes: mounted read-only, full, or with a
// folder where the maker's configuration file belongs. The editor opens whole, and the preset window shows only what
// its file holds. Mounting needs root on the Unix side; elsewhere those tests are skipped. Pictures of the windows
// land in "pictures/unwritable".

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "hosts/win32/editor_user.h"
#include "hosts/win32/packaged_library.h"
#include "plugin_host.h"

using namespace TestHost;
namespace fs = std::filesystem;

namespace {

const fs::path kPictures = "pictures/unwritable";

/// Makes a folder refuse what is written into it, as only root can on the Unix side, or gives it back. It writes its
/// exit status into its third argument when it is done: 0, 77 without the right to mount, else 1. Desktop tests run
/// one at a time, so whatever such a test left mounted in another test process's folder when it was killed goes
/// first.
constexpr const char* kRefusalScript = R"script(action=$1 folder=$(realpath "$2") status=$3
finish() { echo "$1" > "$status.new"; mv "$status.new" "$status"; exit 0; }
[ "$(id -u)" = 0 ] || finish 77
own=${folder%%/User/*}
awk '{ print $2 }' /proc/mounts | grep "^${own%/*}/syncor-process-" | grep -v "^$own/" | sort -r |
    while read -r left; do umount -l "$left"; done
case $action in
read-only)
    mount --bind "$folder" "$folder" && mount -o remount,bind,ro "$folder" || finish 1 ;;
full)
    copy=$(mktemp -d) || finish 1
    size=$(( $(du -sk "$folder" | cut -f1) + 512 ))
    if cp -a "$folder/." "$copy" && mount -t tmpfs -o "size=${size}k" syncor-full "$folder" &&
        cp -a "$copy/." "$folder"; then
        rm -rf "$copy"
    else
        rm -rf "$copy"
        finish 1
    fi
    cat /dev/zero > "$folder/filler" 2>/dev/null ;;
restore)
    umount "$folder" || finish 1 ;;
esac
finish 0
)script";

/// The path of a Windows path on the Unix side, where Wine keeps it.
std::string UnixPath(const fs::path& path) {
    using Convert = char*(CDECL*)(const wchar_t*);
    const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) return {};
    char* converted = convert(path.wstring().c_str());
    if (!converted) return {};
    std::string unix = converted;
    HeapFree(GetProcessHeap(), 0, converted);
    return unix;
}

enum class Refusal { ReadOnly, Full };

/// The user's data folder made read-only or full on the Unix side, by mounting over it, for the life of the object.
class RefusingFolder {
public:
    RefusingFolder(const fs::path& folder, Refusal refusal)
        : Folder(folder), Status(Run(refusal == Refusal::ReadOnly ? "read-only" : "full")) {}
    ~RefusingFolder() {
        if (IsMounted()) {
            EXPECT_EQ(Run("restore"), "0") << "the folder stayed mounted";
        }
    }
    RefusingFolder(const RefusingFolder&) = delete;
    RefusingFolder& operator=(const RefusingFolder&) = delete;

    /// False where the process may not mount.
    bool IsPermitted() const { return Status != "77"; }
    bool IsMounted() const { return Status == "0"; }
    /// What the script answered; empty when it did not answer.
    const std::string& GetStatus() const { return Status; }

private:
    /// Wine gives no handle to wait for to a program of the Unix side: this waits for the status that it writes.
    std::string Run(const std::string& action) const {
        const fs::path script = fs::temp_directory_path() / "syncor-refusing-folder.sh";
        const fs::path status = fs::temp_directory_path() / "syncor-refusing-folder.status";
        std::ofstream(script, std::ios::binary) << kRefusalScript;
        fs::remove(status);
        std::wstring command = L"\\\\?\\unix\\bin\\sh";
        for (const fs::path& argument : {script, Folder, status}) {
            const std::string unix = UnixPath(argument);
            command += L" \"" + std::wstring(unix.begin(), unix.end()) + L'"';
            if (argument == script) command += L" " + std::wstring(action.begin(), action.end());
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process)) {
            return "not started";
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (!fs::exists(status) && std::chrono::steady_clock::now() < end) Sleep(50);
        std::string result = ReadText(status);
        while (!result.empty() && result.back() == '\n') result.pop_back();
        return result;
    }

    const fs::path Folder;
    const std::string Status;
};

std::string FormatName(Format format) {
    return format == Format::Vst2 ? "vst2" : "vst3";
}

/// What the screen shows of the window, once it shows `expected`; what it shows at the end of a minute otherwise.
Picture AwaitLook(void* window, const Picture& expected) {
    const fs::path file = fs::temp_directory_path() / "syncor-look.bmp";
    const auto end = std::chrono::steady_clock::now() + kPatience;
    Picture look;
    do {
        Sleep(100);
        look = Desktop::Capture(window, file.string()) ? ReadBmp(file.string()) : Picture{};
    } while ((look.Width != expected.Width || look.Pixels != expected.Pixels) &&
             std::chrono::steady_clock::now() < end);
    return look;
}

/// What a folder holds, all the way down: each file's path with its contents, or its size where it is large.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    constexpr uintmax_t kLarge = 4096;
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        std::string& held = contents[fs::relative(entry.path(), folder).generic_string()];
        if (!entry.is_regular_file()) {
            held = "(folder)";
        } else if (entry.file_size() > kLarge) {
            held = std::to_string(entry.file_size()) + " bytes";
        } else {
            held = ReadText(entry.path());
        }
    }
    return contents;
}

/// The shipped data installed; its folder refuses what is written into it.
class UnwritableDataDesktop : public PackagedLibraryTest<testing::TestWithParam<std::tuple<Format, Refusal>>> {
protected:
    InstalledData Data{kPackagedData, "syncor-unwritable-data-backup"};
};

/// "Add" of the folders, twice with the same name, and "Add" of the presets each give an error box, and the preset
/// window goes on showing what the file holds; the file, and the folder around it, stay as they were.
TEST_P(UnwritableDataDesktop, AFailedSaveShowsNothingThatLooksSaved) {
    const auto [format, refusal] = GetParam();
    // As the plug-in left it when it last ran.
    fs::create_directories(Data.Folder / "Korvane Syncor");
    std::ofstream(Data.Folder / "Syncorpresets.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Syncorpresets>\n\t<Directory "
           "Name=\"Kept\"/>\n</Syncorpresets>\n";
    RefusingFolder refusing(Data.Folder, refusal);
    if (!refusing.IsPermitted()) GTEST_SKIP() << "Only root may mount over the data folder";
    ASSERT_TRUE(refusing.IsMounted()) << "the data folder could not be mounted over: \"" << refusing.GetStatus() << '"';
    const std::map<std::string, std::string> before = Contents(Data.Folder);
    const std::string shownPath = "\"" + (Data.Folder / "Syncorpresets.xml").make_preferred().string() + "\"";

    const std::string name = FormatName(format) + (refusal == Refusal::ReadOnly ? "-read-only" : "-full");
    DriveEditor(
        Library, format,
        [&](User& user) {
            const Desktop::Window presets = user.Opens([&] { user.Click("presets"); }, "Presets", "presets", 0);
            if (!presets.Handle) return;
            // The folders' "Add" stands left of the presets'.
            const std::vector<std::pair<int32_t, int32_t>> adds =
                Desktop::FindAll(presets.Handle, (kButtons / "add.bmp").string(), 2);
            ASSERT_EQ(adds.size(), 2u) << "the preset window has not two buttons \"Add\"";
            const auto click = [](std::pair<int32_t, int32_t> button) {
                Desktop::Click(button.first, button.second);
                Desktop::MoveMouseAway();
            };
            // What the window shows with a name prompt given up.
            user.Opens([&] { click(adds[0]); }, "*", "cancelled-prompt");
            const fs::path shownFile = fs::temp_directory_path() / "syncor-shown.bmp";
            ASSERT_TRUE(Desktop::Capture(presets.Handle, shownFile.string()));
            const Picture shown = ReadBmp(shownFile.string());

            for (const auto& [button, what] :
                 {std::pair(adds[0], "folder"), std::pair(adds[0], "same-folder"), std::pair(adds[1], "preset")}) {
                // The name offered is taken with Enter; the box that says why it was not saved goes with Enter.
                const Desktop::Window prompt =
                    user.Opens([&] { click(button); }, "*", std::string(what) + "-prompt", 0);
                if (!prompt.Handle) continue;
                const Desktop::Window box = user.Opens(
                    [&] {
                        Desktop::Activate(prompt.Handle);
                        Desktop::PressKey(VK_RETURN);
                    },
                    "Error", std::string(what) + "-error", 0);
                if (!box.Handle) continue;
                // It names the file, as Windows writes it.
                const std::string message = Desktop::CopyText(box.Handle);
                EXPECT_NE(message.find(shownPath), std::string::npos) << message;
                EXPECT_EQ(message.find('/'), std::string::npos) << message;
                user.Close(box, VK_RETURN);
                EXPECT_TRUE(user.WaitUntilGone(prompt.Handle));
                EXPECT_TRUE(IsWindowVisible(static_cast<HWND>(presets.Handle))) << "a failed " << what << " closed it";
                const Picture look = AwaitLook(presets.Handle, shown);
                if (look.Pixels != shown.Pixels) {
                    user.Capture(presets.Handle, std::string(what) + "-after");
                    ADD_FAILURE() << "after the failed " << what << " the window shows what the file does not hold";
                }
            }
            user.Close(presets);
        },
        true, {}, {kPictures, name});
    EXPECT_EQ(Contents(Data.Folder), before);
}

INSTANTIATE_TEST_SUITE_P(Both, UnwritableDataDesktop,
                         testing::Combine(testing::Values(Format::Vst2, Format::Vst3),
                                          testing::Values(Refusal::ReadOnly, Refusal::Full)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Format::Vst2 ? "Vst2" : "Vst3") +
                                    (std::get<1>(info.param) == Refusal::ReadOnly ? "ReadOnly" : "Full");
                         });

/// The shipped data installed, with a folder where the maker's configuration file belongs.
class ConfigurationFolderDesktop : public PackagedLibraryTest<testing::TestWithParam<Format>> {
protected:
    InstalledData Data{kPackagedData, "syncor-configuration-folder-backup"};
};

/// The editor opens whole, as without the file: its title, its header's buttons and its bar along the bottom, and
/// "Settings" opens the main menu. The folder stays as it was.
TEST_P(ConfigurationFolderDesktop, OpensTheWholeEditorAndLeavesTheFolder) {
    const fs::path folder = Data.Folder / "RPluginConfiguration.xml";
    fs::create_directories(folder);
    std::ofstream(folder / "note.txt", std::ios::binary) << "kept";
    bool driven = false;
    DriveEditor(Library, GetParam(),
                [&](User& user) {
                    driven = true;
                    user.Capture(user.Host.GetHandle(), "configuration-folder");
                    user.Opens([&] { user.Click("settings"); }, "*", "configuration-folder-menu");
                },
                true, {}, {kPictures, {}});
    EXPECT_TRUE(driven) << "the editor lacks buttons of its header";
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Contents(folder), (std::map<std::string, std::string>{{"note.txt", "kept"}}));
}

INSTANTIATE_TEST_SUITE_P(Both, ConfigurationFolderDesktop, testing::Values(Format::Vst2, Format::Vst3),
                         [](const auto& info) { return info.param == Format::Vst2 ? "Vst2" : "Vst3"; });

}  // namespace
