/*
 * Edits a style in place while its windows show the result. A change of a colour, a preset, a
 * style or a size factor is written to the style and goes through ApplyStyle, which refreshes the
 * windows that use it. The base window saves the style into Backup before it builds its controls,
 * and cancelling or closing loads that back. The textured window reuses the base's preset, colour
 * and button builders and adds a style list and two size trackers.
 */
#include "editors/style_windows/style_configuration_window.h"

#include <algorithm>
#include <vector>

#include "core/entry_guard.h"
#include "core/exception.h"
#include "core/formatter.h"
#include "core/translation.h"
#include "core/weak_ptr.h"
#include "dialogs/message_dialog_window.h"
#include "editors/style_windows/color_editor.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/static.h"
#include "gui_controls/controls/value_control.h"
#include "gui_controls/lists/list_box.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "gui_core/window.h"
#include "gui_core/windows.h"
#include "preset_windows/preset_buttons.h"
#include "styles/textured_style.h"
#include "values/value_units.h"

namespace {

constexpr int32_t kColorColumns = 4;
constexpr int32_t kColorButtonHeight = 32;
constexpr int32_t kPreviewBarSize = 24;
constexpr int32_t kStyleListRows = 8;
constexpr int32_t kStyleListWidth = 300;

const char* const kColorLabels[RBaseStyleConfiguration::kColorCount] = {
    "General control background", "Control title background", "Background of editors", "Highlight of selectors"};

// Keys in the style's resources, such as "maincolor0"; the presets use "value0" and so on from
// PresetColorKey.
RString MainColorKey(int32_t index) {
    return "maincolor"_s + RString::Number(index);
}

RString PresetColorKey(int32_t index) {
    return "value"_s + RString::Number(index);
}

// These must name the attributes that CreatePresetPreview reads. The view keeps its pictures by
// them, so with a key left out two presets that differ in that colour would share a picture.
std::vector<RString> PresetColorKeys() {
    std::vector<RString> keys;
    keys.reserve(RBaseStyleConfiguration::kColorCount);
    for (int32_t i = 0; i < RBaseStyleConfiguration::kColorCount; ++i) keys.push_back(PresetColorKey(i));
    return keys;
}

}  // namespace

// The base window

RBaseStyleConfiguration::RBaseStyleConfiguration(RControl* parent, RBaseStyle& style, bool subclass)
    : RControl(nullptr, "RBaseStyleConfiguration"_s),
      Style(style),
      PresetView(PresetColorKeys(), &RBaseStyleConfiguration::CreatePresetPreview) {
    Create(parent, RTranslate("Style configuration"));
    const auto lock = LockExclusive();
    // The window wears the style that it edits, and so is itself a preview of the changes.
    SetStyle(&style);
    SetFlag(RControlFlag::AutoSaveState);
    ClearFlag(RControlFlag::SaveSubControlState);
    // Taken before a control exists that could change the style; RestoreBackup depends on that.
    Style.Save(Backup);
    PresetManager.KindWord = "rbasestyleconfiguration"_s;
    PresetManager.Owner = this;
    PresetManager.RefreshControl = this;
    PresetManager.OnChange.Forward(OnNotify);
    // A derived window arranges its own layout and calls the Add functions itself.
    if (subclass) return;

    AddPresetButtons(*this);
    AddColorButtons(*this);
    RLayout& row = AddLayout<RLayoutHorizontal>();
    auto& load = row.Add<RButton>("loaddef"_s, RContentData::CreateFromText("Load definition"_s));
    load.SetHelp(RTranslate("<name>Load definition button</name> loads style resource from a file."));
    load.OnClick.Connect(this, &RBaseStyleConfiguration::LoadDefinition);
    auto& save = row.Add<RButton>("savedef"_s, RContentData::CreateFromText("Save definition"_s));
    save.SetHelp(RTranslate("<name>Save definition button</name> saves current style resource into a file."));
    save.OnClick.Connect(this, &RBaseStyleConfiguration::SaveDefinition);
    AddOkCancel(row);
}

RBaseStyleConfiguration::~RBaseStyleConfiguration() = default;

bool RBaseStyleConfiguration::Execute(RBaseStyle& style, RControl* parent) {
    const RWindowPtr<RBaseStyleConfiguration> window = MakeWindow<RBaseStyleConfiguration>(parent, style);
    window->ShowModal();
    return window->IsChanged();
}

void RBaseStyleConfiguration::AddPresetButtons(RControl& parent) {
    CreatePresetButtons(PresetManager, parent, true, false, PresetView);
}

void RBaseStyleConfiguration::AddColorButtons(RControl& parent) {
    parent.AddLayout<RLayoutGrid>(kColorColumns);
    for (int32_t i = 0; i < kColorCount; ++i) {
        // The button is bound to the style's own variable, so a picked colour is in the style
        // before OnColorChanged runs, which then reads the style and not the button.
        auto& button = parent.Add<RColorSelectButton>("maincoloreditor"_s + RString::Number(i),
                                                      RValueStorage<RColor>(&Style.GetMainColorVariable(i)));
        button.SetText(RFormat(RTranslate("Main color {0}"), i), RCaptionType::None);
        button.SetHelp(RTranslate("<name>Color button</name> shows a color editor to configure particular color."));
        button.MinimalClientSize.Height = kColorButtonHeight;
        // The colour belongs to the style; a saved control state could put an old one over it.
        button.ClearFlag(RControlFlag::EnableSaveState);
        button.OnNotify.Connect(this, &RBaseStyleConfiguration::OnColorChanged);
        parent.AddLabel(RContentData::CreateFromText(RTranslate(kColorLabels[i])), button);
        ColorButtons[i] = &button;
    }
}

void RBaseStyleConfiguration::AddOkCancel(RLayout& layout) {
    auto& ok = layout.Add<RButton>("ok"_s, RContentData::CreateFromIcon(RStdIcon::Ok));
    ok.SetModalValue(RModalValue::Ok);
    ok.Placement.Ratio.Y = 0;
    ok.SetHelp(RTranslate("<name><img icon=ok> button</name> accepts the settings and closes the window."));
    auto& cancel = layout.Add<RButton>("cancel"_s, RContentData::CreateFromIcon(RStdIcon::Cancel));
    cancel.Placement.Ratio.Y = 0;
    cancel.SetHelp(RTranslate("<name><img icon=cancel> button</name> cancels any changes."));
    // No modal value here as on Ok: the handler has to restore the style before the window ends.
    cancel.OnClick.Connect(this, &RBaseStyleConfiguration::OnCancel);
}

// Applying

void RBaseStyleConfiguration::RepaintStyleWindows(RWindows* windows, RStyle* style) {
    // A style without an owner has no windows to refresh.
    if (!windows) return;
    if (!style) style = &windows->GetStyle();
    // A relayout runs handlers, which may close windows.
    std::vector<RWeakPtr<RControl>> watched;
    for (RControl* window : windows->GetTopWindows()) watched.emplace_back(window);
    for (const RWeakPtr<RControl>& window : watched) {
        // Skips windows that an earlier relayout closed, and those with another style.
        if (!window || &window->GetStyle() != style) continue;
        const auto lock = window->LockExclusive();
        window->OnStyleChanged();
    }
}

void RBaseStyleConfiguration::ApplyStyle() {
    Style.SetOwner(Style.GetOwner());
    Changed = true;
    RepaintStyleWindows(Style.GetOwner(), &Style);
}

void RBaseStyleConfiguration::OnColorChanged() {
    // The live colours are copied into the resources as text, so that the definition agrees with
    // what is shown.
    RXmlItem& root = Style.GetResources();
    for (int32_t i = 0; i < kColorCount; ++i) root.SetAttribute(MainColorKey(i), Style.GetMainColor(i).ToHexText());
    ApplyStyle();
    Invalidate();
}

void RBaseStyleConfiguration::RestoreBackup() {
    // Loading changes the style alone; the windows still show the cancelled settings until
    // ApplyStyle refreshes them.
    Style.Load(Backup);
    ApplyStyle();
}

bool RBaseStyleConfiguration::QueryClose() {
    // Escape and the caption's close button cancel the window: the user keeps nothing of what "ok" was not pressed
    // for, the size factors included.
    RestoreBackup();
    return true;
}

void RBaseStyleConfiguration::OnCancel() {
    // First the restore, then the end: when ShowModal returns, the caller of Execute already finds
    // the old style.
    RestoreBackup();
    const auto lock = LockExclusive();
    EndModal(RModalValue::Cancel);
}

void RBaseStyleConfiguration::ShowLoadError() {
    RMessageDialogWindow::Error(RContentData::CreateFromText(RTranslate("Error loading specified style definition.")),
                                this);
}

// Presets

bool RBaseStyleConfiguration::SavePresetData(RXmlItem& preset) {
    for (int32_t i = 0; i < kColorCount; ++i) preset.SetAttribute(PresetColorKey(i), Style.GetMainColor(i).ToHexText());
    return true;
}

bool RBaseStyleConfiguration::LoadPresetData(const RXmlItem& preset) {
    for (int32_t i = 0; i < kColorCount; ++i) {
        // For an attribute that the preset lacks, the present colour serves as the default and so
        // stays.
        const RString text = preset.GetAttribute(PresetColorKey(i), Style.GetMainColor(i).ToHexText());
        Style.SetMainColor(i, RColor::FromHexText(text));
    }
    // Called once after the loop, so that several colours cause one relayout.
    OnColorChanged();
    return true;
}

void RBaseStyleConfiguration::CreatePresetPreview(const RControl& control, const RXmlItem& preset, RBitmap& preview) {
    const RStyle& style = control.GetStyle();
    const RSize bar{style.ScaleX(kPreviewBarSize), style.ScaleY(kPreviewBarSize)};
    // The bars stand side by side: at scale 1, four colours need 96 x 24 pixels.
    preview.Create({bar.Width * kColorCount, bar.Height});
    for (int32_t i = 0; i < kColorCount; ++i) {
        const RColor color = RColor::FromHexText(preset.GetAttribute(PresetColorKey(i)));
        const RColor shown = color.WithAlpha(ScaleByte(color.Alpha, kOpaque));
        for (int32_t y = 0; y < bar.Height; ++y) {
            // Start of bar i in this row: with bars 24 wide, bar 2 covers the pixels 48 to 71.
            RColor* row = preview.GetRow(y) + i * bar.Width;
            std::fill(row, row + bar.Width, shown);
        }
    }
}

// The textured style's window

RTexturedStyleConfiguration::RTexturedStyleConfiguration(RTexturedStyle& style)
    : RBaseStyleConfiguration(nullptr, style, true), TexturedStyle(style) {
    const auto lock = LockExclusive();
    // The strip for Ok and Cancel is made before the scroller and filled at the end, so the
    // buttons stay outside what scrolls.
    RLayout& bottom = AddLayout<RLayoutBottom>();
    // Taller than a small screen at a large size factor, the lists and panels scroll above Ok and Cancel.
    auto& panes = Add<RScroller>("scroller"_s, RScroller::VerticalBar);
    Panes = &panes;
    SetClientLayoutControl(&panes);
    RLayout& column = panes.GetContainer().AddLayout<RLayoutVertical>();
    StyleFolder = style.GetStyleFolder();

    auto& warning = column.Add<RStaticMultiLine>("warning"_s);
    warning.SetContent(RContentData::CreateFromSTML(
        RTranslate("When you select different style, size of most control will change. However some of the "
                   "properties cannot be adjusted correctly, so the style will be fully updated after you restart "
                   "the application.")));
    warning.SetFlag(RControlFlag::Plastic);
    warning.Placement.Ratio = {100, 0};

    StyleList = &column.Add<RListBox>("styles"_s);
    StyleList->SetText(RTranslate("Available styles"), RCaptionType::Small);
    StyleList->SetMinVisibleRows(kStyleListRows);
    StyleList->MinimalClientSize.Width = kStyleListWidth;
    RStringList names;
    RTexturedStyle::ListStyles(StyleFolder, names);
    for (const RString& name : names) StyleList->AddItem(RListBoxItem::Create(name));
    // Comes before the handler is connected, so that building the window applies no style.
    SelectCurrentStyle();
    StyleList->OnSelectionChange.Connect(this, [this] {
        // A pick by the user counts even when the style in use was not in the list.
        StyleChosen = true;
        OnStyleSettingsChanged();
    });

    auto& size = column.Add<RPanel>("size"_s);
    size.SetText(RTranslate("Size"), RCaptionType::Small);
    size.Placement.Ratio.Y = 0;
    ResizeXTracker = &AddSizeTracker(size, "resizex"_s, "X"_s, style.GetResizeX(), FactorX);
    ResizeYTracker = &AddSizeTracker(size, "resizey"_s, "Y"_s, style.GetResizeY(), FactorY);

    auto& colors = column.Add<RPanel>("colors"_s);
    colors.SetText(RTranslate("Color settings"), RCaptionType::Small);
    colors.Placement.Ratio.Y = 0;
    AddPresetButtons(colors);
    AddColorButtons(colors);

    AddOkCancel(bottom);
    // Comes last, since the content has to be complete before the scroller can be fitted to it.
    panes.FitBarsToWorkArea();
}

RTexturedStyleConfiguration::~RTexturedStyleConfiguration() = default;

bool RTexturedStyleConfiguration::Execute(RTexturedStyle& style, RControl* parent) {
    const RWindowPtr<RTexturedStyleConfiguration> window = MakeWindow<RTexturedStyleConfiguration>(style);
    window->ShowModal(parent);
    return window->IsChanged();
}

RTracker& RTexturedStyleConfiguration::AddSizeTracker(RControl& panel, const RString& id, const RString& label,
                                                      double factor, RValueStepPercents*& value) {
    auto owned = std::make_unique<RValueStepPercents>(factor, kMinimalFactor, kMaximalFactor);
    owned->SnapStep = kFactorStep;
    owned->Default = 1.0;
    // Follows the range and the step, so that the starting factor is checked against them before
    // the tracker shows it.
    owned->Validate();
    value = owned.get();
    auto& tracker = panel.Add<RTracker>(id, std::move(owned));
    tracker.OnNotify.Connect(this, &RTexturedStyleConfiguration::OnStyleSettingsChanged);
    panel.AddLabel(RContentData::CreateFromText(label), tracker);
    return tracker;
}

void RTexturedStyleConfiguration::SelectCurrentStyle() {
    const int32_t index = StyleList->FindItemById(TexturedStyle.GetName());
    // A negative index means that the style in use is not listed. StyleChosen is then false, and a
    // moved size tracker changes the factors without naming a style.
    StyleChosen = index >= 0;
    if (StyleChosen) StyleList->SetCurrentItem(index, false);
}

void RTexturedStyleConfiguration::OnStyleSettingsChanged() {
    RXmlItem before;
    // The way back if the load below fails. Unlike Backup it holds the settings from just before
    // this change, so one unreadable style does not cost the user the earlier changes.
    TexturedStyle.Save(before);
    RXmlItem settings;
    // Starts from the full present settings, so that what is not overwritten below survives the
    // load.
    TexturedStyle.Save(settings);
    const RListBoxItem* chosen = StyleChosen ? StyleList->GetCurrentItem() : nullptr;
    if (chosen) settings.SetAttribute("Style"_s, chosen->GetText());
    settings.SetAttribute("ResizeX"_s, RString::Number(FactorX->GetNumber(), 12));
    settings.SetAttribute("ResizeY"_s, RString::Number(FactorY->GetNumber(), 12));
    try {
        // With no style picked, the qualified call goes past RTexturedStyle's own Load and reads
        // just the base part.
        chosen ? TexturedStyle.Load(settings) : TexturedStyle.RBaseStyle::Load(settings);
        // Inside the try as well: a failure while applying also leads to the rollback.
        ApplyStyle();
        FitToScreen();
    } catch (const RException&) {
        // Nothing of a style that cannot be read may stay, nor be saved: the editor would not open again.
        RGuardEntry("RTexturedStyleConfiguration::OnStyleSettingsChanged", [&] {
            TexturedStyle.Load(before);
            ApplyStyle();
            FitToScreen();
        });
        SelectCurrentStyle();
        ShowLoadError();
    }
}

void RTexturedStyleConfiguration::FitToScreen() {
    // Another size factor or style changes what the screen can hold: the window grows or shrinks to its new minimal
    // size, and what no longer fits scrolls, so that Ok and Cancel stay on the screen.
    Panes->FitBarsToWorkArea();
    const auto lock = LockExclusive();
    // The new size must be known before the window can be moved inside the work area, and painting
    // waits for both.
    RecalculateLayout();
    KeepInsideWorkArea();
    Repaint();
}
