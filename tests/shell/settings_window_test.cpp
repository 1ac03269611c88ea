/*
 * Drives the plug-in's settings window, surround window and channel mode menu through their real
 * controls, and checks what reaches the plug-in, the configuration and the header bar's button.
 * The fixture opens an editor on a fresh plug-in; tests then click a box, let the posted events
 * run and read the result back. A modal dialog blocks the click that opens it, so the step that
 * answers it is scripted before the click. Tests share process-wide state, namely the stored
 * configuration and the tablet mode flag, which teardown puts back. The last two fixtures take
 * pictures in each style and check the layout on small screens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_base.h"
#include "core/weak_ptr.h"
#include "dialogs/message_dialog_window.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/caption_button.h"
#include "gui_core/content_data.h"
#include "gui_core/control_content.h"
#include "gui_core/panel.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "io/web_form.h"
#include "io/xml_item.h"
#include "plugin/effect/store_request.h"
#include "shell/channel_mode_menu.h"
#include "shell/header_bar.h"
#include "shell/main_menu.h"
#include "shell/settings_window.h"
#include "shell/style_configuration.h"
#include "shell/surround_settings_window.h"
#include "support/core/geometry_printers.h"
#include "support/core/printers.h"
#include "support/gui_controls/controls/frame_fit.h"
#include "support/io/loopback_server.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

namespace {

// Base of the tests that click. Open() has to come first, since the helpers reach the window and
// the button through Editor.
class SettingsWindow : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        RWindows::TabletMode = false;
    }
    void TearDown() override {
        // The plug-in goes while the base fixture still stands. For a test that has already
        // destroyed it, the reset does nothing.
        Plugin.reset();
        RWindows::TabletMode = false;
        // Under Wine the configuration outlives the test, and other tests' hosts read it.
        RPluginConfiguration::SetSurround(false);
        EditorTest::TearDown();
    }

    /// The editor of a new plug-in, with the configuration saying whether surround is activated.
    RCustomEditor& Open(bool surround = false) {
        // The configuration is written before the plug-in is made, so that both agree on surround
        // from the start. The assignment below destroys an earlier plug-in after the new one
        // exists; a test that opens twice resets Plugin in between.
        RPluginConfiguration::SetSurround(surround);
        Plugin = MakeTestPlugin(surround);
        Editor = OpenEditor(*Plugin);
        if (!Editor) throw std::runtime_error("no editor");
        return *Editor;
    }

    // Opening again destroys the window returned before, so a reference from an earlier call must
    // not be used afterwards. A window of another type ends the test with std::bad_cast.
    RSettingsWindow& OpenSettings() {
        RSettingsWindow::Open(*Editor);
        return dynamic_cast<RSettingsWindow&>(*Editor->GetSettingsWindow());
    }

    // Runs the queue several times, because handling one event may post another: a click's
    // notification can itself lead to further events.
    static void RunPostedEvents() {
        for (int32_t round = 0; round < 4; ++round) RExecuteQueuedEvents();
    }

    /// Clicks the box and lets its notification arrive.
    static void Click(RCheckBox& box) {
        box.Toggle();
        RunPostedEvents();
    }

    // Loads the configuration anew on each call, so it tells what was stored and not what a box
    // shows. The default "(none)" keeps a missing attribute apart from a stored "0".
    static RString ConfigurationValue(const char* key) {
        RXmlItem configuration;
        RPluginConfiguration::LoadConfiguration(configuration);
        return configuration.GetAttribute(RString(key), "(none)"_s);
    }

    RString ButtonCaption() const { return Editor->GetHeaderBar()->GetChannelModeButton()->Content->GetText(); }

    /// Which of the group's boxes are on.
    static std::vector<int32_t> CheckedPositions(const RCheckBoxGroup& group) {
        std::vector<int32_t> on;
        for (size_t i = 0; i < group.Members.size(); ++i) {
            if (group.Members[i]->GetState() == RCheckBoxState::On) on.push_back(static_cast<int32_t>(i));
        }
        return on;
    }

    /// A script step that ends the innermost dialog with Escape, after checking who owns it.
    void CloseDialogOwnedBy(const RControl* owner, bool* seen) {
        // The step runs later, inside the dialog's modal loop, so this has to be called before the
        // click that opens the dialog, and `seen` must live until then. A failed ASSERT leaves
        // just the step: `seen` stays false, and the caller's own check fails as well.
        System->Script([this, owner, seen] {
            RControl* dialog = Editor->GetBlockingWindow();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetWindowState().GetOwner(), owner);
            *seen = true;
            // Ending the modal loop lets the click that opened the dialog return to the test.
            dialog->EndModal(RModalValue::Cancel);
        });
    }

    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin;
    // Not owned. Closing the host's frame and opening it again gives the same editor, but it must
    // not be used once Plugin is reset.
    RCustomEditor* Editor = nullptr;
};

// Both values are put straight into the plug-in before the window opens, so the boxes have to take
// them from there. 256 belongs to level 1 in the row 2048, 256, 32, 8, 1.
TEST_F(SettingsWindow, ShowsTheCurrentValuesOverTheEditor) {
    Open();
    Plugin->ChannelModeSetting = RChannelMode::Stereo;
    Plugin->MaxLFOBlockSize = 256;
    RSettingsWindow& window = OpenSettings();
    EXPECT_TRUE(window.IsShown());
    EXPECT_EQ(window.GetWindowState().GetOwner(), Editor);
    EXPECT_EQ(window.GetText(), "Settings"_s);
    EXPECT_EQ(window.GetId(), "Settings"_s);
    EXPECT_FALSE(window.HasFlag(RControlFlag::SaveSubControlState));
    for (const char* id : {"general", "Channel", "Modulator", "enableonlinepresetexchange", "onlinepresetexchangenow",
                           "showconfirmations", "TabletMode", "SurroundActivated"}) {
        EXPECT_NE(window.FindControl(RString(id)), nullptr) << id;
    }

    EXPECT_EQ(window.GetOnlineExchangeBox().GetState(), RCheckBoxState::Off);
    EXPECT_EQ(window.GetConfirmationsBox().GetState(), RCheckBoxState::On) << "confirmations are on by default";
    EXPECT_EQ(window.GetTabletModeBox().GetState(), RCheckBoxState::Off);
    EXPECT_EQ(window.GetSurroundBox().GetState(), RCheckBoxState::Off);
    EXPECT_EQ(window.GetChannelModeBox(RChannelMode::Stereo).GetState(), RCheckBoxState::On);
    EXPECT_EQ(window.GetProtectionBox(1).GetState(), RCheckBoxState::On) << "256 samples are the normal protection";
    EXPECT_TRUE(window.GetChannelModeBox(RChannelMode::Stereo).GetShownContent()->GetSTML() != nullptr) << "rich text";

    // Without surround the surround mode cannot be chosen, and its channels not be set.
    EXPECT_FALSE(window.GetChannelModeBox(RChannelMode::Surround).IsEnabled());
    EXPECT_TRUE(window.GetChannelModeBox(RChannelMode::Mono).IsEnabled());
    // Without surround there is no button at all, rather than a disabled one, so callers of this
    // getter must expect null.
    EXPECT_EQ(window.GetSurroundSettingsButton(), nullptr);
    EXPECT_EQ(window.FindControl("SurroundSettings"_s), nullptr);
}

// 100 lies between level 1 with 256 and level 2 with 32. The window must neither round it to a
// neighbour nor fall back to a default, and a click must still work from this state without a
// checked box: level 4 sets 1.
TEST_F(SettingsWindow, ABlockSizeOfNoLevelChecksNone) {
    Open();
    Plugin->ChannelModeSetting = RChannelMode::LeftRight;
    Plugin->MaxLFOBlockSize = 100;
    RSettingsWindow& window = OpenSettings();
    const std::vector<int32_t> none;
    std::vector<int32_t> checked;
    for (int32_t level = 0; level < RSettingsWindow::kProtectionLevelCount; ++level) {
        if (window.GetProtectionBox(level).GetState() == RCheckBoxState::On) checked.push_back(level);
    }
    EXPECT_EQ(checked, none);
    Click(window.GetProtectionBox(4));
    EXPECT_EQ(Plugin->MaxLFOBlockSize, 1);
}

// The order visits each level once, jumping up and down, and ends with level 2 twice. The second
// click toggles a box that is already on, which must stay on, as one of a group.
TEST_F(SettingsWindow, EachLevelSetsItsBlockSizeAndUnchecksTheOthers) {
    Open();
    RSettingsWindow& window = OpenSettings();
    const std::vector<int32_t> sizes{2048, 256, 32, 8, 1};
    for (int32_t level : {4, 0, 3, 1, 2, 2}) {
        Click(window.GetProtectionBox(level));
        EXPECT_EQ(Plugin->MaxLFOBlockSize, sizes[level]);
        for (int32_t other = 0; other < RSettingsWindow::kProtectionLevelCount; ++other) {
            EXPECT_EQ(window.GetProtectionBox(other).GetState() == RCheckBoxState::On, other == level)
                << "after " << level << ", box " << other;
        }
    }
    RXmlItem state;
    Click(window.GetProtectionBox(3));
    // Saves into an XML item as a host would. Level 3 stands for 8 samples, so the attribute's
    // text is "8".
    Plugin->Store(RStoreRequest::Save(state));
    EXPECT_EQ(state.GetAttribute("MaxLFOBlockSize"_s), "8"_s) << "saved with the project";
}

// Each switch is clicked twice, which checks both directions and leaves the stored values as they
// were by default.
TEST_F(SettingsWindow, TheGeneralSwitchesGoToTheConfigurationAtOnce) {
    Open();
    RSettingsWindow& window = OpenSettings();

    Click(window.GetOnlineExchangeBox());
    EXPECT_EQ(ConfigurationValue("OnlinePresetExchange"), "1"_s);
    EXPECT_TRUE(Plugin->PresetManager.ExchangeURL.EndsWith("/ronlinepresetexchange.php"_s));
    Click(window.GetOnlineExchangeBox());
    EXPECT_EQ(ConfigurationValue("OnlinePresetExchange"), "0"_s);
    // Switching off empties the address as well. An empty ExchangeURL is how the tests recognise
    // that the exchange is off.
    EXPECT_TRUE(Plugin->PresetManager.ExchangeURL.IsEmpty());

    Click(window.GetConfirmationsBox());
    EXPECT_FALSE(RPluginConfiguration::GetConfirmationEnabled());
    Click(window.GetConfirmationsBox());
    EXPECT_TRUE(RPluginConfiguration::GetConfirmationEnabled());

    Click(window.GetTabletModeBox());
    EXPECT_TRUE(RWindows::TabletMode) << "for the whole process, at once";
    EXPECT_EQ(RPluginConfiguration::GetTabletMode(), std::optional<bool>(true));
    Click(window.GetTabletModeBox());
    EXPECT_FALSE(RWindows::TabletMode);
    // An optional holding false differs from an empty one, so switching off has to store a value
    // and not just remove the setting.
    EXPECT_EQ(RPluginConfiguration::GetTabletMode(), std::optional<bool>(false));
}

// The running plug-in keeps its two channels and is not prepared again; the count taken before the
// click proves it. The notice is answered by the step set up beforehand, since the click does not
// return while the notice is open.
TEST_F(SettingsWindow, ActivatingSurroundOnlyStoresItAndTellsToRestartOverTheWindow) {
    Open();
    RSettingsWindow& window = OpenSettings();
    const int32_t prepares = GetTestEffect(*Plugin).Prepares;
    bool noticed = false;
    CloseDialogOwnedBy(&window, &noticed);
    Click(window.GetSurroundBox());
    EXPECT_TRUE(noticed) << "the notice blocks the settings window, so that it cannot be closed meanwhile";
    EXPECT_TRUE(RPluginConfiguration::GetSurround());
    EXPECT_EQ(Plugin->ChannelsPerGroup, 2) << "only a new instance has eight channels";
    EXPECT_EQ(GetTestEffect(*Plugin).Prepares, prepares);
    EXPECT_EQ(window.GetSurroundSettingsButton(), nullptr) << "nothing else changes in the window";
}

TEST_F(SettingsWindow, ASwitchThatCannotBeStoredReturnsAndSaysWhy) {
    Open();
    RSettingsWindow& window = OpenSettings();
    // A folder in the file's place keeps the configuration from being written.
    const RString file = RPluginConfiguration::GetConfigurationFileName();
    // The folder takes the very name of the file, so an existing file has to go first.
    if (RFile::Exists(file)) RFile::Delete(file);
    RFile::CreatePath(file);
    bool shown = false;
    CloseDialogOwnedBy(&window, &shown);
    Click(window.GetConfirmationsBox());
    EXPECT_TRUE(shown);
    // The click had turned the box off. As storing failed, it is set back to on, the value still
    // in force.
    EXPECT_EQ(window.GetConfirmationsBox().GetState(), RCheckBoxState::On) << "the box shows what is kept";

    CloseDialogOwnedBy(&window, &shown);
    // Clearing the flag after scripting the step is in time, because the step runs during the next
    // click. Without this line the true left from the first half would hide a notice that failed
    // to appear.
    shown = false;
    Click(window.GetTabletModeBox());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(RWindows::TabletMode);
    // The folder has to go before teardown, which writes the surround setting to the same file.
    RFile::RemoveFolder(file);
}

// A click on a mode must reach three places: the plug-in's setting, its prepared processing and
// the header bar's caption. The loop then checks that exactly one box of the group is on.
TEST_F(SettingsWindow, AChannelModeChangesProcessingAndTheButton) {
    Open();
    RSettingsWindow& window = OpenSettings();
    EXPECT_EQ(ButtonCaption(), "L+R"_s);
    Click(window.GetChannelModeBox(RChannelMode::Mono));
    EXPECT_EQ(Plugin->ChannelModeSetting, RChannelMode::Mono);
    EXPECT_TRUE(Plugin->IsMidSide()) << "processing is prepared for the new mode";
    EXPECT_EQ(ButtonCaption(), "M"_s);
    for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
        const auto shown = window.GetChannelModeBox(static_cast<RChannelMode>(mode)).GetState();
        EXPECT_EQ(shown == RCheckBoxState::On, mode == static_cast<int32_t>(RChannelMode::Mono)) << mode;
    }

    // Clicking the current mode keeps it checked, and still prepares processing anew.
    const int32_t prepares = GetTestEffect(*Plugin).Prepares;
    Click(window.GetChannelModeBox(RChannelMode::Mono));
    EXPECT_EQ(window.GetChannelModeBox(RChannelMode::Mono).GetState(), RCheckBoxState::On);
    EXPECT_GT(GetTestEffect(*Plugin).Prepares, prepares);

    RXmlItem state;
    Plugin->Store(RStoreRequest::Save(state));
    EXPECT_EQ(state.GetAttribute("ChannelMode"_s), "Mono"_s) << "stored by the enumeration's own name";
}

TEST_F(SettingsWindow, ReopeningReplacesTheWindowAndClosingUpdatesTheButton) {
    Open();
    RSettingsWindow& first = OpenSettings();
    // A weak pointer turns false once its control is destroyed, which lets the test ask about the
    // first window without touching it. `first` itself dangles after the next opening.
    const RWeakPtr<RControl> gone(&first);
    RSettingsWindow& second = OpenSettings();
    EXPECT_FALSE(gone) << "one settings window at a time";
    EXPECT_TRUE(second.IsShown());

    // A mode chosen behind the window's back shows on the button once the window closes.
    Plugin->ChannelModeSetting = RChannelMode::Right;
    second.CloseTree();
    EXPECT_EQ(ButtonCaption(), "R"_s);
    EXPECT_EQ(Editor->GetSettingsWindow(), &second) << "a closed window is kept until the next opening";
}

TEST_F(SettingsWindow, WithSurroundTheChannelsAreSetInAModalWindow) {
    Open(true);
    ASSERT_EQ(Plugin->ChannelsPerGroup, 8);
    // Starting with all eight channels on makes the expected flags follow from the clicks alone:
    // "11111111" with positions 1 and 6 switched off gives "10111101".
    for (auto& enabled : Plugin->SurroundChannelsEnable) enabled = true;
    RSettingsWindow& window = OpenSettings();
    EXPECT_TRUE(window.GetChannelModeBox(RChannelMode::Surround).IsEnabled());
    ASSERT_NE(window.GetSurroundSettingsButton(), nullptr);

    const int32_t prepares = GetTestEffect(*Plugin).Prepares;
    bool shown = false;
    // Runs while the surround window is modal, and clicks in there. The window is then cancelled,
    // yet both changes stay, because a box acts at the click and not when the window closes.
    System->Script([&] {
        auto* surround = dynamic_cast<RSurroundSettingsWindow*>(Editor->GetBlockingWindow());
        ASSERT_NE(surround, nullptr);
        shown = true;
        EXPECT_EQ(surround->GetWindowState().GetOwner(), &window);
        EXPECT_EQ(surround->GetText(), "Surround settings"_s);

        for (int32_t channel : {1, 6}) Click(surround->GetChannelBox(channel));
        surround->EndModal(RModalValue::Cancel);
    });
    window.GetSurroundSettingsButton()->Press({});
    RunPostedEvents();
    EXPECT_TRUE(shown);
    std::string flags;
    for (const auto& enabled : Plugin->SurroundChannelsEnable) flags += enabled ? '1' : '0';
    EXPECT_EQ(flags, "10111101") << "the modal window's result does not matter";
    // Two boxes were clicked, hence exactly two preparations; opening and closing the window must
    // add none.
    EXPECT_EQ(GetTestEffect(*Plugin).Prepares, prepares + 2) << "each click prepares processing anew";
}

// The window was built with every box on, and channel 5 is then switched off behind it. A click on
// box 0 must give "01111011"; if the window wrote back all its boxes, channel 5 would return and
// the flags would be "01111111".
TEST_F(SettingsWindow, ASurroundBoxChangesOnlyItsOwnChannel) {
    Open(true);
    for (auto& enabled : Plugin->SurroundChannelsEnable) enabled = true;
    const RWindowPtr<RSurroundSettingsWindow> window = MakeWindow<RSurroundSettingsWindow>(*Plugin);
    // What a state that the host loads while the window is open changes.
    Plugin->SurroundChannelsEnable[5] = false;
    Click(window->GetChannelBox(0));
    std::string flags;
    for (const auto& enabled : Plugin->SurroundChannelsEnable) flags += enabled ? '1' : '0';
    EXPECT_EQ(flags, "01111011");
}

TEST_F(SettingsWindow, AChannelUncheckedInSurroundPassesByTheEffect) {
    Open(true);
    for (auto& enabled : Plugin->SurroundChannelsEnable) enabled = true;
    // A parameter value of 0.25 gives half the gain, so an input of 1.0 leaves the effect as 0.5.
    // Channel 2, switched off below, keeps 1.0, which tells the two paths apart.
    Plugin->SetParameter(TestEffect::kGain, 0.25);
    ApplyChannelMode(*Editor, RChannelMode::Surround);
    const RWindowPtr<RSurroundSettingsWindow> window = MakeWindow<RSurroundSettingsWindow>(*Plugin);
    Click(window->GetChannelBox(2));
    TestChannels inputs(1, kGroupStride, 64, 1.0f);
    TestChannels outputs(1, kGroupStride, 64);
    // Four blocks of 64 samples run, and just the very last sample is compared, so a transition
    // during the earlier ones does not disturb the result.
    for (int32_t block = 0; block < 4; ++block) Plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 64, true);
    for (int32_t channel = 0; channel < kGroupStride; ++channel) {
        EXPECT_NEAR(outputs.Get(0, channel)[63], channel == 2 ? 1.0f : 0.5f, 1e-4) << channel;
    }
}

TEST_F(SettingsWindow, TheSurroundTableHasFiveCellsInEachRow) {
    Open(true);
    const RWindowPtr<RSurroundSettingsWindow> window = MakeWindow<RSurroundSettingsWindow>(*Plugin);
    EXPECT_EQ(window->GetId(), "SurroundSettings"_s);
    window->Show();
    // A cell's id is the layout without its dot followed by the channel counted from one: "514" is
    // channel 4 of 5.1, "617" channel 7 of 6.1. Headings use the layout's plain name.
    const std::vector<std::pair<const char*, const char*>> cells{
        {"Number", "Channel"}, {"5.1", "5.1"},      {"6.1", "6.1"},    {"7.1", "7.1"},
        {"index1", "1"},       {"514", "LFe"},      {"616", "R surr"}, {"617", "C surround"},
        {"717", "L center"},   {"718", "R center"}, {"index8", "8"}};
    for (const auto& [id, text] : cells) {
        const auto* cell = dynamic_cast<const RControlContent*>(window->FindControl(RString(id)));
        ASSERT_NE(cell, nullptr) << id;
        EXPECT_EQ(cell->GetShownContent()->GetText().ToUtf8(), text) << id;
    }
    // 5.1 ends at channel 6 and 6.1 at channel 7, so these three cells have no named control.
    for (const char* missing : {"517", "518", "618"}) EXPECT_EQ(window->FindControl(RString(missing)), nullptr);
    const RControl& checkOne = window->GetChannelBox(0);
    // Boxes count from zero and ids from one, so box 6 belongs to the row of "index7". That row
    // lacks its 5.1 cell, which makes it the one to show whether columns stay aligned.
    const RControl& checkSeven = window->GetChannelBox(6);
    const RControl& numberSeven = *window->FindControl("index7"_s);
    const RControl& lastName = *window->FindControl("717"_s);
    EXPECT_LT(checkSeven.GetPosition().X, numberSeven.GetPosition().X);
    EXPECT_EQ(checkOne.GetPosition().X, checkSeven.GetPosition().X) << "the empty cells keep the columns";
    EXPECT_GT(lastName.GetPosition().X, window->FindControl("617"_s)->GetPosition().X);
}

// The plug-in is destroyed from inside the modal loop that the button's press is still waiting in.
// The press must return without touching the controls that went, and the test must not use
// `window` after it.
TEST_F(SettingsWindow, GoingWithThePluginWhileADialogIsOpenIsClean) {
    Open(true);
    RSettingsWindow& window = OpenSettings();
    System->Script([&] {
        ASSERT_NE(dynamic_cast<RSurroundSettingsWindow*>(Editor->GetBlockingWindow()), nullptr);
        Plugin.reset();
    });
    window.GetSurroundSettingsButton()->Press({});
    RunPostedEvents();
    EXPECT_EQ(Plugin, nullptr);
}

// The settings window that owns the notice is replaced while the notice is open. The step does not
// end the notice itself, so the click relies on the replacement to do so. `window` is gone
// afterwards, hence the weak pointer.
TEST_F(SettingsWindow, ReopeningWhileTheRestartNoticeIsOpenIsClean) {
    Open();
    RSettingsWindow& window = OpenSettings();
    const RWeakPtr<RControl> first(&window);
    System->Script([&] {
        ASSERT_NE(Editor->GetBlockingWindow(), nullptr);
        RSettingsWindow::Open(*Editor);
    });
    Click(window.GetSurroundBox());
    EXPECT_FALSE(first);
    EXPECT_NE(Editor->GetSettingsWindow(), nullptr);
    // Surround was stored before the notice appeared, so losing the window does not lose the
    // setting.
    EXPECT_TRUE(RPluginConfiguration::GetSurround());
}

// The menu's command has to lead to the same window as a direct opening; it takes the command as a
// plain 64-bit number.
TEST_F(SettingsWindow, TheMainMenusCommandOpensIt) {
    Open();
    RMainMenu::RunCommand(*Editor, static_cast<int64_t>(RMainMenu::Command::Settings));
    auto* window = dynamic_cast<RSettingsWindow*>(Editor->GetSettingsWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
}

/// "Exchange now!" against a stand-in service.
class ExchangeNow : public SettingsWindow {
protected:
    // The substituted host applies beyond a single test, so it is removed first, before the
    // plug-in and the editor go.
    void TearDown() override {
        RWebForm::SubstituteHost({});
        SettingsWindow::TearDown();
    }

    // The length counts the body's bytes, and the blank line ends the header. An empty body gives
    // a valid reply with length 0.
    static std::string Reply(const std::string& body) {
        return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    /// Presses the button while the service gives `replies`, and returns the message shown and who owned its box.
    std::pair<std::string, const RControl*> Press(std::vector<LoopbackServer::Reply> replies) {
        // The server lives until this function returns, so the whole exchange, including the
        // message box, has to finish within it.
        LoopbackServer server(std::move(replies));
        RWebForm::SubstituteHost(RString(server.GetHost()));
        RSettingsWindow& window = *Window;
        std::pair<std::string, const RControl*> shown;
        System->Script([&] {
            RControl* box = nullptr;
            // Looks through all top-level windows for a message box that is open as a dialog, so
            // the box is found whoever owns it. The owner is returned for the test to compare.
            for (RControl* top : RWindows::Get().GetTopWindows()) {
                if (dynamic_cast<RMessageDialogWindow*>(top) && top->GetWindowState().IsOpenAsDialog()) box = top;
            }
            ASSERT_NE(box, nullptr);
            shown.second = box->GetWindowState().GetOwner();
            const auto* info = dynamic_cast<const RControlContent*>(box->FindControl("Info"));
            ASSERT_NE(info, nullptr);
            shown.first = info->GetShownContent()->GetText().ToUtf8();
            box->EndModal(RModalValue::Cancel);
        });
        dynamic_cast<RButton&>(*window.FindControl("onlinepresetexchangenow"_s)).Press({});
        // The events run before `shown` is returned, because the step fills it by reference. If no
        // box appears, the text stays empty and the owner null.
        RunPostedEvents();
        return shown;
    }

    // Has to be set before Press(), which finds the button in this window.
    RSettingsWindow* Window = nullptr;
};

// The exchange stays off throughout, yet the button must still ask the service. The three replies
// cover nothing new, two presets added, and a failure.
TEST_F(ExchangeNow, TellsWhatCameInAlsoWhileTheExchangeIsOff) {
    Open();
    Window = &OpenSettings();
    ASSERT_TRUE(Plugin->PresetManager.ExchangeURL.IsEmpty());
    const auto none = Press({{Reply("<any><preset name=\"Old\" ExchangeIndex=\"-5\"/></any>")}});
    EXPECT_EQ(none.first,
              "There are no new presets available. Note that presets are managed by our administrators and this is "
              "done usually once a week.");
    EXPECT_EQ(none.second, Window);

    const auto added = Press({{Reply(R"(<any><preset name="Wide" ExchangeIndex="4"/><preset name="Tight"
        ExchangeIndex="5"/></any>)")}});
    EXPECT_EQ(added.first, "2 presets have been added.");

    // The status is 200, but an empty body holds no preset list, so it counts as a failed access
    // and not as "no new presets".
    const auto failed = Press({{Reply("")}});
    EXPECT_EQ(failed.first, "Could not access the preset exchange server.");
    EXPECT_EQ(failed.second, Window);
}

class ChannelModeMenu : public SettingsWindow {
protected:
    // Showing the menu again destroys the earlier one, so a reference is good until the next call.
    RMenu& ShowMenu() {
        Editor->GetHeaderBar()->ShowChannelModeMenu();
        RMenu* menu = Editor->GetHeaderBar()->GetChannelModeMenu();
        if (!menu) throw std::runtime_error("no menu");
        return *menu;
    }

    // Makes the entry current and then chooses it, as a user would. For a disabled entry the
    // choice must have no effect.
    static void Choose(RMenu& menu, int32_t index) {
        menu.SetCurrentItem(index, false);
        menu.ChooseCurrentItem();
        RunPostedEvents();
    }
};

TEST_F(ChannelModeMenu, OffersEveryModeWithSurroundOnlyWhereActivated) {
    Open();
    RMenu& menu = ShowMenu();
    EXPECT_EQ(menu.GetId(), "ChannelModeMenu"_s);
    EXPECT_TRUE(menu.IsShown());
    ASSERT_EQ(menu.GetItems().GetCount(), kChannelModeCount);
    for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
        // An entry's value equals its position and the mode's number, which is why tests can pass
        // a mode as the index. Surround is the last mode, so it sits at kChannelModeCount - 1.
        EXPECT_EQ(menu.GetItem(mode)->GetValue(), mode);
        EXPECT_EQ(menu.GetItem(mode)->IsEnabled(), mode != kChannelModeCount - 1) << mode;
    }
    EXPECT_EQ(GetChannelModeCaption(RChannelMode::MonoStereo),
              "<p><b>Mid + Side</b><p>Processes mono & stereo contents separately."_s);

    Choose(menu, static_cast<int32_t>(RChannelMode::Surround));
    EXPECT_EQ(Plugin->ChannelModeSetting, RChannelMode::LeftRight) << "a disabled entry cannot be chosen";
    // The first plug-in goes before the second is made, so that the two do not exist side by side.
    // `menu` must not be used from here on.
    Plugin.reset();

    Open(true);
    RMenu& surround = ShowMenu();
    EXPECT_TRUE(surround.GetItem(kChannelModeCount - 1)->IsEnabled());
    Choose(surround, kChannelModeCount - 1);
    EXPECT_EQ(Plugin->ChannelModeSetting, RChannelMode::Surround);
    EXPECT_EQ(ButtonCaption(), "7.1"_s);
}

TEST_F(ChannelModeMenu, ChoosingAppliesTheModeAndClosingWithoutChangesNothing) {
    Open();
    const RWeakPtr<RControl> first(&ShowMenu());
    RMenu& menu = ShowMenu();
    EXPECT_FALSE(first) << "the earlier menu goes";

    // Not const, since it is taken again further down. Cancelling must leave it unchanged, so the
    // later comparison sees just the choice that follows.
    int32_t prepares = GetTestEffect(*Plugin).Prepares;
    menu.Cancel();
    RunPostedEvents();
    EXPECT_EQ(Plugin->ChannelModeSetting, RChannelMode::LeftRight);
    EXPECT_EQ(GetTestEffect(*Plugin).Prepares, prepares);
    EXPECT_EQ(ButtonCaption(), "L+R"_s);

    Choose(ShowMenu(), static_cast<int32_t>(RChannelMode::LeftRightNegative));
    EXPECT_EQ(Plugin->ChannelModeSetting, RChannelMode::LeftRightNegative);
    EXPECT_EQ(ButtonCaption(), "L+R-"_s);
    EXPECT_GT(GetTestEffect(*Plugin).Prepares, prepares);

    // The same mode again prepares processing anew; a caption equal but for case stays.
    RCaptionButton& button = *Editor->GetHeaderBar()->GetChannelModeButton();
    // Puts in a caption that differs from the mode's own "L+R-" by case alone. If choosing the
    // mode replaced it, the capitals would be back; that they are not shows that the comparison
    // ignores case.
    button.Content = RContentData::CreateFromText("l+r-"_s);
    prepares = GetTestEffect(*Plugin).Prepares;
    Choose(ShowMenu(), static_cast<int32_t>(RChannelMode::LeftRightNegative));
    EXPECT_GT(GetTestEffect(*Plugin).Prepares, prepares);
    EXPECT_EQ(ButtonCaption(), "l+r-"_s);
}

// With Left, the left channel becomes 0.5 and the right one keeps 1.0. Back in LeftRight the right
// one becomes 0.5 too, with the same plug-in running on, so a change of mode takes effect without
// a new instance.
TEST_F(ChannelModeMenu, TheChosenModeIsWhatTheNextBlocksProcess) {
    Open();
    // A quarter of the travel is half the gain.
    Plugin->SetParameter(TestEffect::kGain, 0.25);
    Choose(ShowMenu(), static_cast<int32_t>(RChannelMode::Left));
    TestChannels inputs(1, 2, 64, 1.0f);
    TestChannels outputs(1, 2, 64);
    for (int32_t block = 0; block < 4; ++block) Plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 64, true);
    EXPECT_NEAR(outputs.Get(0, 0)[63], 0.5f, 1e-4) << "the left channel passes the effect";
    EXPECT_NEAR(outputs.Get(0, 1)[63], 1.0f, 1e-4) << "the right one passes by";

    Choose(ShowMenu(), static_cast<int32_t>(RChannelMode::LeftRight));
    for (int32_t block = 0; block < 4; ++block) Plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 64, true);
    EXPECT_NEAR(outputs.Get(0, 1)[63], 0.5f, 1e-4);
}

TEST_F(ChannelModeMenu, TheButtonFollowsAStateThatTheHostLoads) {
    Open();
    RXmlItem state;
    // A full state is saved first and one attribute changed, so the load below differs from the
    // present state in the channel mode alone.
    Plugin->Store(RStoreRequest::Save(state));
    state.SetAttribute("ChannelMode"_s, "Stereo"_s);
    Plugin->Store(RStoreRequest::Load(state));
    // Loading does not go through the window or the menu. The button catches up at the editor's
    // periodic refresh, so one interval has to pass.
    System->AdvanceTime(RCustomEditor::kRefreshInterval);
    EXPECT_EQ(ButtonCaption(), "S"_s);

    // While the host's frame is closed, the button follows once it opens again.
    CloseEditor(*Plugin);
    state.SetAttribute("ChannelMode"_s, "Left"_s);
    Plugin->Store(RStoreRequest::Load(state));
    System->AdvanceTime(RCustomEditor::kRefreshInterval);
    // The frame opens again on the same editor object, so the pointer that ButtonCaption() uses is
    // still good. The caption is checked with no further time passing.
    ASSERT_EQ(OpenEditor(*Plugin), Editor);
    EXPECT_EQ(ButtonCaption(), "L"_s);
}

}  // namespace

namespace {

/// The windows in both shipped styles, for a person to look at in "pictures".
class SettingsPicture : public EditorTest, public testing::WithParamInterface<const char*> {};

TEST_P(SettingsPicture, ShowsTheSettingsSurroundAndChannelModeWindows) {
    const std::string style = GetParam();
    // The first letter is enough to tell the two parameters apart: "Default" gives "-default", and
    // "Silver (standard sliders)" gives "-silver".
    const std::string suffix = style[0] == 'D' ? "-default" : "-silver";
    // Written before the plug-in and its editor exist, so that they start in this style.
    WriteFile(RStyleConfiguration::GetFileName(), "<StyleConfiguration Style=\"" + style + "\"/>");
    RPluginConfiguration::SetSurround(true);
    auto plugin = MakeTestPlugin(true);
    RCustomEditor* editor = OpenEditor(*plugin);
    ASSERT_NE(editor, nullptr);
    RSettingsWindow::Open(*editor);
    auto& window = dynamic_cast<RSettingsWindow&>(*editor->GetSettingsWindow());
    System->SavePicture(window, "settings-window" + suffix);
    ExpectControlsInsideFrames(window, "settings-window" + suffix);
    const RWindowPtr<RSurroundSettingsWindow> surround = MakeWindow<RSurroundSettingsWindow>(*plugin);
    surround->Show();
    System->SavePicture(*surround, "surround-settings-window" + suffix);
    ExpectControlsInsideFrames(*surround, "surround-settings-window" + suffix);
    window.CloseTree();
    editor->GetHeaderBar()->ShowChannelModeMenu();
    System->SavePicture(*editor->GetHeaderBar()->GetChannelModeMenu(), "channel-mode-menu" + suffix);
    ExpectControlsInsideFrames(*editor->GetHeaderBar()->GetChannelModeMenu(), "channel-mode-menu" + suffix);
    // This fixture does not derive from SettingsWindow, so the test itself destroys the plug-in
    // and then puts the surround setting and the style back.
    plugin.reset();
    RPluginConfiguration::SetSurround(false);
    ForgetStyleFile();
}

INSTANTIATE_TEST_SUITE_P(Styles, SettingsPicture, testing::Values("Default", "Silver (standard sliders)"));

/// On a small screen, at every size factor, the window stays inside the work area, and each box can be scrolled into
/// full view; with surround on, the window is at its tallest.
class SettingsOnScreen : public EditorTest, public testing::WithParamInterface<RTestScreen> {};

TEST_P(SettingsOnScreen, EveryBoxCanBeReached) {
    // The screen is set up before the editor opens, so that the windows are laid out for it. The
    // returned text tells the pictures of the eight cases apart.
    const std::string name = "settings-window-" + UseScreen(GetParam());
    RPluginConfiguration::SetSurround(true);
    auto plugin = MakeTestPlugin(true);
    RCustomEditor* editor = OpenEditor(*plugin);
    ASSERT_NE(editor, nullptr);
    RSettingsWindow::Open(*editor);
    auto& window = dynamic_cast<RSettingsWindow&>(*editor->GetSettingsWindow());
    System->SavePicture(window, name);
    ExpectControlsInsideFrames(window, name);
    EXPECT_TRUE(WorkArea.Contains(System->GetWindowRect(window))) << name;
    // Its measure too, or its edges would lie beyond the native window.
    EXPECT_LE(window.GetWidth(), WorkArea.GetWidth()) << name;
    EXPECT_LE(window.GetHeight(), WorkArea.GetHeight()) << name;

    auto& scroller = dynamic_cast<RScroller&>(*window.FindControl("scroller"_s));
    RScrollBar& bar = scroller.GetVerticalBar();
    std::vector<RCheckBox*> boxes{&window.GetOnlineExchangeBox(), &window.GetSurroundBox()};
    for (int32_t level = 0; level < RSettingsWindow::kProtectionLevelCount; ++level) {
        boxes.push_back(&window.GetProtectionBox(level));
    }
    // The visible part of the scroller in the window's coordinates, the same ones used for the
    // boxes below. It stays valid while scrolling, which moves the container and not the scroller.
    const RRect visible = scroller.GetClientRect().Moved(scroller.GetWindowPosition());
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Scrolled as far as the box's top lies in view, or as far as the bar goes.
        const int32_t top = boxes[i]->GetWindowPosition().Y - scroller.GetContainer().GetWindowPosition().Y;
        // The bar's last position is its maximum less one page. With a maximum of 900, a page of
        // 500 and a box at 650, say, the bar stops at 400 and the box shows 250 below the top
        // edge.
        bar.SetPosition(std::min(top, bar.GetMaximum() - bar.GetPage()), true);
        window.Repaint();
        const RRect shown = RRect::FromSize(boxes[i]->GetWindowPosition(), boxes[i]->GetSize());
        // The right edge is left out on purpose of the check, since content wider than the window
        // is reached by scrolling sideways, which is checked after the loop.
        EXPECT_TRUE(shown.Top >= visible.Top && shown.Bottom <= visible.Bottom && shown.Left >= visible.Left)
            << name << ": box " << i << " at " << shown << " in " << visible;
    }
    // What is wider than the window scrolls sideways.
    const int32_t width = scroller.GetContainer().GetWidth();
    if (width > visible.GetWidth()) {
        ASSERT_TRUE(scroller.GetHorizontalBar().IsVisible()) << name;
        EXPECT_GE(scroller.GetHorizontalBar().GetMaximum(), width) << name;
    }
    System->SavePicture(window, name + "-end");
    ExpectControlsInsideFrames(window, name + "-end");
    plugin.reset();
    RPluginConfiguration::SetSurround(false);
}

// Two screen sizes with four size factors each, from 80 to 200, make eight cases.
INSTANTIATE_TEST_SUITE_P(Screens, SettingsOnScreen,
                         testing::Values(RTestScreen{{1366, 768}, 80}, RTestScreen{{1366, 768}, 100},
                                         RTestScreen{{1366, 768}, 150}, RTestScreen{{1366, 768}, 200},
                                         RTestScreen{{1024, 768}, 80}, RTestScreen{{1024, 768}, 100},
                                         RTestScreen{{1024, 768}, 150}, RTestScreen{{1024, 768}, 200}));

}  // namespace
