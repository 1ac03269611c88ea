/*
 * Tests a colour editor control and the button that opens it as a modal colour selection, by
 * sending real key and mouse input through the fixture's `System` and by calling the controls
 * directly. One fixture puts an editor into a window and counts its notifications. A second builds
 * on it and adds a button bound to a colour that the test owns. Direct calls to `SetColor` are
 * expected to stay silent, while input by the user notifies, so the counters tell the two apart.
 * Modal tests queue their steps with `System.Script` before the press that opens the selection,
 * because that press returns only once the selection has closed.
 */
#include "editors/style_windows/color_editor.h"

#include <stdexcept>

#include "core/exception.h"
#include "core/weak_ptr.h"
#include "graphics/bitmap.h"
#include "gui_controls/controls/color_editor_field.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/value_control.h"
#include "gui_core/caption_button.h"
#include "gui_core/windows.h"
#include "io/clipboard.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/xml_item.h"
#include "support/graphics/pictures.h"
#include "support/io/fake_clipboard.h"
#include "support/scratch_folder.h"
#include "values/value_number.h"

namespace {

constexpr RColor kOrange = RColor::FromRGB(255, 128, 0);

// Fixture with one shown editor, owned by `Window`. The counter is connected after `Show`, so
// notifications raised while the window is built would not be counted.
class ColorEditor : public RControlsTest {
protected:
    ColorEditor() {
        Window->SetFlag(RControlFlag::AutoDetectMinimalSize);
        Editor = &Window->AddLayout<RLayoutVertical>().Add<RColorEditor>("editor"_s);
        Show();
        Notified = &Count(Editor->OnNotify);
    }

    /// The number that a tracker shows, by its id.
    int32_t TrackerNumber(const char* id) const {
        // The id must name an `RTracker` whose value is an `int32_t` number, since neither cast is
        // checked here.
        auto* tracker = dynamic_cast<RTracker*>(Editor->FindControl(RString(id)));
        return static_cast<const RValueNumber<int32_t>*>(tracker->GetValue())->GetNumber();
    }
    // Each channel, the hue included, runs from 0 to 255, which is why the narrowing to `uint8_t`
    // loses nothing.
    RHsv TrackerHsv() const {
        return {static_cast<uint8_t>(TrackerNumber("Hue")), static_cast<uint8_t>(TrackerNumber("Saturation")),
                static_cast<uint8_t>(TrackerNumber("Value"))};
    }

    /// Types into the hex field, over what it shows, and presses Enter.
    void TypeHex(RColorEditor& editor, const char* text) {
        REdit& hex = editor.GetHexEdit();
        hex.Activate();
        // With everything selected, the first typed character replaces the old text. Without this
        // the new digits would be mixed with the ones already shown.
        hex.SelectAll();
        // Each `char` is widened as it is, so the text has to be plain ASCII, which hex digits
        // are.
        for (const char* c = text; *c; ++c) System.TypeCharacter(static_cast<char16_t>(*c));
        System.PressKey(RKey::Enter);
    }

    // Clicks four pixels inside the control's corner. The top window is taken from the control
    // itself, so this also works for controls in a dialog and not just in `Window`.
    void Click(RControl& control) { System.Click(control.GetTopWindow(), control.GetWindowPosition() + RPoint{4, 4}); }

    // Owned by `Window`, as is the control behind it, so it must not be used once the window is
    // gone.
    RColorEditor* Editor;
    int32_t* Notified;
};

TEST_F(ColorEditor, ReadsOpaqueWhiteUntilAColourIsSetAndShowsEachColourInEveryForm) {
    EXPECT_EQ(Editor->GetColor(), kWhite);
    for (const char* id : {"field", "hex", "Red", "Green", "Blue", "Alpha", "Hue", "Saturation", "Value", "Redlabel",
                           "Huelabel", "hexLabel"}) {
        EXPECT_NE(Editor->FindControl(RString(id)), nullptr) << id;
    }

    // Pure green lies a third of the way round the hue circle, 255 / 3 = 85, at full saturation
    // and value. The hex text puts alpha last: 00 FF 00 80.
    Editor->SetColor(RColor::FromRGB(0, 255, 0, 0x80));
    EXPECT_EQ(Editor->GetColor(), RColor::FromRGB(0, 255, 0, 0x80));
    EXPECT_EQ(TrackerNumber("Alpha"), 0x80);
    EXPECT_EQ(TrackerHsv(), (RHsv{85, 255, 255}));
    EXPECT_EQ(Editor->GetHexEdit().GetText(), "00FF0080"_s);
    EXPECT_EQ(Editor->GetField().GetHsv(), (RHsv{85, 255, 255}));
    // A grey keeps the hue, and black the saturation as well.
    Editor->SetColor(RColor::FromRGB(128, 128, 128));
    // A grey has no hue of its own, so 85 can only come from the green set before. Saturation
    // drops to 0 and the value is the grey level, 128.
    EXPECT_EQ(TrackerHsv(), (RHsv{85, 0, 128}));
    Editor->SetColor(kBlack);
    EXPECT_EQ(TrackerHsv(), (RHsv{85, 0, 0}));
    EXPECT_EQ(Editor->GetField().GetHsv(), (RHsv{85, 0, 0}));
    // Three calls to `SetColor` have been made and none of them notified.
    EXPECT_EQ(*Notified, 0);
}

TEST_F(ColorEditor, EditsAnOwnersColourOnlyThroughItsSetOperation) {
    RColor owners = kOrange;
    // The editor gets a pointer to the owner's colour. Until a colour is set, `GetColor` still
    // gives the white of a new editor, while `GetStoredColor` already reads through the pointer.
    RColorEditor& bound = Window->Add<RColorEditor>("bound"_s, &owners);
    EXPECT_EQ(bound.GetColor(), kWhite);
    EXPECT_EQ(bound.GetStoredColor(), kOrange);
    bound.SetColor(RColor::FromRGB(1, 2, 3));
    EXPECT_EQ(owners, RColor::FromRGB(1, 2, 3));
    // An empty storage returns to the editor's own colour, which kept its value.
    bound.SetColor({});
    // The earlier write went to `owners`, so the editor's own storage still holds a default
    // `RColor`. After the switch `owners` is no longer touched.
    EXPECT_EQ(bound.GetStoredColor(), RColor());
    EXPECT_EQ(owners, RColor::FromRGB(1, 2, 3));
}

TEST_F(ColorEditor, TheHexTextIsAppliedOnEnter) {
    // Six digits stand for an opaque colour, so the field is rewritten in capitals with the alpha
    // added: FF8000FF.
    TypeHex(*Editor, "ff8000");
    EXPECT_EQ(Editor->GetColor(), kOrange);
    EXPECT_EQ(Editor->GetHexEdit().GetText(), "FF8000FF"_s);
    EXPECT_EQ(*Notified, 1);
    // The same colour typed in small letters is left as typed.
    TypeHex(*Editor, "ff800080");
    EXPECT_EQ(Editor->GetColor(), kOrange.WithAlpha(0x80));
    TypeHex(*Editor, "ff800080");
    EXPECT_EQ(Editor->GetHexEdit().GetText(), "ff800080"_s);
    // Every Enter notifies, including the third one, which brought no new colour.
    EXPECT_EQ(*Notified, 3);
}

TEST_F(ColorEditor, TrackersSwatchesAndTheFieldSetTheColour) {
    Editor->SetColor(RColor::FromRGB(10, 20, 30, 40));
    auto& red = dynamic_cast<RTracker&>(*Editor->FindControl("Red"_s));
    // 20 steps make 20 / 4 = 5, so red goes from 10 to 15. The hex text then reads 0F 14 1E 28,
    // which is 15, 20, 30, 40.
    red.StepValue(20, false);  // Four steps of a drag make one.
    System.ProcessMessages();
    EXPECT_EQ(Editor->GetColor(), RColor::FromRGB(15, 20, 30, 40));
    EXPECT_EQ(Editor->GetHexEdit().GetText(), "0F141E28"_s);

    auto& hue = dynamic_cast<RTracker&>(*Editor->FindControl("Hue"_s));
    Editor->SetColor(RColor::FromRGB(255, 0, 0, 40));
    // 4 * 85 drag steps move the hue by 85, from red at 0 to green. The alpha of 40 has to survive
    // the way through HSV.
    hue.StepValue(4 * 85, false);
    System.ProcessMessages();
    EXPECT_EQ(Editor->GetColor(), RColor::FromHSV({85, 255, 255}, 40));

    // The palette's second colour is red.
    RControl* swatch = nullptr;
    // The swatch is looked up by the colour it shows, not by an id. The assertion below stops the
    // test before a null pointer is clicked.
    for (RControl* child : Editor->GetChildren()) {
        if (auto* button = dynamic_cast<RColorButton*>(child);
            button && button->GetColorValue() == RColorEditor::kPalette[1]) {
            swatch = button;
        }
    }
    ASSERT_NE(swatch, nullptr);
    Click(*swatch);
    // A swatch sets its whole colour, alpha included: the 40 from before becomes opaque.
    EXPECT_EQ(Editor->GetColor(), RColor::FromRGB(255, 0, 0));

    // The field keeps the editor's alpha.
    Editor->SetColor(RColor::FromRGB(255, 0, 0, 0x33));
    const RColorEditorField& field = Editor->GetField();
    // In the field, x is the saturation and y runs down from the full value, so the top right
    // corner at 255, 0 is the pure hue.
    System.Click(*Window, field.GetWindowPosition() + RPoint{255, 0});
    EXPECT_EQ(Editor->GetColor(), RColor::FromHSV({0, 255, 255}, 0x33));
    // x = 300 lies past the 256 columns of the field, on the bar beside it. Its lowest row, 255,
    // stands for hue 0, so the colour stays red.
    System.Click(*Window, field.GetWindowPosition() + RPoint{300, 255});
    EXPECT_EQ(Editor->GetColor(), RColor::FromRGB(255, 0, 0, 0x33));
    EXPECT_EQ(TrackerHsv(), (RHsv{0, 255, 255}));
    // One notification each for the red tracker, the hue tracker, the swatch, the field and the
    // bar. The last two count although the colour did not change.
    EXPECT_EQ(*Notified, 5);
}

// The boxes work as a group: switching one on switches off the one that was on. Box 1 stands for
// saturation and box 2 for value. Changing the mode leaves the colour alone and so does not
// notify.
TEST_F(ColorEditor, TheModeBoxesChooseTheBarOneAtATime) {
    EXPECT_EQ(Editor->GetModeBox(0).GetState(), RCheckBoxState::On);
    Click(Editor->GetModeBox(2));
    EXPECT_EQ(Editor->GetField().GetMode(), RColorEditorField::Mode::Value);
    EXPECT_EQ(Editor->GetModeBox(0).GetState(), RCheckBoxState::Off);
    EXPECT_EQ(Editor->GetModeBox(2).GetState(), RCheckBoxState::On);
    Click(Editor->GetModeBox(1));
    EXPECT_EQ(Editor->GetField().GetMode(), RColorEditorField::Mode::Saturation);
    EXPECT_EQ(Editor->GetModeBox(2).GetState(), RCheckBoxState::Off);
    EXPECT_EQ(*Notified, 0);
}

TEST_F(ColorEditor, CopiesAndPastesThroughItsOwnClipboardFormat) {
    // Has to exist before the first copy, so that the test works on this clipboard.
    FakeClipboard clipboard;
    Editor->SetColor(RColor::FromRGB(1, 2, 3, 4));
    Editor->CopyToClipboard();
    RXmlItem copied;
    // The copy is an XML item under a registered format. Its text is the colour as RRGGBBAA, here
    // 01 02 03 04.
    copied.LoadFromClipboard(RClipboard::RegisterFormat("KorvaneColor"_s));
    EXPECT_EQ(copied.GetName(), "RColor"_s);
    EXPECT_EQ(copied.GetText(), "01020304"_s);

    RColorEditor& other = Window->Add<RColorEditor>("other"_s);
    other.PasteFromClipboard();
    EXPECT_EQ(other.GetColor(), RColor::FromRGB(1, 2, 3, 4));

    // Another tag is read as well; text alone is no colour.
    RXmlItem foreign("Something"_s);
    foreign.SetText("FF8000"_s);
    foreign.SaveToClipboard(RClipboard::RegisterFormat("KorvaneColor"_s));
    other.PasteFromClipboard();
    EXPECT_EQ(other.GetColor(), kOrange);
    // Plain text replaces the item, so nothing is left in the editor's format. The paste throws,
    // and the colour from the paste before has to stay.
    RClipboard::SetText("00FF00"_s);
    EXPECT_THROW(other.PasteFromClipboard(), RException);
    EXPECT_EQ(other.GetColor(), kOrange);
}

TEST_F(ColorEditor, ItsCaptionButtonsCopyAndPaste) {
    FakeClipboard clipboard;
    std::vector<RString> names;
    for (const auto& button : Editor->GetSpecialCaptionButtons()) names.push_back(button->Name);
    // The other tests reach these buttons by position or name. Here the first two are used by
    // index, so the size is asserted before they are read.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "copy"_s);
    EXPECT_EQ(names[1], "paste"_s);
    Editor->SetColor(kOrange);
    // The button's handler is called directly, with no mouse involved. The colour is changed
    // between copy and paste so that the paste has something to bring back.
    Editor->GetSpecialCaptionButtons()[0]->OnToggled(false);
    Editor->SetColor(kBlack);
    Editor->GetSpecialCaptionButtons()[1]->OnToggled(false);
    EXPECT_EQ(Editor->GetColor(), kOrange);
}

TEST_F(ColorEditor, PresetsHoldTheColourAsHexTextAndShowASwatch) {
    Editor->SetColor(RColor::FromRGB(0x12, 0x34, 0x56, 0x78));
    RXmlItem preset("preset"_s);
    EXPECT_TRUE(Editor->SavePresetData(preset));
    EXPECT_EQ(preset.GetAttribute("value"_s), "12345678"_s);
    // The editor writes the value alone and gives the preset no name.
    EXPECT_FALSE(preset.FindAttribute("name"_s));

    Editor->SetColor(kWhite);
    EXPECT_TRUE(Editor->LoadPresetData(preset));
    EXPECT_EQ(Editor->GetColor(), RColor::FromRGB(0x12, 0x34, 0x56, 0x78));
    RBitmap icon;
    Editor->CreatePresetIcon(preset, icon);
    EXPECT_EQ(icon.GetSize(), (RSize{48, 24}));
    // The last pixel of a 48 x 24 icon. It carries the alpha of 0x78 too, so the swatch is stored
    // unblended and reaches the far corner.
    EXPECT_EQ(icon.GetPixel(47, 23), RColor::FromRGB(0x12, 0x34, 0x56, 0x78));

    // A preset without a value still loads successfully and counts as opaque black, in the editor
    // as well as in the icon.
    const RXmlItem empty("preset"_s);
    EXPECT_TRUE(Editor->LoadPresetData(empty));
    EXPECT_EQ(Editor->GetColor(), kBlack);
    Editor->CreatePresetIcon(empty, icon);
    EXPECT_EQ(icon.GetPixel(0, 0), kBlack);
    EXPECT_EQ(Editor->GetPresetManager().KindWord, "rcolor"_s);
}

TEST_F(ColorEditor, ItsPresetButtonsStepThroughTheColourPresets) {
    std::vector<RString> names;
    for (const auto& button : Editor->GetSpecialCaptionButtons()) names.push_back(button->Name);
    EXPECT_EQ(names, (std::vector<RString>{"copy"_s, "paste"_s, "Random"_s, "presetbutton"_s, "presetprevious"_s,
                                           "presetnext"_s}));

    auto& manager = Editor->GetPresetManager();
    // Set before the path is asked for and before a button is used. The root tag of the file
    // written below is this word followed by "presets".
    manager.KindWord = "ColorEditorTest"_s;
    const ScratchFolder drive;  // Makes the drive that holds the user's folders.
    const RString path = manager.GetPresetsFilePath();
    RFile::CreatePath(RFileName::GetDirectory(path));
    RXmlItem file("ColorEditorTestpresets"_s);
    file.AddSubItem("preset"_s).SetAttribute("value"_s, "FF0000FF"_s);
    file.AddSubItem("preset"_s).SetAttribute("value"_s, "00FF0080"_s);
    file.SaveToFile(path);
    // The buttons are fetched again for each click and found by name. Messages are processed
    // afterwards, so the new colour is in place when the test looks at it.
    const auto click = [&](const RString& name) {
        for (const auto& button : Editor->GetSpecialCaptionButtons()) {
            if (button->Name == name) button->OnToggled(false);
        }
        System.ProcessMessages();
    };
    // The first press of "next" goes to the second preset, not the first, and "previous" then
    // leads back to the first. Each step notifies once, unlike `SetColor`.
    click("presetnext"_s);
    EXPECT_EQ(Editor->GetColor(), RColor::FromRGB(0, 255, 0, 0x80));
    click("presetprevious"_s);
    EXPECT_EQ(Editor->GetColor(), RColor::FromRGB(255, 0, 0));
    EXPECT_EQ(*Notified, 2);
    RFile::Delete(path);
}

TEST_F(ColorEditor, KeepsItsColourInTheStateButTakesItBackOnlyWhenTheDefinitionAsks) {
    Editor->SetColor(kOrange);
    RXmlItem state("editor"_s);
    EXPECT_TRUE(Editor->SaveState(state));
    EXPECT_EQ(state.GetAttribute("color"_s), "FF8000FF"_s);

    Editor->SetColor(kBlack);
    // Without `SaveSubControlState` the colour in the state is ignored, even though `SaveState`
    // has written it.
    Editor->LoadState(state);
    EXPECT_EQ(Editor->GetColor(), kBlack);
    Editor->SetFlag(RControlFlag::SaveSubControlState);
    // The box is switched on through its value, with no click that could tell the field. After
    // `LoadState` the field has to be in the matching mode all the same.
    Editor->GetModeBox(2).AttachValue(RValueStorage<int8_t>(1));
    Editor->LoadState(state);
    EXPECT_EQ(Editor->GetColor(), kOrange);
    EXPECT_EQ(Editor->GetField().GetMode(), RColorEditorField::Mode::Value);
}

// Covers the editor and the select button. Six digits give an opaque colour, eight carry their own
// alpha.
TEST_F(ColorEditor, DefinitionsGiveBothTheirColour) {
    RXmlItem editorItem("coloreditor"_s);
    editorItem.SetAttribute("color"_s, "00FF00"_s);
    auto& editor = Window->Add<RColorEditor>();
    editor.ReadDefinition(editorItem);
    EXPECT_EQ(editor.GetColor(), RColor::FromRGB(0, 255, 0));
    RXmlItem buttonItem("colorselectbutton"_s);
    buttonItem.SetAttribute("color"_s, "0000FF80"_s);
    auto& button = Window->Add<RColorSelectButton>();
    button.ReadDefinition(buttonItem);
    EXPECT_EQ(button.GetColorValue(), RColor::FromRGB(0, 0, 255, 0x80));
}

// The colour selection

class ColorSelectButton : public ColorEditor {
protected:
    ColorSelectButton() {
        // The button edits `Owners` through this pointer, so the tests can read the live colour
        // without asking the button.
        Button = &Window->Add<RColorSelectButton>("main"_s, &Owners);
        Button->StorePosition({10, 10});
        Button->StoreSize({60, 30});
        Button->ClearFlag(RControlFlag::AutoSize);
        Window->RefreshLayout();
        System.ProcessMessages();
        ButtonNotified = &Count(Button->OnNotify);
    }

    /// The open colour selection.
    static RColorEditor& Selection() {
        // Only top windows that are open as a dialog count, so the editor that the base fixture
        // placed inside `Window` is never returned. The throw makes a missing dialog fail clearly.
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            if (auto* editor = dynamic_cast<RColorEditor*>(window); editor && editor->GetWindowState().IsOpenAsDialog())
                return *editor;
        }
        throw std::logic_error("no colour selection is open");
    }

    RColor Owners = RColor::FromRGB(10, 20, 30);
    RColorSelectButton* Button;
    int32_t* ButtonNotified;
};

TEST_F(ColorSelectButton, FollowsTheEditorLiveAndKeepsTheColourOnOk) {
    std::vector<RColor> seen;
    // Records the owner's colour at each notification, which shows that the colour is already
    // written when the listeners are called.
    Button->OnNotify.Connect([&] { seen.push_back(Owners); });
    System.Script([&] {
        RColorEditor& selection = Selection();
        // The selection takes its id from the button's, "main" followed by "Editor", and stands as
        // a top window without a parent.
        EXPECT_EQ(selection.GetId(), "mainEditor"_s);
        EXPECT_EQ(selection.GetText(), "Select a color"_s);
        EXPECT_EQ(selection.GetColor(), RColor::FromRGB(10, 20, 30));
        EXPECT_TRUE(selection.GetParent() == nullptr);
        TypeHex(selection, "FF8000");
        TypeHex(selection, "00FF00");
        Click(*selection.FindControl("buttonok"_s));
    });
    Click(*Button);
    // No step is left over, which proves that the selection opened and the script ran.
    EXPECT_EQ(System.GetPendingSteps(), 0u);
    EXPECT_EQ(Owners, RColor::FromRGB(0, 255, 0));
    // One entry for each Enter in the hex field and a last one for "ok", which notifies again with
    // the colour unchanged.
    EXPECT_EQ(seen, (std::vector<RColor>{kOrange, RColor::FromRGB(0, 255, 0), RColor::FromRGB(0, 255, 0)}));
}

TEST_F(ColorSelectButton, CancelAndClosingReturnToTheColourFromBeforeThePress) {
    for (const bool close : {false, true}) {
        Owners = RColor::FromRGB(10, 20, 30);
        System.Script([&] {
            RColorEditor& selection = Selection();
            TypeHex(selection, "FF8000");
            EXPECT_EQ(Owners, kOrange);
            if (close) {
                selection.RequestClose();
            } else {
                Click(*selection.FindControl("buttoncancel"_s));
            }
        });
        *ButtonNotified = 0;
        Click(*Button);
        EXPECT_EQ(Owners, RColor::FromRGB(10, 20, 30)) << close;
        EXPECT_EQ(*ButtonNotified, 2) << close;
    }
}

TEST_F(ColorSelectButton, SurvivesItsWindowClosingWhileTheSelectionIsOpen) {
    System.Script([&] {
        TypeHex(Selection(), "FF8000");
        // This destroys the button while its own `Press` is still running further up the call
        // stack.
        Window.reset();
    });
    // Goes empty when the button is destroyed, so it can be checked after the press without
    // touching the dead control.
    const RWeakPtr<RControl> button(Button);
    Button->Press(Button->GetWindowPosition() + RPoint{4, 4});
    EXPECT_FALSE(button);
    EXPECT_EQ(System.GetModalDepth(), 0);
    EXPECT_TRUE(RWindows::Get().GetTopWindows().empty());
}

}  // namespace
