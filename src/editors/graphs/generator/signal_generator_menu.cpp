/*
 * Builds the menu from which the user picks a base shape, opens the preset window or randomizes
 * the settings, and acts on the choice. ShowSignalTypeMenu gives each item a number, the menu's
 * OnClose hands the chosen number to OnSignalTypeMenu, and that method tells shapes from commands
 * by range. The small pictures of the shapes are drawn on first use and kept in ShapePreviews for
 * later menus.
 */
#include <algorithm>
#include <cmath>

#include "core/translation.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/graphs/generator/signal_generator_presets.h"
#include "graphics/bitmap_drawer.h"
#include "gui_controls/controls/value_control.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/drawer_using_style.h"
#include "preset_windows/preset_buttons.h"
#include "preset_windows/preset_view.h"

namespace {

/// The zero line of a preview, and its height above it for a sample of 1.
constexpr int32_t kPreviewMiddle = 12;

}  // namespace

// Draws shape `k` column by column as an area between the curve and the zero line, with the curve
// over it. With the zero line at row 12, a sample of 0.5 lies on row 6 and one of -0.5 on row 18.
void RSignalGeneratorEditor::DrawShapePreview(RBitmap& bitmap, int32_t k, RColor color) {
    RDrawerToRBitmap::CreateBitmap(bitmap, kPreviewSize);
    if (bitmap.GetWidth() < kPreviewSize.Width) bitmap.Create(kPreviewSize);
    RDrawerToRBitmap drawer(bitmap);
    const RRect whole = RRect::FromSize(kPreviewSize);
    drawer.FillRectangle(whole, color.WithAlpha(0), RColorOp::Copy);
    const RColor inverse = color.Inverted();
    const RColor line = color.WithAlpha(255);
    const float* shape = RSignalGenerator::GetBaseShape(k);
    for (int32_t x = 0; x < kPreviewSize.Width; ++x) {
        // The multiplication comes first, as x / Width alone would be 0 in integers; the last
        // column still stays below kBaseShapeLength.
        const float sample = shape[x * RSignalGenerator::kBaseShapeLength / kPreviewSize.Width];
        const double y = kPreviewMiddle - kPreviewMiddle * double(sample);
        // Truncation toward zero keeps the fill on the inner side of the curve: a sample of 0.3
        // gives 3.6, so the fill ends at row 9 while the curve is at 8.4.
        const auto top = static_cast<int32_t>(kPreviewMiddle - std::trunc(double(sample) * kPreviewMiddle));
        drawer.FillRectangle({x, std::min(kPreviewMiddle, top), x, std::max(kPreviewMiddle, top)}, inverse,
                             RColorOp::Overlay);
        if (x == 0) {
            drawer.MoveToF({0.0, y});
        } else {
            drawer.LineToF({double(x), y}, line, RColorOp::Overlay);
        }
    }
}

void RSignalGeneratorEditor::ShowSignalTypeMenu() {
    // The old menu is unhooked before it is replaced, so its closing cannot act on a choice any
    // more.
    if (SignalTypeMenu) SignalTypeMenu->OnClose.RemoveHandlersOf(this);
    SignalTypeMenu = MakeWindow<RMenu>(this, "SignalTypeMenu"_s);
    RMenu& menu = *SignalTypeMenu;
    {
        const auto lock = menu.LockExclusive();
        menu.SetColumnCount(2);
    }
    const RColor color = RDrawerUsingStyle(menu.GetStyle()).GetColor(RStdColor::Shape);
    for (int32_t k = 0; k < RSignalGenerator::kBaseShapeCount; ++k) {
        if (!ShapePreviews[k]) {
            ShapePreviews[k] = std::make_unique<RBitmap>();
            DrawShapePreview(*ShapePreviews[k], k, color);
        }
        menu.AddItem(std::make_unique<RMenuItem>(
            RContentData::CreateFromTextAndBitmap(RSignalGenerator::GetBaseShapeName(k), *ShapePreviews[k],
                                                  RPicturePlacement::Left),
            k));
    }
    menu.AddSeparator();
    menu.AddSeparator();
    menu.AddItem(std::make_unique<RMenuItem>(RTranslate("Presets"), RTranslate("Shows preset manager window."),
                                             RStdIcon::Process, kPresetsItem));
    menu.AddItem(std::make_unique<RMenuItem>(RTranslate("Randomize"),
                                             RTranslate("Generates random settings using presets."), RStdIcon::Process,
                                             kRandomizeItem));
    menu.OnClose.Connect(this, [this, &menu] { OnSignalTypeMenu(menu.GetResult()); });
    menu.ShowModeless(this);
}

void RSignalGeneratorEditor::OnSignalTypeMenu(int64_t choice) {
    if (choice < 0) return;
    // Numbers below kBaseShapeCount are the shapes themselves, so the third shape sets a position
    // of 2.0.
    if (choice < RSignalGenerator::kBaseShapeCount) {
        ShapePosition = double(choice);
        if (RControlValue* tracker = Trackers[kShapeRow]) tracker->InvalidateOnChange();
        {
            const auto locked = LockSettings();
            GetEditedGenerator().ShapePosition = ShapePosition;
        }
        Changed();
    } else if (choice == kPresetsItem) {
        ShowPresetWindow(*PresetManager, *this, RPresetView::ByName());
    } else if (choice == kRandomizeItem) {
        PresetManager->RandomizePreset();
    }
}
