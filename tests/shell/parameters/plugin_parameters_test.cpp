/*
 * Tests how the parameter panel builds its controls, groups, areas and advanced window from an
 * effect's description, and how it takes them down again. A test first changes the records or the
 * description, then attaches the host, since the layout is decided at that moment. After that it
 * edits through controls, or lets the effect report changes of its own, and processes messages so
 * that posted work arrives. A recording panel lists the indexes reported to the plug-in, and the
 * effect keeps counters and the last change it was told of.
 */
#include "shell/parameters/plugin_parameters.h"

#include <array>
#include <thread>

#include "gui_controls/controls/button.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/selector.h"
#include "gui_controls/controls/static.h"
#include "gui_controls/controls/value_control.h"
#include "gui_core/caption_button.h"
#include "gui_core/layout_corner.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "io/xml_item.h"
#include "support/gui_core/gui_fixture.h"
#include "support/shell/panel_test_effect.h"

namespace {

using Index = PanelTestEffect::Index;

/// Remembers what it was told to report to the plug-in.
class RecordingPanel : public RPluginParameters {
public:
    RecordingPanel(RControl* parent, const RString& id) : RPluginParameters(parent, id, Plain, true) {}

    std::vector<int32_t> Edited;

protected:
    // Keeps every report in order, repeats included, so tests can compare the whole list or just
    // look at its last entry.
    void OnParameterEdited(int32_t index) override { Edited.push_back(index); }
};

/// An effect of forty integers, to fill every bucket of the panel's tables.
class ManyEffect : public RPlugin {
public:
    // The entry point that ManyHost passes to its base class, through which the host talks to this
    // effect.
    static int64_t Interface(void* object, uint64_t opcode, RPluginArgs* args) {
        return RPluginInterface<ManyEffect>(object, opcode, args);
    }
    ManyEffect() {
        for (size_t i = 0; i < Records.size(); ++i) {
            Records[i].Type = RParameterType::Int;
            Records[i].Name = Records[i].Key = "P" + RString::Number(static_cast<int32_t>(i));
            Records[i].Int.Setup(0, 100, 0);
        }
        Description.Parameters = Records;
    }
    // Forty records make index 35 exist, the partner of index 3 in the bucket test.
    std::array<RPluginParameterDescription, 40> Records;
};

class ManyHost : public RPluginHost {
public:
    // The description is fetched from the connected effect, so Connect has to come first.
    ManyHost() : RPluginHost("Many", &ManyEffect::Interface) {
        Connect();
        FetchDescription();
    }
    // Gives write access although the method is const. A test changes the value here and then
    // decides which control to refresh.
    RPluginParameterDescription& GetRecord(int32_t index) const { return GetDescription().Parameters[index]; }
};

class ParameterPanel : public RGuiTest {
protected:
    // The panel is created without a host, so each test can still adjust the effect before Attach
    // builds anything.
    ParameterPanel() : Window(MakeWindow<RTestWindow>("Editor", RSize{760, 640})) {
        Panel = &Window->AddLayout<RLayoutClient>(0).Add<RecordingPanel>("MainPluginParameters");
    }

    PanelTestEffect& Effect() const { return Host.GetEffect(); }
    RPluginParameterDescription& Record(Index index) const { return Host.GetRecord(index); }

    // The mode callback must be in place before the host is set, because the controls are built
    // during that call. It holds its own copy of the mode, since it outlives this function.
    // Showing the window and running the messages then lets the tests use positions and clicks.
    void Attach(int32_t mode = 0, bool parametersOnly = false) {
        Effect().Description.EventQueues.GetEditorMode = [mode] { return mode; };
        Panel->SetEffectHost(&Host, parametersOnly);
        Window->Show();
        System.ProcessMessages();
    }

    // Returns null both for a missing control and for one of another kind. A null panel means the
    // main panel, so a test that passes the advanced window must first check that it exists.
    template <typename T = RControl>
    T* ControlOf(Index index, RPluginParameters* panel = nullptr) const {
        return dynamic_cast<T*>((panel ? panel : Panel)->FindParameterControl(index));
    }

    // The control must exist. One that has no shown content ends the test with a bad cast
    // exception.
    static RString TextOf(const RControl* control) {
        return dynamic_cast<const RControlContent&>(*control).GetShownContent()->GetText();
    }

    // The host is declared before the window, so it outlives the panel that is attached to it. The
    // window owns the panel.
    PanelTestHost Host;
    RWindowPtr<RTestWindow> Window;
    RecordingPanel* Panel;
};

TEST_F(ParameterPanel, AttachingBuildsTheControlsAndDetachingClosesTheEffectsEditorFirst) {
    Attach();
    EXPECT_EQ(Effect().EditorsCreated, 1);
    ASSERT_NE(Panel->GetUserArea(), nullptr);
    // The effect builds its own controls inside the user area, which is where its "EffectOwn" is
    // then found.
    EXPECT_EQ(Effect().Context.Container, Panel->GetUserArea());
    EXPECT_NE(Panel->GetUserArea()->FindControl("EffectOwn"), nullptr);
    EXPECT_EQ(Panel->GetMainControl(), Panel->GetStandardContainer());

    auto* gain = ControlOf<RTracker>(Index::kGain);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->GetId(), "Outputgain");
    ASSERT_NE(gain->GetCompanion(), nullptr);
    EXPECT_EQ(gain->GetCompanion()->GetId(), "OutputgainLabel");
    // The record points back at its control. Detaching must clear this pointer, or it would refer
    // to a deleted control.
    EXPECT_EQ(Record(Index::kGain).Control, gain);

    Panel->SetEffectHost(&Host);  // The same host again: nothing happens.
    EXPECT_EQ(Effect().EditorsCreated, 1);
    EXPECT_EQ(ControlOf(Index::kGain), gain);

    Panel->SetEffectHost(nullptr);
    EXPECT_EQ(Effect().EditorsClosed, 1);
    // The effect's own control still existed when its editor was closed, which proves the order:
    // editor first, controls afterwards.
    EXPECT_TRUE(Effect().OwnControlAtClose);
    EXPECT_EQ(ControlOf(Index::kGain), nullptr);
    EXPECT_EQ(Record(Index::kGain).Control, nullptr);
    EXPECT_EQ(Panel->GetUserArea(), nullptr);
    EXPECT_EQ(Panel->FindControl("Outputgain"), nullptr);
}

TEST_F(ParameterPanel, AnotherHostFirstDetachesTheOldOne) {
    Attach();
    PanelTestHost other;
    Panel->SetEffectHost(&other);
    EXPECT_EQ(Effect().EditorsClosed, 1);
    EXPECT_EQ(other.GetEffect().EditorsCreated, 1);
    EXPECT_EQ(other.GetRecord(Index::kGain).Control, ControlOf(Index::kGain));
    // The old effect's notifications no longer reach the panel.
    Effect().ChangeByItself(Index::kGain);
    System.ProcessMessages();
    EXPECT_TRUE(Panel->Edited.empty());
    // This host is local to the test and dies before the panel does, so the panel has to let go of
    // it here.
    Panel->SetEffectHost(nullptr);
}

TEST_F(ParameterPanel, ARefreshReachesOnlyTheControlOfItsIndex) {
    ManyHost many;
    Panel->SetEffectHost(&many);
    Window->Show();
    System.ProcessMessages();
    // 3 and 35 share a bucket.
    many.GetRecord(3).Int.Value = 7;
    many.GetRecord(35).Int.Value = 9;
    // Both records have changed but only one is refreshed. The control of 3 must keep showing its
    // old 0, although a lookup that stopped at the bucket would hit it too.
    Panel->RefreshParameter(35);
    EXPECT_EQ(TextOf(Panel->FindParameterControl(35)), "9");
    EXPECT_EQ(TextOf(Panel->FindParameterControl(3)), "0");
    Panel->RefreshParameter(99);  // No control: ignored.
    Panel->RefreshParameter(3);
    EXPECT_EQ(TextOf(Panel->FindParameterControl(3)), "7");
    Panel->SetEffectHost(nullptr);
}

TEST_F(ParameterPanel, ACaptionSwitchIsRefreshedWithItsGroup) {
    Attach();
    RCaptionButton* solo = Panel->FindCaptionSwitch(Index::kSolo);
    ASSERT_NE(solo, nullptr);
    // A switch in a caption has no control of its own, so the lookup by index gives the panel of
    // its group.
    EXPECT_EQ(Panel->FindParameterControl(Index::kSolo), Panel->FindControl("Group4"));
    // The record isn't changed, so the only trace of the refresh is a higher count of
    // invalidations.
    const int32_t before = System.GetDescriptorOf(*Window).Invalidations;
    Panel->RefreshParameter(Index::kSolo);
    EXPECT_GT(System.GetDescriptorOf(*Window).Invalidations, before);
}

TEST_F(ParameterPanel, TheDescriptionChoosesTheScrollerOrTheFillContainer) {
    for (const bool noScroll : {false, true}) {
        // NoScroll takes effect when a host is attached, so the second round must detach first. In
        // the first round there is nothing to detach.
        Panel->SetEffectHost(nullptr);
        Effect().Description.NoScroll = noScroll;
        Attach();
        RControl* scroller = Panel->FindControl("container");
        RControl* fill = Panel->FindControl("fillcontainer");
        EXPECT_EQ(scroller->IsVisible(), !noScroll) << noScroll;
        EXPECT_EQ(fill->IsVisible(), noScroll) << noScroll;
        EXPECT_TRUE((noScroll ? fill : scroller)->ContainsControl(ControlOf(Index::kGain))) << noScroll;
    }
}

TEST_F(ParameterPanel, TheEffectsOwnChangesArePostedAndReportedToThePlugin) {
    Attach();
    Record(Index::kCutoff).Float.Value = 20000;
    // Stands in for the effect's audio thread. Joining it first means that the change has been
    // reported before the next check, yet the GUI thread hasn't processed it.
    std::thread audio([this] { Effect().ChangeByItself(Index::kCutoff); });
    audio.join();
    EXPECT_NE(TextOf(ControlOf(Index::kCutoff)), "20000 Hz");  // Not before the GUI thread runs the queue.
    System.ProcessMessages();
    EXPECT_EQ(TextOf(ControlOf(Index::kCutoff)), "20000 Hz");
    // The comparison with the whole list also proves that the change is reported exactly once.
    EXPECT_EQ(Panel->Edited, std::vector<int32_t>{Index::kCutoff});

    // Covers three places with one notification: a control with its label, a control that also
    // appears in the advanced window, and a switch in a caption. The changed value of the
    // resonance shows that texts are refreshed as well.
    Record(Index::kResonance).ControlEnabled = false;
    Record(Index::kWidth).ControlEnabled = false;
    Record(Index::kSolo).ControlEnabled = false;
    Record(Index::kResonance).Int.Value = 55;
    Effect().ReportStateLoaded();
    System.ProcessMessages();
    RControl* resonance = ControlOf(Index::kResonance);
    EXPECT_FALSE(resonance->IsEnabledItself());
    EXPECT_FALSE(resonance->GetCompanion()->IsEnabledItself());
    EXPECT_EQ(TextOf(resonance), "55");
    EXPECT_FALSE(Panel->FindCaptionSwitch(Index::kSolo)->Enabled);
    EXPECT_FALSE(ControlOf(Index::kWidth, Panel->GetAdvancedWindow())->IsEnabledItself());
}

TEST_F(ParameterPanel, WithParametersOnlyTheEffectIsNeitherAskedNorHeard) {
    Attach(0, true);
    EXPECT_NE(ControlOf(Index::kGain), nullptr);
    EXPECT_EQ(Effect().EditorsCreated, 0);
    Effect().ChangeByItself(Index::kGain);
    System.ProcessMessages();
    EXPECT_TRUE(Panel->Edited.empty());
    // Detaches by hand so that the close counter can be read. No editor was opened, so none may be
    // closed.
    Panel->SetEffectHost(nullptr);
    EXPECT_EQ(Effect().EditorsClosed, 0);
}

TEST_F(ParameterPanel, RecordsBeforeTheFirstGroupFillTheGridsOfTheStandardContainer) {
    Attach();
    RControl& standard = *Panel->GetStandardContainer();
    ASSERT_FALSE(standard.GetLayouts().empty());
    auto* grid = dynamic_cast<RLayoutGrid*>(standard.GetLayouts().front().get());
    ASSERT_NE(grid, nullptr);
    // Column 0 holds the label and column 1 the control. The rows follow the records: the gain is
    // in row 0, the shape in row 2 and the check box in row 3.
    EXPECT_EQ(grid->GetColumnCount(), 2);
    EXPECT_EQ(grid->GetCell(0, 0), ControlOf(Index::kGain)->GetCompanion());
    EXPECT_EQ(grid->GetCell(0, 1), ControlOf(Index::kGain));
    EXPECT_NE(ControlOf<RSwitcher>(Index::kSteps), nullptr);  // An integer as a switcher, in every mode.
    EXPECT_EQ(grid->GetCell(2, 1), ControlOf<RSwitcher>(Index::kShape));
    // A check box names itself and spans both columns.
    EXPECT_EQ(grid->GetCell(3, 0), ControlOf<RCheckBox>(Index::kBypassed));
    EXPECT_EQ(ControlOf(Index::kBypassed)->Placement.Cell.HSpan, 2);
    // The extra container appears only when the first group stands beside the records before it,
    // as a later test arranges.
    EXPECT_EQ(standard.FindControl("MainContainer"), nullptr);
    EXPECT_EQ(ControlOf(Index::kSecret), nullptr);
    EXPECT_EQ(Panel->FindControl("Secret"), nullptr);
}

TEST_F(ParameterPanel, GroupsBesideShareABandAndCollapseTogether) {
    Attach();
    auto* filter = dynamic_cast<RPanel*>(Panel->FindControl("Group4"));
    auto* modulation = Panel->FindControl("Group9");
    auto* output = Panel->FindControl("Group13");
    ASSERT_TRUE(filter && modulation && output);
    EXPECT_EQ(ControlOf(Index::kFilter), filter);
    EXPECT_EQ(filter->GetControlType(), RControlType::Panel);
    // The first group of a band is a real panel, while the one beside it is an empty control
    // linked to it.
    EXPECT_EQ(modulation->GetControlType(), RControlType::Empty);
    EXPECT_EQ(filter->GetText(), "Filter");
    EXPECT_EQ(filter->GetHoldingLayout(), modulation->GetHoldingLayout());
    EXPECT_NE(filter->GetHoldingLayout(), output->GetHoldingLayout());
    EXPECT_EQ(modulation->GetLinkedControl(), filter);
    // The filter is collapsable, but a group beside it takes that over.
    EXPECT_FALSE(filter->HasFlag(RControlFlag::Collapsable));
    EXPECT_NE(dynamic_cast<RLayoutOccupyBorder*>(modulation->GetLayouts().front().get()), nullptr);
    EXPECT_TRUE(filter->ContainsControl(ControlOf(Index::kCutoff)));
    EXPECT_TRUE(modulation->ContainsControl(ControlOf(Index::kDepth)));
    EXPECT_TRUE(output->ContainsControl(ControlOf(Index::kWidth)));

    // The group's own presets, its enable switch and the switch in the caption, the last two over the effect's own
    // bytes. A group without presets gets no preset buttons.
    std::vector<RString> names;
    for (const auto& button : filter->GetSpecialCaptionButtons()) names.push_back(button->Name);
    EXPECT_EQ(names, (std::vector<RString>{"Random", "presetbutton", "enable", "Solo"}));
    EXPECT_TRUE(output->GetSpecialCaptionButtons().empty());
    EXPECT_EQ(ControlOf<RButton>(Index::kDrive)->IsSwitchable(), true);
    // The number in the id is the record's place in the list, as in the ids of the groups.
    EXPECT_EQ(ControlOf<RButton>(Index::kReset)->GetId(), "Button12");

    // Entry 2 is "enable", by the order of names checked above.
    filter->GetSpecialCaptionButtons()[2]->OnToggled(false);
    EXPECT_FALSE(Effect().FilterEnabled);
    // The cutoff wasn't switched off itself. It is disabled because it belongs to the filter
    // group.
    EXPECT_FALSE(ControlOf(Index::kCutoff)->IsEnabled());
    System.ProcessMessages();
    EXPECT_EQ(Effect().LastChanged, Index::kFilter);
    EXPECT_EQ(Panel->Edited.back(), Index::kFilter);
    Panel->FindCaptionSwitch(Index::kSolo)->OnToggled(true);
    EXPECT_TRUE(Record(Index::kSolo).Switch.Value);
    // Read without processing messages, so the effect must learn of the change during the toggle
    // itself.
    EXPECT_EQ(Effect().LastChanged, Index::kSolo);

    System.Click(*Window, ControlOf(Index::kReset)->GetWindowPosition() + RPoint{4, 4});
    EXPECT_EQ(Effect().ResetClicks, 1);
}

TEST_F(ParameterPanel, AFirstGroupBesideTakesTheRecordsBeforeItIntoAMainContainer) {
    // Placement is indexed by the editor mode, and Attach uses mode 0 here. No earlier group
    // exists to stand beside, so the plain records are wrapped to serve as the neighbour.
    Record(Index::kFilter).Placement[0].Beside = true;
    Attach();
    RControl* main = Panel->GetStandardContainer()->FindControl("MainContainer");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->ContainsControl(ControlOf(Index::kGain)));
    EXPECT_FALSE(main->HasFlag(RControlFlag::Collapsable));
    EXPECT_EQ(ControlOf(Index::kFilter)->GetLinkedControl(), main);
    EXPECT_EQ(ControlOf(Index::kFilter)->GetHoldingLayout(), main->GetHoldingLayout());
}

TEST_F(ParameterPanel, ANumberInAnUnknownModeGetsNeitherControlNorLabel) {
    // The factory gives no control for a number in mode 3. The label must be left out too, or it
    // would name an empty cell.
    Attach(3);
    EXPECT_EQ(ControlOf(Index::kGain), nullptr);
    EXPECT_EQ(Panel->FindControl("OutputgainLabel"), nullptr);
    EXPECT_EQ(Record(Index::kGain).Control, nullptr);
    // The other kinds keep their controls and labels.
    ASSERT_NE(ControlOf<RSwitcher>(Index::kShape), nullptr);
    EXPECT_NE(Panel->FindControl("ShapeLabel"), nullptr);
}

TEST_F(ParameterPanel, RecordsMoveOnceInTheirModeAndStayInTheList) {
    // Moves that overshoot stop at the ends of the list, so -100 means first and 100 means last.
    Record(Index::kReset).Placement[1].Move = -100;
    Record(Index::kGain).Placement[1].Move = 100;
    Record(Index::kSteps).Placement[0].Move = 5;  // Not in this mode.
    Attach(1);
    // The button is now first, and named by its new place; the gain went last, into the last group.
    auto* reset = ControlOf<RButton>(Index::kReset);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->GetId(), "Button0");
    EXPECT_EQ(reset->GetParent(), Panel->GetStandardContainer());
    // The last group starts at place 13. The reset moves from 12 to 0 and leaves it there, then
    // the gain leaves its place near the front and the group drops to 12. The filter goes from 4
    // to 5 and back to 4, so its id stays the same.
    ASSERT_NE(Panel->FindControl("Group12"), nullptr);
    EXPECT_TRUE(Panel->FindControl("Group12")->ContainsControl(ControlOf(Index::kGain)));
    EXPECT_EQ(Panel->FindControl("Group4"), ControlOf(Index::kFilter));
    // The description keeps its order.
    EXPECT_EQ(Effect().Description.Parameters[0].Name, "Output gain");
}

TEST_F(ParameterPanel, TheAdvancedSettingsWindowShowsTheAdvancedRecords) {
    Attach();
    RPluginParameters* advanced = Panel->GetAdvancedWindow();
    // Has to stop the test on failure, since ControlOf would take a null window for the main
    // panel.
    ASSERT_NE(advanced, nullptr);
    EXPECT_TRUE(advanced->IsTopWindow());
    EXPECT_EQ(advanced->GetWindowState().GetOwner(), Window.get());
    EXPECT_EQ(advanced->GetText(), "Advanced settings");
    EXPECT_EQ(advanced->GetId(), "PanelTestAdvanced");
    EXPECT_FALSE(advanced->IsShown());
    EXPECT_FALSE(advanced->HasFlag(RControlFlag::SaveSubControlState));
    // The advanced window is a parameter panel too, but must not make a further advanced window.
    EXPECT_EQ(advanced->GetAdvancedWindow(), nullptr);

    EXPECT_NE(ControlOf(Index::kDither, advanced), nullptr);
    EXPECT_NE(ControlOf<RSelector>(Index::kOversample, advanced), nullptr);
    EXPECT_EQ(ControlOf(Index::kGain, advanced), nullptr);
    EXPECT_EQ(ControlOf(Index::kSecret, advanced), nullptr);
    EXPECT_EQ(ControlOf(Index::kDither), nullptr);
    // Shown in both, with a twin that follows.
    auto* width = ControlOf<RTracker>(Index::kWidth);
    auto* twin = ControlOf<RTracker>(Index::kWidth, advanced);
    ASSERT_TRUE(width && twin);
    EXPECT_EQ(Record(Index::kWidth).AdvancedControl, twin);
    // Only the control in the main panel is stepped. The twin catches up when the messages are
    // processed.
    width->StepValue(10, false);
    System.ProcessMessages();
    EXPECT_EQ(TextOf(twin), TextOf(width));
    EXPECT_EQ(Panel->Edited.back(), Index::kWidth);
    // An edit in the advanced window reaches the plug-in through the main panel.
    dynamic_cast<RCheckBox*>(ControlOf(Index::kDither, advanced))->Toggle();
    // The dither has a control only in the advanced window, yet its index must turn up in the main
    // panel's list, because that is where the plug-in gets its reports.
    System.ProcessMessages();
    EXPECT_TRUE(Record(Index::kDither).Switch.Value);
    EXPECT_EQ(Panel->Edited.back(), Index::kDither);

    RControl* button = Panel->FindControl("AdvancedButton");
    ASSERT_NE(button, nullptr);
    System.Click(*Window, button->GetWindowPosition() + RPoint{4, 4});
    EXPECT_TRUE(advanced->IsShown());
    Panel->SetEffectHost(nullptr);
    // Detaching removes the advanced window even while it is shown, and clears the records'
    // pointers to the controls in it.
    EXPECT_EQ(Panel->GetAdvancedWindow(), nullptr);
    EXPECT_EQ(Record(Index::kWidth).AdvancedControl, nullptr);
}

TEST_F(ParameterPanel, OnlyHiddenAdvancedRecordsStillMakeTheWindow) {
    // Takes the mark from the visible advanced records and gives it to the hidden one. The mark
    // alone must bring the window and its button, although the hidden record gets no control.
    for (Index index : {Index::kWidth, Index::kDither, Index::kOversample}) Record(index).Advanced = false;
    Record(Index::kSecret).Advanced = true;
    Attach();
    EXPECT_NE(Panel->GetAdvancedWindow(), nullptr);
    EXPECT_NE(Panel->FindControl("AdvancedButton"), nullptr);
    // The window also shows what is in neither panel's mark.
    EXPECT_EQ(Panel->GetAdvancedWindow()->FindParameterControl(Index::kSecret), nullptr);
}

TEST_F(ParameterPanel, AnEmptyDescriptionGetsOnlyTheAreas) {
    // With no records there is nothing to lay out, but the effect is still asked for its own
    // editor.
    Effect().Description.Parameters = {};
    Attach();
    ASSERT_NE(Panel->GetStandardContainer(), nullptr);
    EXPECT_EQ(Panel->GetStandardContainer()->GetId(), "standard");
    EXPECT_TRUE(Panel->GetStandardContainer()->GetLayouts().empty());
    EXPECT_EQ(Panel->FindControl("MainContainer"), nullptr);
    EXPECT_EQ(Panel->GetAdvancedWindow(), nullptr);
    EXPECT_EQ(Effect().EditorsCreated, 1);
}

TEST_F(ParameterPanel, TheAreasFollowTheDescription) {
    struct Case {
        bool Single, WithAreas, TwoColumns, RightDocked;
        // Null means that there is no separate standard container: the parameters then share the
        // user area.
        const char* StandardParent;  ///< Empty for the panel's content container.
        bool HasUser, HasRight;
    };
    const Case cases[] = {
        {true, true, true, false, "", false, false},   {false, false, false, false, nullptr, true, false},
        {false, true, true, true, "left", true, true}, {false, true, true, false, "left", true, true},
        {false, true, false, true, "", true, true},    {false, true, false, false, "", true, true},
    };
    for (const Case& test : cases) {
        // The flags are read while a host is being attached, so each case starts from a detached
        // panel.
        Panel->SetEffectHost(nullptr);
        Panel->SingleContainer = test.Single;
        RPluginDescription& description = Effect().Description;
        description.WithAreas = test.WithAreas;
        description.TwoColumns = test.TwoColumns;
        description.RightDocked = test.RightDocked;
        Attach();
        // Prints the four flags as digits, so 0110 is the case with areas and two columns, not
        // docked.
        const auto where = ::testing::Message() << test.Single << test.WithAreas << test.TwoColumns << test.RightDocked;
        RControl* content = Panel->FindControl("container");
        RControl* standard = Panel->GetStandardContainer();
        if (!test.StandardParent) {
            EXPECT_FALSE(standard->GetId() == "standard") << where;
            EXPECT_TRUE(content->ContainsControl(standard)) << where;
            EXPECT_EQ(Panel->GetUserArea(), standard) << where;
        } else {
            EXPECT_EQ(standard->GetId(), "standard") << where;
            const RString parent = standard->GetParent()->GetId();
            // An empty entry makes both sides empty, so the name is compared only where "left" is
            // expected. Null entries have gone to the other branch, which makes reading the first
            // character possible.
            EXPECT_EQ(*test.StandardParent ? parent : RString(), RString(test.StandardParent)) << where;
            EXPECT_EQ(Panel->GetUserArea() != nullptr, test.HasUser) << where;
        }
        EXPECT_EQ(Panel->GetRightArea() != nullptr, test.HasRight) << where;
        if (test.TwoColumns && test.WithAreas && !test.Single) {
            if (test.RightDocked) {
                // A docked right area takes no share of the width, hence the ratio of 0 and no
                // minimum size given as a ratio.
                EXPECT_EQ(Panel->GetRightArea()->Placement.Ratio.X, 0) << where;
            }
            EXPECT_EQ(Panel->GetRightArea()->HasFlag(RControlFlag::MinimalSizeAsRatio), !test.RightDocked) << where;
        }
        if (test.WithAreas && !test.TwoColumns && !test.RightDocked && !test.Single) {
            // With neither columns nor docking, the right area fills the client place of its
            // parent.
            EXPECT_EQ(Panel->GetRightArea()->GetParent()->GetClientLayoutControl(), Panel->GetRightArea()) << where;
        }
        EXPECT_TRUE(standard->ContainsControl(ControlOf(Index::kGain))) << where;
    }
}

TEST_F(ParameterPanel, TheWindowStateLeavesThePluginsStateAlone) {
    Attach();
    Record(Index::kGain).Float.Value = 6;
    Record(Index::kBypassed).Switch.Value = true;
    Effect().FilterEnabled = true;
    Record(Index::kSolo).Switch.Value = true;
    // Brings the controls up to date before saving, so a control that did save its value would put
    // these into the state.
    Panel->RepaintParameters();
    RXmlItem saved("ControlState");
    Window->SaveState(saved);

    // Every value now differs from the one at the time of saving. If loading wrote to a parameter,
    // it would bring back the 6 or one of the switched-on states.
    Record(Index::kGain).Float.Value = -3;
    Record(Index::kBypassed).Switch.Value = false;
    Effect().FilterEnabled = false;
    Record(Index::kSolo).Switch.Value = false;
    Panel->RepaintParameters();
    Window->LoadState(saved);
    EXPECT_EQ(Record(Index::kGain).Float.Value, -3);
    EXPECT_FALSE(Record(Index::kBypassed).Switch.Value);
    EXPECT_FALSE(Effect().FilterEnabled);
    EXPECT_FALSE(Record(Index::kSolo).Switch.Value);
    // The check box must follow the record as well, not the state it had when the window was
    // saved.
    EXPECT_EQ(ControlOf<RCheckBox>(Index::kBypassed)->GetState(), RCheckBoxState::Off);
}

}  // namespace
