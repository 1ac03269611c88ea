/*
 * Shows that the list of MIDI controllers keeps no data of its own: checks and row names are read
 * from the records, and a click on a check writes back into them. The fixture owns eight records
 * and hands them to a list in a test window. The tests change one side and look at the other, then
 * try a saved state and the deletion of the list.
 */
#include "shell/midi_controller_lists.h"

#include <gtest/gtest.h>

#include "core/event_base.h"
#include "gui_core/window.h"
#include "io/xml_item.h"
#include "support/gui_core/gui_fixture.h"

namespace {

/// A list of eight records in a plain window; the records outlive it.
class MIDIControllerList : public RGuiTest {
protected:
    void SetUp() override {
        RGuiTest::SetUp();
        Window = MakeWindow<RTestWindow>("Lists", RSize{200, 300});
        List = &Window->Add<RControllerList>("Controllers"_s, Records);
        for (int32_t i = 0; i < 8; ++i) Records[i].SetParameterName("Target "_s + RString::Number(i));
        List->OnItemCheckChange.Connect([this](const ROnItemParams<RControllerList::Item*>& changed) {
            Changed.push_back(&changed.Item->GetRecord());
        });
    }

    // Declared before the window, so they are destroyed after it and the list does not outlive
    // what it refers to.
    std::array<RMIDIController, 8> Records;
    RWindowPtr<RTestWindow> Window;
    RControllerList* List = nullptr;
    std::vector<RMIDIController*> Changed;
};

TEST_F(MIDIControllerList, ARowsCheckIsItsRecordsSwitch) {
    ASSERT_EQ(List->GetCount(), 8);
    EXPECT_EQ(List->GetItemFlags(5).GetCheck(), 0);
    List->ToggleItemCheck(5, true);
    // The notice of the change is awaited from the queue. The record itself is written at once, as
    // the second toggle shows, which is checked without running events.
    RExecuteQueuedEvents();
    EXPECT_TRUE(Records[5].Enabled.Switch.Value);
    EXPECT_EQ(Changed, std::vector<RMIDIController*>{&Records[5]});
    List->ToggleItemCheck(5, true);
    EXPECT_FALSE(Records[5].Enabled.Switch.Value);

    // Whoever changes the record, the row shows it: no copy is kept.
    Records[2].Enabled.Switch.Value = true;
    EXPECT_EQ(List->GetItemFlags(2).GetCheck(), 1);
    Records[2].SetParameterName("Delay"_s);
    EXPECT_EQ(List->GetItemId(2), "Delay"_s);

    // Selecting a row writes its flags, and must not take back a switch that changed meanwhile.
    List->SetCurrentItem(2, false);
    EXPECT_TRUE(Records[2].Enabled.Switch.Value);
}

TEST_F(MIDIControllerList, TheWindowStateHoldsNeitherChecksNorRows) {
    Records[1].Enabled.Switch.Value = true;
    List->SetCurrentItem(3, false);
    RXmlItem state("state");
    List->SaveState(state);
    EXPECT_FALSE(state.FindAttribute("selected"));
    EXPECT_EQ(state.GetSubItemCount(), 0);

    // A state that does name a selected row and an item, to show that neither is taken over.
    RXmlItem old("state");
    old.SetAttribute("selected", "Target 4");
    old.AddSubItem("item").SetAttribute("id", "Target 6");
    // With several rows selectable, row 3 can be marked beforehand; otherwise there would be
    // nothing for the load to deselect.
    List->SetOption(RListBoxOption::MultiSelect);
    List->SetItemSelected(3, true, false);
    ASSERT_TRUE(List->GetItemFlags(3).Has(RListItemFlag::Selected));
    List->LoadState(old);
    for (int32_t row = 0; row < List->GetCount(); ++row) {
        EXPECT_FALSE(List->GetItemFlags(row).Has(RListItemFlag::Selected)) << "a restored state deselects " << row;
    }
    EXPECT_TRUE(Records[1].Enabled.Switch.Value) << "a loaded state leaves the records alone";
    // Row 6 is the one that the state's item names, so a list that restored checks would show it
    // here.
    EXPECT_FALSE(Records[6].Enabled.Switch.Value);
}

TEST_F(MIDIControllerList, DeletingTheListLeavesTheRecords) {
    Records[0].Enabled.Switch.Value = true;
    Window.reset();
    EXPECT_TRUE(Records[0].Enabled.Switch.Value);
    EXPECT_EQ(Records[0].GetParameterName(), "Target 0"_s);
}

}  // namespace
