/*
 * Opens the editor of a test plug-in and checks its header bar and caption buttons: which controls
 * there are, what texts they carry, and how they and the plug-in's state follow each other. Most
 * tests change something on one side, run the posted events and then compare the other side.
 * Settings that decide how the editor is built, such as documentation files or the effect's output
 * gain, are put in place before Open(). The last group also writes the stored configuration and
 * takes its change back at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_base.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/selector.h"
#include "gui_core/caption_button.h"
#include "gui_core/content_data.h"
#include "gui_core/layout.h"
#include "gui_core/panel.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/module.h"
#include "io/xml_item.h"
#include "shell/default_editor_contents.h"
#include "shell/header_bar.h"
#include "support/io/documentation_parts.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

namespace {

class HeaderBar : public TestPluginEditorTest {
protected:
    // Goes over the queue four times, so that an event posted by a handler in one round still runs
    // in a later one.
    static void RunPostedEvents() {
        for (int32_t round = 0; round < 4; ++round) RExecuteQueuedEvents();
    }

    // Caption buttons are told apart by Name, while the controls in the bar are told apart by
    // their ID, hence the two helpers. Both keep the order, so the comparisons also catch a
    // swapped pair.
    static std::vector<std::string> CaptionButtonNames(const RControl& window) {
        std::vector<std::string> names;
        for (const auto& button : window.GetSpecialCaptionButtons()) names.push_back(button->Name.ToUtf8());
        return names;
    }

    static std::vector<std::string> ChildIds(const RControl& control) {
        std::vector<std::string> ids;
        for (const RControl* child : control.GetChildren()) ids.push_back(child->GetId().ToUtf8());
        return ids;
    }
};

TEST_F(HeaderBar, HoldsItsControlsInOrderWithTheirTexts) {
    RCustomEditor& editor = Open();
    EXPECT_EQ(CaptionButtonNames(editor), (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext",
                                                                    "Bypass", "Panic", "ChannelMode", "settings"}));
    RHeaderBar& header = *editor.GetHeaderBar();
    ASSERT_NE(header.GetBar(), nullptr);
    EXPECT_EQ(ChildIds(*header.GetBar()),
              (std::vector<std::string>{"AGC", "SetAGC", "presets", "AH", "Morph", "copy", "paste"}));
    // Below the caption, in the body that scrolls on a small screen.
    ASSERT_NE(editor.GetBody(), nullptr);
    EXPECT_EQ(editor.GetBody()->GetContainer().GetLayouts().front()->GetControls().front(), header.GetBar())
        << "the bar's layout comes first";

    EXPECT_EQ(editor.GetCaptionContent()->GetSTML() != nullptr, true);
    EXPECT_EQ(editor.GetText(), "Test Effect"_s);
    EXPECT_NE(header.GetChannelModeButton()->Content->GetText(), "AAA"_s);
    // A least width of 36 and no least height: the button must keep its width however short its
    // text is.
    EXPECT_EQ(header.GetChannelModeButton()->MinimalClientSize, (RSize{36, 0}));
    EXPECT_TRUE(header.GetSettingsButton()->Separated);
    EXPECT_EQ(header.GetSettingsButton()->Content->GetText(), "Settings"_s);

    RSelector& slots = *header.GetSlotSelector();
    EXPECT_EQ(slots.GetItemCount(), 8);
    EXPECT_EQ(slots.GetFont(), RStdFont::Bold);
    EXPECT_EQ(header.GetAGCButton()->GetShownContent()->GetText(), "AGC"_s);
    const RControl* ab = editor.FindControl("AH"_s);
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->GetHelp().ToUtf8(),
              "<name>A/B button</name> switches between this and previous preset. You can do the same thing by "
              "clicking on particular preset, but this makes it easier letting you close your eyes and listen, hence "
              "avoiding prejudice.");
    EXPECT_EQ(editor.FindControl("copy"_s)->GetHelp().ToUtf8(),
              "<name><img icon=clipboardcopy> button</name> copies current settings to clipboard. Other presets and "
              "upsampling settings are not copied.");
    EXPECT_EQ(editor.FindControl("paste"_s)->GetHelp().ToUtf8(),
              "<name><img icon=clipboardpaste> button</name> pastes settings from clipboard into current preset.");
    EXPECT_TRUE(editor.FindControl("SetAGC"_s)->GetHelp().StartsWith("<name>Set button</name> uses AGC"_s));
    // Under Wine the shipped texts may be installed in the shared data folder, and then they speak.
    const RString folder = RFileName::Combine(RModule::GetGlobalDataPath(), RModule::Get()->GetDocumentationName());
    // What is expected depends on the machine: with "Syncor.txt" in the documentation folder the
    // editor must have some help, without it the help must be empty. The exact text is left to the
    // next test, which supplies its own files.
    if (RFile::Exists(RFileName::Combine(folder, "Syncor.txt"_s))) {
        EXPECT_NE(editor.GetHelp(), RString());
    } else {
        EXPECT_EQ(editor.GetHelp(), RString()) << "a missing documentation file gives no help";
    }
}

TEST_F(HeaderBar, HelpTextsComeFromTheModulesDocumentation) {
    // The parts are written before Open(), because the help texts are expected in the editor as
    // soon as it is open.
    DocumentationParts parts;
    parts.Write("FAGC.txt"_s, "<name>AGC button</name> keeps the level.");
    parts.Write("Syncor.txt"_s, "<name>Syncor</name> aligns tracks.");
    // Taking this one away makes the slot selector the case of a missing file, while the other two
    // texts are there.
    parts.Remove("FAHPresets.txt"_s);
    RCustomEditor& editor = Open();
    EXPECT_EQ(editor.GetHeaderBar()->GetAGCButton()->GetHelp(), "<name>AGC button</name> keeps the level."_s);
    EXPECT_EQ(editor.GetHelp(), "<name>Syncor</name> aligns tracks."_s);
    EXPECT_EQ(editor.GetHeaderBar()->GetSlotSelector()->GetHelp(), RString()) << "a missing file gives no help";
}

TEST_F(HeaderBar, AnEffectWithoutOutputGainHasNoSetButton) {
    // Cleared before the editor opens, since the bar's controls are chosen while it is built.
    // Compared with the full list, "SetAGC" alone is gone and the order of the rest holds.
    GetTestEffect(*Plugin).Records[TestEffect::kGain].OutputGain = false;
    RCustomEditor& editor = Open();
    EXPECT_EQ(ChildIds(*editor.GetHeaderBar()->GetBar()),
              (std::vector<std::string>{"AGC", "presets", "AH", "Morph", "copy", "paste"}));
}

TEST_F(HeaderBar, ABAlternatesBetweenTwoSlots) {
    RHeaderBar& header = *Open().GetHeaderBar();
    std::vector<int32_t> slots;
    // Starting in slot 0 with no previous slot, the first press goes to slot 1. From then on
    // current and previous change places, which gives 1, 0, 1, 0.
    for (int32_t press = 0; press < 4; ++press) {
        header.OnABButton();
        RunPostedEvents();
        slots.push_back(Plugin->GetCurrentSettingsSlot());
        EXPECT_EQ(header.GetSlotSelector()->GetSelected(), Plugin->GetCurrentSettingsSlot());
    }
    EXPECT_EQ(slots, (std::vector<int32_t>{1, 0, 1, 0}));
}

TEST_F(HeaderBar, ABOnSlotBWithoutAPreviousSlotChangesNothing) {
    RHeaderBar& header = *Open().GetHeaderBar();
    // Makes slot 1 current before the state is saved, so that the state names it.
    Plugin->SwitchSettingsSlot(1);
    RunPostedEvents();
    // A state that names B current and has no previous slot yet, as after a load.
    RXmlItem state;
    Plugin->Store(RStoreRequest::Save(state));
    auto loaded = MakeTestPlugin();
    loaded->Store(RStoreRequest::Load(state));
    // -1 stands for no previous slot. Without this precondition the press below would have a slot
    // to go back to and the test would prove nothing.
    ASSERT_EQ(loaded->GetPreviousSettingsSlot(), -1);
    RHeaderBar& other = *OpenEditor(*loaded)->GetHeaderBar();
    RunPostedEvents();
    EXPECT_EQ(other.GetSlotSelector()->GetSelected(), 1);
    // In slot 0 a first press falls back to slot 1, as the test above shows. Here slot 1 is
    // already current and there is no slot to return to, so both numbers must stay as they are.
    other.OnABButton();
    RunPostedEvents();
    EXPECT_EQ(loaded->GetCurrentSettingsSlot(), 1);
    EXPECT_EQ(loaded->GetPreviousSettingsSlot(), -1);
    // The first plug-in has its own slots and its own header bar, which the second one's press
    // must not touch.
    EXPECT_EQ(header.GetSlotSelector()->GetSelected(), 1);
}

TEST_F(HeaderBar, AProgramChangeSwitchesTheSlotOnTheGuiThread) {
    RHeaderBar& header = *Open().GetHeaderBar();
    // Program 10 ends in slot 2, which fits counting round the eight slots: 10 - 8 = 2. The switch
    // itself waits in the queue, so the slot is still 0 until the events run.
    Plugin->ProcessProgramChange(0, 0, 0, 10);
    EXPECT_EQ(Plugin->GetCurrentSettingsSlot(), 0) << "the audio thread only posts";
    RunPostedEvents();
    EXPECT_EQ(Plugin->GetCurrentSettingsSlot(), 2);
    EXPECT_EQ(header.GetSlotSelector()->GetSelected(), 2);
}

TEST_F(HeaderBar, TheAGCSwitchIsThePluginsFlag) {
    RCustomEditor& editor = Open();
    RButton& agc = *editor.GetHeaderBar()->GetAGCButton();
    // Taken before the press, as opening the editor may already have prepared processing; what
    // counts is that the number grows.
    const int32_t prepares = GetTestEffect(*Plugin).Prepares;
    agc.Press({});
    RunPostedEvents();
    EXPECT_TRUE(Plugin->AutoGainEnabled);
    EXPECT_GT(GetTestEffect(*Plugin).Prepares, prepares) << "processing is prepared anew";

    Plugin->AutoGainEnabled = false;
    // The flag is written directly and nothing tells the button, so the clock is moved on by one
    // refresh interval to let the editor look again.
    System->AdvanceTime(RCustomEditor::kRefreshInterval);
    EXPECT_FALSE(agc.IsSwitched()) << "the switch follows a change from elsewhere";
}

TEST_F(HeaderBar, BypassTellsTheHostEachTime) {
    EditorHost host;
    // The host is a local that ends before the fixture's plug-in does, so the plug-in must be
    // given null again before the test returns.
    Plugin->HostAdapter = &host;
    RCustomEditor& editor = Open();
    RCaptionButton& bypass = *editor.GetDefaultContents()->GetBypassButton();
    bypass.OnToggled(true);
    RunPostedEvents();
    EXPECT_TRUE(Plugin->BypassFlag);
    bypass.OnToggled(false);
    RunPostedEvents();
    EXPECT_FALSE(Plugin->BypassFlag);
    // Both directions must reach the host, in the order of the clicks and without repeats.
    EXPECT_EQ(host.Bypasses, (std::vector<bool>{true, false}));
    Plugin->HostAdapter = nullptr;
}

TEST_F(HeaderBar, PanicPreparesProcessingAnew) {
    RCustomEditor& editor = Open();
    const int32_t prepares = GetTestEffect(*Plugin).Prepares;
    // No events are run before the check: processing must have been prepared by the time the click
    // handler returns.
    editor.GetDefaultContents()->OnPanicClicked();
    EXPECT_GT(GetTestEffect(*Plugin).Prepares, prepares);
}

// A group of its own, because its test writes the stored configuration that plug-ins made later
// would read.
class HeaderBarPreferences : public HeaderBar {};

TEST_F(HeaderBarPreferences, TheOnlineExchangeStaysOffUntilTheConfigurationTurnsItOn) {
    Open();
    RXmlItem configuration;
    RAudioPlugin::LoadConfiguration(configuration);
    // The attribute must be there with the value "0", not merely be missing.
    EXPECT_EQ(configuration.GetAttribute("OnlinePresetExchange"_s), "0"_s);
    EXPECT_TRUE(Plugin->PresetManager.ExchangeURL.IsEmpty());

    configuration.SetAttribute("OnlinePresetExchange"_s, "1"_s);
    RAudioPlugin::SaveConfiguration(configuration);
    // The setting is saved first and a second plug-in made afterwards, so that its editor starts
    // from the stored "1".
    auto second = MakeTestPlugin();
    ASSERT_NE(OpenEditor(*second), nullptr);
    EXPECT_TRUE(second->PresetManager.ExchangeURL.EndsWith("/ronlinepresetexchange.php"_s))
        << second->PresetManager.ExchangeURL.ToUtf8();

    // Takes the attribute out and saves again, so that the exchange is not left on for whatever
    // runs next.
    configuration.RemoveAttribute("OnlinePresetExchange"_s);
    RAudioPlugin::SaveConfiguration(configuration);
}

}  // namespace
