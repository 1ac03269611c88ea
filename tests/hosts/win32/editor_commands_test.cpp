// The packaged editor as a user meets it in a host: every button of its header and every entry of its main menu,
// clicked and typed through the system's own input, each checked by what it did: the window that opened, the state
// that the host saves, the file that changed, the address that was handed to the browser or the mail program. A
// picture of every window that opens lands in "pictures/editor".
//
// It installs the shipped data into the user's folder and takes the user's preferences out of the way, so it runs
// alone and puts everything back.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "hosts/win32/editor_user.h"
#include "hosts/win32/packaged_library.h"
#include "plugin_host.h"
#include "support/process_folders.h"

using namespace TestHost;
namespace fs = std::filesystem;

namespace {

RECT WindowRect(void* window) {
    RECT rect{};
    GetWindowRect(static_cast<HWND>(window), &rect);
    return rect;
}

RECT WorkArea() {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

/// Where `look` finds a picture once the screen shows it; nothing when it does not before a hang is certain.
std::optional<std::pair<int32_t, int32_t>> AwaitShown(
    const std::function<std::optional<std::pair<int32_t, int32_t>>()>& look) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    std::optional<std::pair<int32_t, int32_t>> found;
    while (!(found = look()) && std::chrono::steady_clock::now() < end) Sleep(100);
    return found;
}

/// Whether `front` stands before `behind` in the order in which the screen stacks its windows.
bool StandsInFront(void* front, void* behind) {
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (window == front) return true;
        if (window == behind) return false;
    }
    return false;
}

/// The entries of the main menu, by their place in it, separators counted.
enum Entry : int32_t {
    Settings = 0,
    MidiSettings = 1,
    Style = 2,
    ResetSizeAndStyle = 5,
    SetDefaultSettings = 6,
    Sliders = 8,
    Knobs = 9,
    Buttons = 10,
    CheckForUpdates = 12,
    Home = 13,
    AudioTutorials = 14,
    ContactSupport = 15,
    MailSupport = 16,
};

/// The editor of a new instance in a window of the host, with the shipped data installed and the addresses recorded.
class EditorCommandsDesktop : public PackagedLibraryTest<testing::TestWithParam<Format>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(Addresses.IsReady()) << "The registry takes no handler for addresses";
        PackagedLibraryTest::SetUp();
    }

    void Drive(const std::function<void(User&)>& use, bool topmost = true) {
        DriveEditor(Library, GetParam(), use, topmost);
    }

    InstalledData Data{kPackagedData, "syncor-editor-commands-backup"};
    RecordedAddresses Addresses{"syncor-editor-commands-addresses.txt"};
};

TEST_P(EditorCommandsDesktop, TheHeaderButtonsDoTheirJobs) {
    Drive([&](User& user) {
        // The slots: B, and A/B back to A.
        EXPECT_EQ(user.Value("PresetIndex"), "0");
        user.Click("slot_b");
        EXPECT_EQ(user.Await("PresetIndex", "1"), "1");
        user.Click("ab");
        EXPECT_EQ(user.Await("PresetIndex", "0"), "0");

        // Automatic gain, on and off again.
        const std::string agc = user.Value("AGC");
        user.Click("agc");
        EXPECT_NE(user.Await("AGC", [&](const std::string& value) { return value != agc; }), agc);
        user.Click("agc");
        EXPECT_EQ(user.Await("AGC", agc), agc);

        // Copy, change, paste: the copied settings come back.
        user.Load(DelayState(120));
        user.Copy();
        user.Load(DelayState(45));
        EXPECT_EQ(user.Value("RequestedDelay"), "45");
        user.Click("paste");
        EXPECT_EQ(user.Await("RequestedDelay", "120"), "120");

        // Morphing, given up: the settings are those from before.
        const std::vector<uint8_t> before = user.State();
        user.Opens([&] { user.Click("morph"); }, "ABCD morphing", "morphing");
        EXPECT_EQ(user.State(), before);

        // The channel modes: the second one, and the first again.
        EXPECT_EQ(user.Value("ChannelMode"), "Left + Right");
        struct Choice {
            int32_t Steps;
            const char* Mode;
            const char* Picture;
        };
        for (const auto& [steps, mode, picture] :
             {Choice{1, "Left", "channel-mode-menu"}, Choice{0, "Left + Right", "channel-mode-menu-again"}}) {
            const Desktop::Window menu = user.Opens([&] { user.Click("channel_mode"); }, "", picture, 0);
            if (!menu.Handle) continue;
            Desktop::Activate(menu.Handle);
            Desktop::PressKey(VK_HOME);
            for (int32_t step = 0; step < steps; ++step) Desktop::PressKey(VK_DOWN);
            Desktop::PressKey(VK_RETURN);
            EXPECT_TRUE(user.WaitUntilGone(menu.Handle));
            EXPECT_EQ(user.Await("ChannelMode", mode), mode);
        }

        user.Opens([&] { user.Click("presets"); }, "Presets", "presets");

        // F1 over a control shows its help.
        user.Opens(
            [&] {
                user.PointAt("agc");
                Desktop::PressKey(VK_F1);
            },
            "Information", "help-agc");

        // The editor's own help, and from it the manual in the browser, which takes in the include files at the
        // root of the drive that other tests write.
        const SharedPlaceLock driveRoot("DriveRoot");
        const Desktop::Window help = user.Opens([&] { user.Click("help"); }, "Information", "help", 0);
        if (!help.Handle) return;
        const auto browser = Desktop::Find(help.Handle, (kButtons / "view_in_browser.bmp").string());
        ASSERT_TRUE(browser) << "no \"View in web browser\"";
        Desktop::Click(browser->first, browser->second);
        EXPECT_TRUE(user.WaitUntilGone(help.Handle));
        std::string page = Addresses.Take(kPatienceMs);
        ASSERT_FALSE(page.empty()) << "the manual did not open";
        page.pop_back();
        EXPECT_TRUE(page.ends_with("_documentation.htm")) << page;
        EXPECT_TRUE(fs::exists(page)) << page;
    });
}

TEST_P(EditorCommandsDesktop, TheMainMenuOpensItsWindowsAndCancelChangesNothing) {
    Drive([&](User& user) {
        const std::vector<uint8_t> state = user.State();
        user.Opens([&] { user.Choose(Settings); }, "Settings", "settings");
        user.Opens([&] { user.Choose(MidiSettings); }, "MIDI settings", "midi-settings");
        EXPECT_EQ(user.State(), state);

        // Closing the style's window keeps the look in "Style.cfg": cancelled, the one from before.
        const fs::path style = Data.Folder / "Korvane Syncor" / "Style.cfg";
        user.Opens([&] { user.Choose(Style); }, "Style configuration", "style");
        const std::string kept = ReadText(style);
        for (const char* setting : {"Style=\"Silver (standard sliders)\"", "ResizeX=\"1\"", "ResizeY=\"1\""}) {
            EXPECT_NE(kept.find(setting), std::string::npos) << kept;
        }
        // And so does cancelling the colour of a part in it.
        const Desktop::Window window = user.Opens([&] { user.Choose(Style); }, "Style configuration", "style", 0);
        if (window.Handle) {
            const auto swatch = Desktop::Find(window.Handle, (kButtons / "color_swatch.bmp").string());
            EXPECT_TRUE(swatch) << "no colour button";
            if (swatch) user.Opens([&] { Desktop::Click(swatch->first, swatch->second); }, "*", "color");
            // Its help button speaks for what the window holds.
            const auto help = Desktop::Find(window.Handle, (kButtons / "help.bmp").string());
            EXPECT_TRUE(help) << "no help button";
            if (help) user.Opens([&] { Desktop::Click(help->first, help->second); }, "Information", "style-help");
            user.Close(window);
        }
        EXPECT_EQ(ReadText(style), kept);
        EXPECT_EQ(user.State(), state);

        user.Opens([&] { user.Choose(ContactSupport); }, "*", "contact");
        EXPECT_EQ(Addresses.Take(0), "");
    });
}

TEST_P(EditorCommandsDesktop, TheMainMenuCommandsDoTheirJobs) {
    Drive([&](User& user) {
        // "No" is the answer that Enter gives.
        user.Opens([&] { user.Choose(ResetSizeAndStyle); }, "Question", "reset-question", VK_RETURN);
        user.Opens([&] { user.Choose(SetDefaultSettings); }, "Information", "default-settings-set", VK_RETURN);

        const fs::path configuration = Data.Folder / "Korvane Syncor" / "GlobalConfiguration.xml";
        for (const auto& [entry, name] :
             {std::pair(Sliders, "Sliders"), std::pair(Buttons, "Buttons"), std::pair(Knobs, "Knobs")}) {
            user.Choose(entry);
            // The mode is kept, and the editor built anew at the size of its new contents, by the same command.
            const std::string kept = "EditorMode=\"" + std::string(name) + "\"";
            const auto end = std::chrono::steady_clock::now() + kPatience;
            while (ReadText(configuration).find(kept) == std::string::npos && std::chrono::steady_clock::now() < end) {
                Sleep(50);
            }
            EXPECT_NE(ReadText(configuration).find(kept), std::string::npos) << ReadText(configuration);
            user.Settle();
            if (!user.FindButtons()) return;
            user.Capture(user.Host.GetHandle(), std::string("mode-") + name);
        }

        // No network here: the check ends in the connection error.
        user.Opens([&] { user.Choose(CheckForUpdates); }, "Error", "update-check", VK_RETURN);

        user.Choose(Home);
        EXPECT_EQ(Addresses.Take(kPatienceMs), "http://www.korvane.example/plugins/product.php?id=Syncor\n");
        user.Choose(AudioTutorials);
        EXPECT_EQ(Addresses.Take(kPatienceMs), "http://www.korvane.example/audiotutorials/\n");
        user.Choose(MailSupport);
        EXPECT_EQ(Addresses.Take(kPatienceMs), "mailto:support@korvane.example?subject=Syncor\n");
    });
}

/// The first click on the editor after one of its windows closed takes effect, also one that the user made while the
/// host was still busy with the click that closed the window.
TEST_P(EditorCommandsDesktop, TheFirstClickAfterAWindowClosesTakesEffect) {
    Drive([&](User& user) {
        std::string agc = user.Value("AGC");
        const auto awaitSwitch = [&](const std::string& after) {
            const std::string now = user.Await("AGC", [&](const std::string& value) { return value != agc; });
            EXPECT_NE(now, agc) << "the click on \"AGC\" after " << after << " was lost";
            agc = now;
        };
        // "No" is the right one of the question's two buttons along its bottom.
        const auto clickNo = [](const Desktop::Window& question) {
            RECT rect{};
            GetWindowRect(static_cast<HWND>(question.Handle), &rect);
            Desktop::Click(rect.right - (rect.right - rect.left) / 4, rect.bottom - 16);
        };
        const auto ask = [&] {
            return user.Opens([&] { user.Choose(ResetSizeAndStyle); }, "Question", "first-click-question", 0);
        };

        if (const Desktop::Window question = ask(); question.Handle) {
            clickNo(question);
            EXPECT_TRUE(user.WaitUntilGone(question.Handle));
        }
        user.ClickAsItStands("agc");
        awaitSwitch("the question box");
        user.Opens([&] { user.Choose(Settings); }, "Settings", "first-click-settings");
        user.ClickAsItStands("agc");
        awaitSwitch("the settings");
        user.Opens([&] { user.Click("presets"); }, "Presets", "first-click-presets");
        user.ClickAsItStands("agc");
        awaitSwitch("the presets");

        if (const Desktop::Window question = ask(); question.Handle) {
            user.WhileBusy([&] {
                clickNo(question);
                user.ClickAsItStands("agc");
            });
            EXPECT_TRUE(user.WaitUntilGone(question.Handle));
            awaitSwitch("the question box, made while the host was busy");
        }
    });
}

/// What the editor's windows make the first time they open goes with the last instance: the instance of a host that
/// opened the presets once leaves no more GDI objects behind than one that never did.
TEST_P(EditorCommandsDesktop, TheLastInstanceTakesWhatItsWindowsMadeWithIt) {
    Drive([](User&) {});
    FillDeviceContextCache();
    const SystemCounts before = CountSystemObjects();
    Drive([](User& user) { user.Opens([&] { user.Click("presets"); }, "Presets", "presets-once"); });
    FillDeviceContextCache();
    const SystemCounts after = CountSystemObjects();
    EXPECT_EQ(after.Gdi, before.Gdi);
    EXPECT_EQ(after.User, before.User);
}

/// The MIDI settings window has no owner, so a click on the editor puts the host's window over it. Its button on the
/// taskbar brings it back, and so does choosing it again from the main menu.
TEST_P(EditorCommandsDesktop, TheMIDISettingsWindowCanBeBroughtBack) {
    Drive(
        [&](User& user) {
            const Desktop::Window first =
                user.Opens([&] { user.Choose(MidiSettings); }, "MIDI settings", "midi-settings-first", 0);
            if (!first.Handle) return;
            const HWND handle = static_cast<HWND>(first.Handle);
            EXPECT_EQ(GetWindow(handle, GW_OWNER), nullptr);
            EXPECT_EQ(GetWindowLongW(handle, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0) << "no button on the taskbar";
            // The click on the editor that opens the main menu puts the host in front of the window.
            const Desktop::Window again =
                user.Opens([&] { user.Choose(MidiSettings); }, "MIDI settings", "midi-settings-again", 0);
            if (!again.Handle) return;
            EXPECT_TRUE(StandsInFront(again.Handle, user.Host.GetHandle())) << "the window stays behind the host";
            EXPECT_EQ(GetForegroundWindow(), again.Handle);
            EXPECT_EQ(GetWindowLongW(static_cast<HWND>(again.Handle), GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
            user.Close(again);
        },
        false);
}

INSTANTIATE_TEST_SUITE_P(Both, EditorCommandsDesktop, testing::Values(Format::Vst2, Format::Vst3),
                         [](const auto& info) { return info.param == Format::Vst2 ? "Vst2" : "Vst3"; });

/// The editor of the packaged library, loaded afresh for each run of the host, with the shipped data installed and no
/// program for web pages.
class EditorWindowsDesktop : public testing::TestWithParam<Format> {
protected:
    /// Runs the host once: loads the library, with the style at `factor` percent of its size, drives the editor and
    /// unloads the library.
    void RunHost(int32_t factor, const std::function<void(User&)>& use, const std::function<bool(User&)>& find = {}) {
        const std::string scale = std::to_string(factor / 100) + "." + std::to_string(factor % 100 / 10);
        fs::create_directories(Folder());
        std::ofstream(Folder() / "Style.cfg") << "<StyleConfiguration Style=\"Silver (standard sliders)\" ResizeX=\""
                                              << scale << "\" ResizeY=\"" << scale << "\"/>";
        Library library;
        ASSERT_EQ(library.Load(kPackagedLibrary), "");
        DriveEditor(library, GetParam(), use, true, find);
    }

    /// The plug-in's own folder of the user's data: its style, its windows' states, its manual.
    fs::path Folder() const { return Data.Folder / "Korvane Syncor"; }

    InstalledData Data{kPackagedData, "syncor-editor-windows-backup"};
};

/// A host that ran once at twice the size and is started again at the normal size: the settings, the MIDI settings
/// and the style window open at their normal size, not at the pixels they had at twice it, inside the work area.
TEST_P(EditorWindowsDesktop, WindowsKeptAtTwiceTheSizeComeBackAtTheNormalSize) {
    struct Shown {
        Entry Command;
        const char* Title;
        /// The entry's picture at twice the size, where the menu has more than one column; none for the first entry.
        const char* EntryPicture;
        RECT Normal{}, Large{}, Again{};
    };
    Shown windows[] = {{Settings, "Settings", nullptr},
                       {MidiSettings, "MIDI settings", "menu_midi_settings_200.bmp"},
                       {Style, "Style configuration", "menu_style_200.bmp"}};
    const auto measure = [&](int32_t factor, RECT Shown::*rect, const std::string& run) {
        // The main menu is all that the user needs, and its button has a picture at each size.
        const auto find = [&](User& user) {
            return user.FindButtons({"settings"}, factor == 100 ? std::string() : "_" + std::to_string(factor));
        };
        RunHost(
            factor,
            [&](User& user) {
                for (Shown& shown : windows) {
                    const std::string picture = "remembered-" + run + "-" + shown.Title;
                    const Desktop::Window window = user.Opens(
                        [&] {
                            if (factor == 100 || !shown.EntryPicture) {
                                return user.Choose(shown.Command, picture + "-menu");
                            }
                            user.ChooseShown(shown.EntryPicture, picture + "-menu");
                        },
                        shown.Title, picture, 0);
                    if (!window.Handle) continue;
                    shown.*rect = WindowRect(window.Handle);
                    user.Close(window);
                }
            },
            find);
    };
    // What each window looks like at the normal size with nothing remembered; then the host at twice the size, which
    // keeps the windows' states on closing them.
    measure(100, &Shown::Normal, "first-100");
    for (const auto& entry : fs::directory_iterator(Folder())) {
        if (entry.path().extension() == ".winstate") fs::remove(entry.path());
    }
    measure(200, &Shown::Large, "200");
    measure(100, &Shown::Again, "again-100");

    const RECT work = WorkArea();
    for (const Shown& shown : windows) {
        SCOPED_TRACE(std::string(shown.Title) + ": " + std::to_string(shown.Normal.right - shown.Normal.left) + "x" +
                     std::to_string(shown.Normal.bottom - shown.Normal.top) + " at first, " +
                     std::to_string(shown.Again.right - shown.Again.left) + "x" +
                     std::to_string(shown.Again.bottom - shown.Again.top) + " again");
        const auto width = [](const RECT& rect) { return rect.right - rect.left; };
        const auto height = [](const RECT& rect) { return rect.bottom - rect.top; };
        // The factor took effect.
        EXPECT_GT(width(shown.Large), width(shown.Normal) * 5 / 4);
        // Text measured at one size is not quite half as wide as at twice it.
        EXPECT_NEAR(width(shown.Again), width(shown.Normal), width(shown.Normal) / 25 + 4);
        EXPECT_NEAR(height(shown.Again), height(shown.Normal), height(shown.Normal) / 25 + 4);
        EXPECT_TRUE(shown.Again.left >= work.left && shown.Again.top >= work.top && shown.Again.right <= work.right &&
                    shown.Again.bottom <= work.bottom)
            << shown.Again.left << ", " << shown.Again.top << " to " << shown.Again.right << ", " << shown.Again.bottom;
    }
}

/// "View in web browser" where no program opens web pages: a box says where the manual lies. The manual names the
/// caption's buttons, "Bypass" among them, and links no style sheet that is not there.
TEST_P(EditorWindowsDesktop, AManualThatNoProgramOpensIsPointedOut) {
    // The host's manual takes in the include files at the root of the drive, where other tests put theirs.
    const SharedPlaceLock driveRoot("DriveRoot");
    RunHost(100, [&](User& user) {
        const Desktop::Window help = user.Opens([&] { user.Click("help"); }, "Information", "manual-help", 0);
        if (!help.Handle) return;
        const auto browser = Desktop::Find(help.Handle, (kButtons / "view_in_browser.bmp").string());
        ASSERT_TRUE(browser) << "no \"View in web browser\"";
        const Desktop::Window box = user.Opens([&] { Desktop::Click(browser->first, browser->second); }, "Information",
                                               "manual-not-opened", VK_RETURN);
        EXPECT_NE(box.Handle, help.Handle);
        EXPECT_FALSE(IsWindowVisible(static_cast<HWND>(help.Handle)));
    });
    const std::string page = ReadText(Folder() / "Documentations" / "Syncor_documentation.htm");
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("Bypass button</h3>"), std::string::npos);
    EXPECT_EQ(page.find("styles.css"), std::string::npos);
}

/// The windows that follow the size factor or open from the help, at the normal size and at twice it, each inside the
/// work area, with their pictures in "pictures/editor" for a person to look at. At twice the size on a small screen the
/// box that points to the manual is not cut to the screen, and its message names the page as Windows writes it.
TEST_P(EditorWindowsDesktop, TheChangedWindowsFitAtEachSize) {
    const RECT work = WorkArea();
    const auto expectInside = [&](const Desktop::Window& window, const std::string& name) {
        if (!window.Handle) return;
        const RECT rect = WindowRect(window.Handle);
        EXPECT_TRUE(rect.left >= work.left && rect.top >= work.top && rect.right <= work.right &&
                    rect.bottom <= work.bottom)
            << name << ": " << rect.left << ", " << rect.top << " to " << rect.right << ", " << rect.bottom;
    };
    for (const int32_t factor : {100, 200}) {
        const std::string suffix = factor == 100 ? "" : "_200";
        const auto picture = [&](const char* what) { return "walk-" + std::to_string(factor) + "-" + what; };
        const auto button = [&](const char* name) { return (kButtons / (name + suffix + ".bmp")).string(); };
        // Opens a window and checks that it lies inside the work area, leaving it open.
        const auto opens = [&](User& user, const std::function<void()>& action, const char* title, const char* name) {
            const Desktop::Window window = user.Opens(action, title, picture(name), 0);
            expectInside(window, name);
            return window;
        };

        // The main menu's windows; at twice the size the menu has more than one column.
        const auto mainMenuWindows = [&](User& user) {
            for (const auto& [entry, shown, title, name] :
                 {std::tuple(Settings, "", "Settings", "settings"),
                  std::tuple(MidiSettings, "menu_midi_settings_200.bmp", "MIDI settings", "midi-settings"),
                  std::tuple(Style, "menu_style_200.bmp", "Style configuration", "style")}) {
                const auto choose = [&] {
                    if (factor == 100 || !*shown) return user.Choose(entry, picture("menu"));
                    user.ChooseShown(shown, picture("menu"));
                };
                if (const Desktop::Window window = opens(user, choose, title, name); window.Handle) user.Close(window);
            }
        };

        // The box that points to the manual which no program opens.
        const auto manual = [&](User& user) {
            const SharedPlaceLock driveRoot("DriveRoot");
            const Desktop::Window help = opens(
                user, [&] { user.Click("help"); }, "Information", "help");
            if (!help.Handle) return;
            const auto browser = Desktop::Find(help.Handle, button("view_in_browser"));
            EXPECT_TRUE(browser) << "no \"View in web browser\"";
            if (!browser) return user.Close(help);
            const Desktop::Window box = opens(
                user, [&] { Desktop::Click(browser->first, browser->second); }, "Information", "manual-not-opened");
            if (!box.Handle) return;
            const RECT rect = WindowRect(box.Handle);
            EXPECT_LT(rect.right - rect.left, work.right - work.left) << "cut to the screen";
            const std::string message = Desktop::CopyText(box.Handle);
            EXPECT_NE(message.find("\\Documentations\\Syncor_documentation.htm"), std::string::npos) << message;
            user.Close(box, VK_RETURN);
        };

        // The first Export of the presets. At twice the size the presets' window is larger than the screen, and the
        // wheel over its vertical bar scrolls down to the folders' buttons.
        const auto firstExport = [&](User& user) {
            const Desktop::Window presets =
                user.Opens([&] { user.Click("presets"); }, "Presets", picture("presets"), 0);
            if (!presets.Handle) return;
            if (factor != 100) {
                const RECT rect = WindowRect(presets.Handle);
                Desktop::Activate(presets.Handle);
                Desktop::Wheel(rect.right - 14, (rect.top + rect.bottom) / 2, 20);
            }
            const auto exporting = AwaitShown([&] { return Desktop::Find(presets.Handle, button("export")); });
            EXPECT_TRUE(exporting) << "no \"Export\"";
            if (exporting) {
                user.Capture(presets.Handle, picture("presets-at-export"));
                const Desktop::Window dialog = opens(
                    user, [&] { Desktop::Click(exporting->first, exporting->second); }, "*", "export");
                if (dialog.Handle) user.Close(dialog);
            }
            user.Close(presets);
        };

        // The coherence meters' help: F1 with the pointer over the bar under "C". At twice the size the editor is
        // larger than the screen, and the wheel over its vertical bar scrolls down to the meters.
        const auto metersHelp = [&](User& user) {
            if (factor != 100) {
                RECT client{};
                GetClientRect(static_cast<HWND>(user.Host.GetHandle()), &client);
                Desktop::Activate(user.Host.GetHandle());
                user.Host.Wheel(client.right - 4, client.bottom / 2, 20);
            }
            const auto label = AwaitShown([&] { return user.Host.Find(button("meter_c")); });
            EXPECT_TRUE(label) << "no meter \"C\"";
            if (!label) return;
            user.Capture(user.Host.GetHandle(), picture("editor-at-meters"));
            const auto pressF1 = [&] {
                Desktop::Activate(user.Host.GetHandle());
                const auto [x, y] = user.Host.ToScreen(label->first, label->second + factor * 3 / 5);
                SetCursorPos(x, y);
                Sleep(300);
                Desktop::PressKey(VK_F1);
            };
            if (const Desktop::Window help = opens(user, pressF1, "Information", "meters-help"); help.Handle) {
                user.Close(help);
            }
        };

        RunHost(
            factor,
            [&](User& user) {
                user.Capture(user.Host.GetHandle(), picture("editor"));
                mainMenuWindows(user);
                manual(user);
                firstExport(user);
                metersHelp(user);
            },
            [&](User& user) {
                return user.FindButtons({"settings", "help", "presets"}, suffix);
            });
    }
}

INSTANTIATE_TEST_SUITE_P(Both, EditorWindowsDesktop, testing::Values(Format::Vst2, Format::Vst3),
                         [](const auto& info) { return info.param == Format::Vst2 ? "Vst2" : "Vst3"; });

}  // namespace
