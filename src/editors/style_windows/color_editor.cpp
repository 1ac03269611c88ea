/*
 * Edits a colour through several parts that must agree with one another. The channel values owned
 * by the trackers are the working state: a handler reads its part, builds a colour and passes it
 * to SetColor, which stores it and brings the other parts into line, and then PostNotify tells the
 * listeners. Copying, saving and drawing read the channels back with GetColor rather than the
 * storage. RColorSelectButton runs such an editor as a modal window and mirrors its colour while
 * it is open.
 */
#include "editors/style_windows/color_editor.h"

#include "core/translation.h"
#include "core/weak_ptr.h"
#include "graphics/bitmap.h"
#include "gui_controls/controls/color_editor_field.h"
#include "gui_controls/controls/dialog_button_row.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/static.h"
#include "gui_controls/controls/value_control.h"
#include "gui_core/caption_button.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "gui_core/style.h"
#include "gui_core/window.h"
#include "io/clipboard.h"
#include "io/xml_item.h"
#include "preset_windows/preset_buttons.h"

namespace {

constexpr int32_t kPaletteColumns = 8;
constexpr RSize kPresetIconSize{48, 24};
constexpr RSize kSwatchSize{32, 32};
constexpr int32_t kTrackerWidth = 64;
/// Room for eight digits.
constexpr int32_t kHexWidth = 80;
/// Room for the title beside the caption buttons of the copy, the paste, the random colour and the presets.
constexpr int32_t kSelectionWidth = 600;

uint32_t GetClipboardFormat() {
    return RClipboard::RegisterFormat(RString(RColorEditor::kClipboardFormat));
}

}  // namespace

const std::array<RColor, RColorEditor::kPaletteSize> RColorEditor::kPalette = [] {
    // The numbers are red, green and blue with an empty alpha byte, so 0xFF0000 would be fully
    // transparent without WithAlpha; with it, it is opaque red.
    constexpr uint32_t kColors[kPaletteSize] = {0x808080, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF,
                                                0xFF00FF, 0xFFFFFF, 0x000000, 0x800000, 0x808000, 0x008000,
                                                0x008080, 0x000080, 0x800080, 0x404040};
    std::array<RColor, kPaletteSize> palette;
    for (int32_t i = 0; i < kPaletteSize; ++i) palette[i] = RColor::FromARGB(kColors[i]).WithAlpha(kOpaque);
    return palette;
}();

RColorEditor::RColorEditor(RControl* parent, const RString& id, RValueStorage<RColor> color)
    : RPanel(parent, id, Framed),
      PresetView({"value"_s},
                 [this](const RControl&, const RXmlItem& preset, RBitmap& icon) { CreatePresetIcon(preset, icon); }) {
    ClearFlag(RControlFlag::TabStop);
    ClearFlag(RControlFlag::SaveSubControlState);
    // A bound storage is kept as it is; of an unbound one the value is copied. The trackers are
    // not touched here, so until SetColor is called GetColor gives their starting 255s, while
    // GetStoredColor already gives the storage's colour.
    if (color.IsBound()) {
        Color = color;
    } else if (color.IsChanged()) {
        Color = RValueStorage<RColor>(color.Get());
    }

    auto& copy = AddCaptionButton(
        std::make_unique<RCaptionButton>("copy"_s, RContentData::CreateFromIcon(RStdIcon::ClipboardCopy)));
    copy.OnClick.Connect(this, &RColorEditor::CopyToClipboard);
    auto& paste = AddCaptionButton(
        std::make_unique<RCaptionButton>("paste"_s, RContentData::CreateFromIcon(RStdIcon::ClipboardPaste)));
    paste.OnClick.Connect(this, &RColorEditor::PasteFromClipboard);

    PresetManager.KindWord = "rcolor"_s;
    PresetManager.Owner = this;
    PresetManager.RefreshControl = this;
    // Preset changes leave through the editor's own OnNotify, which is why LoadPresetData posts
    // nothing itself.
    PresetManager.OnChange.Forward(OnNotify);
    CreateRandomButton(PresetManager, *this);
    CreatePresetButtons(PresetManager, *this, true, false, PresetView);

    BuildPalette();
    // Comes before the trackers, because BuildTrackers asks the field for its mode to tick the
    // matching box.
    Field = &AddLayout<RLayoutLeft>().Add<RColorEditorField>("field"_s);
    Field->OnNotify.Connect(this, &RColorEditor::OnFieldChanged);
    BuildTrackers();
}

RColorEditor::~RColorEditor() = default;

void RColorEditor::BuildPalette() {
    RLayoutGrid& grid = AddLayout<RLayoutGrid>(kPaletteColumns);
    for (const RColor color : kPalette) {
        auto& swatch = grid.Add<RColorButton>(RString(), color);
        swatch.OnClick.Connect(this, [this, &swatch] { OnSwatchClicked(swatch); });
    }
}

// Adds to the layout created last, so the caller must make the grid first and add no other layout
// in between. The raw pointer is taken before the value moves into the tracker, which owns it from
// then on; Channels must not be used once the trackers are gone.
RTracker& RColorEditor::AddTracker(Channel channel) {
    auto value = std::make_unique<ChannelValue>(255, 0, 255);
    value->Default = 128;
    value->IncrementSize = 1;
    Channels[channel] = value.get();
    RLayout& grid = *GetLastLayout();
    auto& tracker = grid.Add<RTracker>(RString(kChannelNames[channel]), std::move(value));
    tracker.MinimalClientSize.Width = kTrackerWidth;
    tracker.Placement.Ratio.Y = 0;
    tracker.SetFlag(RControlFlag::UseParentHelp);
    Trackers[channel] = &tracker;
    return tracker;
}

void RColorEditor::BuildTrackers() {
    // Two columns, filled in turn: a label or check box, then its tracker. An extra Add in between
    // would shift the pairs that follow.
    RLayoutGrid& grid = AddLayout<RLayoutGrid>(2);
    for (const Channel channel : {Red, Green, Blue, Alpha}) {
        const RString name(kChannelNames[channel]);
        auto& label = grid.Add<RStatic>(name + "label"_s, RContentData::CreateFromText(name));
        label.Placement.Ratio.X = 0;
        AddTracker(channel).OnNotify.Connect(this, &RColorEditor::OnChannelChanged);
    }
    for (const Channel channel : {Hue, Saturation, Value}) {
        // Hue is 4 in Channel, so hue, saturation and value give the modes 0, 1 and 2.
        // OnModeChanged casts the number to the field's Mode, so both enums must keep the same
        // order.
        const int32_t mode = channel - Hue;
        const RString name(kChannelNames[channel]);
        auto& box = grid.Add<RCheckBox>(name + "label"_s, RContentData::CreateFromText(name),
                                        RValueStorage<int8_t>(mode == static_cast<int32_t>(Field->GetMode())));
        ModeGroup.Join(box);
        box.Placement.Ratio.X = 0;
        box.OnClick.Connect(this, [this, mode] { OnModeChanged(mode); });
        ModeBoxes[mode] = &box;
        AddTracker(channel).OnNotify.Connect(this, &RColorEditor::OnHSVChanged);
    }
    HexEdit = &Add<REdit>("hex"_s);
    HexEdit->MinimalClientSize.Width = kHexWidth;
    AddLabel(RContentData::CreateFromText("Hex"_s), *HexEdit);
    HexEdit->OnEnter.Connect(this, &RColorEditor::OnHexTextChanged);
}

// The colour

uint8_t RColorEditor::GetChannel(Channel channel) const {
    return static_cast<uint8_t>(Channels[channel]->GetNumber());
}

void RColorEditor::SetChannel(Channel channel, uint8_t number) {
    Channels[channel]->SetNumber(number);
}

RHsv RColorEditor::GetHsvChannels() const {
    return {GetChannel(Hue), GetChannel(Saturation), GetChannel(Value)};
}

RColor RColorEditor::GetColor() const {
    const auto lock = LockShared();
    return RColor::FromRGB(GetChannel(Red), GetChannel(Green), GetChannel(Blue), GetChannel(Alpha));
}

RColor RColorEditor::GetStoredColor() const {
    const auto lock = LockShared();
    return Color.Get();
}

void RColorEditor::SetColor(RValueStorage<RColor> color, bool updateField) {
    const auto lock = LockExclusive();
    // The storage comes first: what is shown below is read back from it, not from the argument.
    Color.Attach(color, OwnColor);
    const RColor shown = Color.Get();
    SetChannel(Red, shown.Red);
    SetChannel(Green, shown.Green);
    SetChannel(Blue, shown.Blue);
    SetChannel(Alpha, shown.Alpha);
    const RHsv hsv = shown.ToHSV();
    SetChannel(Value, hsv.Value);
    // Black has no saturation and a grey no hue, so the old numbers stay. With hue 100 and
    // saturation 200, pulling the value to 0 gives black but leaves 100 and 200 in place, and
    // raising the value again starts from the same hue.
    if (hsv.Value != 0) SetChannel(Saturation, hsv.Saturation);
    if (hsv.Saturation != 0) SetChannel(Hue, hsv.Hue);
    for (RTracker* tracker : Trackers) tracker->InvalidateOnChange();
    if (updateField) {
        // The field gets the channels and not hsv, so that it sees the hue and saturation kept
        // above.
        Field->SetHsv(GetHsvChannels());
        Field->SetColor(shown);
    }
    HexEdit->SetText(shown.ToHexText());
    Invalidate();
}

// Handlers

void RColorEditor::OnChannelChanged() {
    // Held across reading the channels and storing the result; SetColor takes the same lock again
    // inside.
    const auto lock = LockExclusive();
    SetColor(GetColor());
    PostNotify();
}

void RColorEditor::OnHSVChanged() {
    const auto lock = LockExclusive();
    SetColor(RColor::FromHSV(GetHsvChannels(), GetChannel(Alpha)));
    PostNotify();
}

void RColorEditor::OnSwatchClicked(const RColorButton& swatch) {
    const auto lock = LockExclusive();
    SetColor(swatch.GetColorValue());
    PostNotify();
}

void RColorEditor::OnHexTextChanged() {
    const auto lock = LockExclusive();
    SetColor(RColor::FromHexText(HexEdit->GetText()));
    PostNotify();
}

void RColorEditor::OnFieldChanged() {
    const auto lock = LockExclusive();
    RColor color = RColor::FromRGB(0, 0, 0, GetChannel(Alpha));
    Field->GetColor(color);
    const RHsv hsv = Field->GetHsv();
    // SetColor skips the hue and saturation of black and the hue of a grey. Writing the field's
    // numbers first lets the trackers follow the field there too.
    SetChannel(Hue, hsv.Hue);
    SetChannel(Saturation, hsv.Saturation);
    SetChannel(Value, hsv.Value);
    SetColor(color, false);
    PostNotify();
}

void RColorEditor::OnModeChanged(int32_t mode) {
    const auto lock = LockExclusive();
    Field->SetMode(static_cast<RColorEditorField::Mode>(mode));
}

// The clipboard

void RColorEditor::CopyToClipboard() {
    RXmlItem item("RColor"_s);
    item.SetText(GetColor().ToHexText());
    item.SaveToClipboard(GetClipboardFormat());
}

void RColorEditor::PasteFromClipboard() {
    RXmlItem item;
    // Read before the lock and SetColor, so a failed load leaves the parts untouched.
    item.LoadFromClipboard(GetClipboardFormat());
    const auto lock = LockExclusive();
    SetColor(RColor::FromHexText(item.GetText()));
    PostNotify();
}

// Presets

bool RColorEditor::SavePresetData(RXmlItem& preset) {
    preset.SetAttribute("value"_s, GetColor().ToHexText());
    return true;
}

bool RColorEditor::LoadPresetData(const RXmlItem& preset) {
    SetColor(RColor::FromHexText(preset.GetAttribute("value"_s)));
    return true;
}

void RColorEditor::CreatePresetIcon(const RXmlItem& preset, RBitmap& icon) const {
    const RStyle& style = GetStyle();
    icon.Create({style.ScaleX(kPresetIconSize.Width), style.ScaleY(kPresetIconSize.Height)});
    icon.Fill(RColor::FromHexText(preset.GetAttribute("value"_s)));
}

// The control

void RColorEditor::ReadDefinition(const RXmlItem& item) {
    RPanel::ReadDefinition(item);
    if (const RString* text = item.FindAttribute("color"_s)) SetColor(RColor::FromHexText(*text));
}

RSize RColorEditor::ComputeContentSize() {
    const RStyle& style = GetStyle();
    return {style.ScaleX(kSwatchSize.Width), style.ScaleY(kSwatchSize.Height)};
}

void RColorEditor::DrawContent(RDrawer& drawer) {
    RRect rect = GetClientRect();
    GetStyle().OffsetPressedContent(*this, rect);
    // Blended, so that what lies behind shows through a colour with a low alpha.
    drawer.FillRectangle(rect, GetColor(), RColorOp::Alphablend);
}

bool RColorEditor::SaveState(RXmlItem& item) {
    const auto lock = LockExclusive();
    RPanel::SaveState(item);
    item.SetAttribute("color"_s, GetColor().ToHexText());
    return true;
}

void RColorEditor::LoadState(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RPanel::LoadState(item);
    if (!HasFlag(RControlFlag::SaveSubControlState)) return;
    SetColor(RColor::FromHexText(item.GetAttribute("color"_s, GetColor().ToHexText())));
    // The mode has no attribute of its own here: it is read off the boxes, so this has to follow
    // RPanel::LoadState.
    for (int32_t mode = 0; mode < static_cast<int32_t>(ModeBoxes.size()); ++mode) {
        if (ModeBoxes[mode]->GetState() == RCheckBoxState::On) {
            Field->SetMode(static_cast<RColorEditorField::Mode>(mode));
        }
    }
}

// The colour selection

bool RColorSelectButton::Press(RPoint position) {
    // Handlers run by the base's press or during the modal run may destroy this button, so self is
    // tested after both before a member is touched.
    const RWeakPtr self(this);
    const bool handled = RColorButton::Press(position);
    if (!self) return handled;
    const RColor before = GetColorValue();
    // A press by the mouse comes within its release, and the new window needs the mouse.
    if (HasCapture()) ReleaseCaptureChain();

    const RWindowPtr<RColorEditor> editor = MakeWindow<RColorEditor>(nullptr, GetId() + "Editor"_s);
    RDialogButtonRow::AttachIconOkCancel(*editor);
    editor->Create(&GetTopWindow(), RTranslate("Select a color"), {.Size = {kSelectionWidth, 1}});
    // Passes a plain colour, not the button's storage: the editor works on a copy.
    editor->SetColor(before);
    editor->OnNotify.Connect(this, [this, &editor] {
        AttachColor(editor->GetColor());
        PostNotify();
    });
    const RModalValue result = editor->ShowModal();
    if (!self) return handled;
    // On Ok the colour is read once more, because the editor's notification is posted and the last
    // one may not have arrived.
    AttachColor(result == RModalValue::Ok ? editor->GetColor() : before);
    PostNotify();
    return handled;
}
