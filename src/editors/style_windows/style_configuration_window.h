#pragma once

#include <array>
#include <cstdint>

#include "editors/style_windows/preset_picture_view.h"
#include "gui_core/control.h"
#include "io/xml_item.h"
#include "presets/preset_manager.h"
#include "styles/base_style.h"

class RButton;
class RColorSelectButton;
class RListBox;
class RTexturedStyle;
class RScroller;
class RTracker;
class RValueStepPercents;
class RWindows;

/// The window in which the user changes a style while the whole user interface follows: its four main colours, their
/// presets ("rbasestyleconfiguration") and, here in the base window, the style definition from a file of the user's.
/// Ok keeps what was applied; Cancel returns the style to the settings it had when the window was built (name, main
/// colours and size factors). The window changes the style object only; whoever opened it stores the settings.
///
/// The style must outlive the window. GUI thread only.
class RBaseStyleConfiguration : public RControl {
public:
    static constexpr int32_t kColorCount = RBaseStyle::kMainColorCount;

    /// A hidden window, owned by the parent's window. `subclass` leaves the controls to a derived window.
    RBaseStyleConfiguration(RControl* parent, RBaseStyle& style, bool subclass = false);
    ~RBaseStyleConfiguration() override;

    /// Runs the base window modally and returns whether the style was changed.
    static bool Execute(RBaseStyle& style, RControl* parent);

    /// Whether any handler changed the style. Cancel counts: it reloads the style.
    bool IsChanged() const { return Changed; }
    RColorSelectButton& GetColorButton(int32_t index) const { return *ColorButtons.at(index); }
    RPresetManagerT<RBaseStyleConfiguration>& GetPresetManager() { return PresetManager; }

    // Handlers

    /// A colour button has written its colour into the style: writes all four into the definition and applies them.
    /// Throws "Style resources have not been loaded." for a style without a definition.
    void OnColorChanged();
    /// Returns the style to the backup, and ends the window with `Cancel`.
    void OnCancel();
    /// Escape and the close button: returns the style to the backup as "cancel" does, and agrees.
    bool QueryClose() override;
    /// Asks for a definition file and makes it the style's. Failures are shown; the loaded definition stays when only
    /// its resources could not be read.
    void LoadDefinition();
    /// Asks for a file and writes the style's definition into it, as it is now. A file that is there already is
    /// replaced only once the new one is whole.
    void SaveDefinition();
    /// Lays out and repaints every window of `windows` that uses `style`, or the default style when it is null.
    static void RepaintStyleWindows(RWindows* windows, RStyle* style);

    // Presets: "value0" to "value3", the main colours' hex texts. They carry no name.

    bool SavePresetData(RXmlItem& preset);
    /// A colour that the preset lacks stays as it is.
    bool LoadPresetData(const RXmlItem& preset);
    /// Fills `preview` with four bars, one for each colour of the preset, each as wide and high as the style's
    /// metric 24. A colour that the preset lacks shows as opaque black.
    static void CreatePresetPreview(const RControl& control, const RXmlItem& preset, RBitmap& preview);
    bool GetPresetName(const RXmlItem& /*preset*/, RString& /*name*/) { return false; }
    bool SavePreset(RXmlItem& preset, int32_t /*index*/, RControl* /*parent*/, bool /*keepName*/) {
        return SavePresetData(preset);
    }
    bool LoadPreset(RXmlItem& preset, RControl* /*parent*/) { return LoadPresetData(preset); }

protected:
    /// Labels and colour buttons, two pairs to a row, in a new grid of `parent`.
    void AddColorButtons(RControl& parent);
    /// "ok", which keeps the changes, and "cancel", which undoes them, into `layout`.
    void AddOkCancel(RLayout& layout);
    /// Has the style read its definition anew and repaints its windows.
    void ApplyStyle();
    /// Shows "Error loading specified style definition.".
    void ShowLoadError();

    RBaseStyle& Style;
    bool Changed = false;

    /// The preset buttons, on the window or on the panel of the colours.
    void AddPresetButtons(RControl& parent);

private:
    void RestoreBackup();

    /// Before the manager, whose preset window shows its pictures.
    RPresetPictureView PresetView;
    RPresetManagerT<RBaseStyleConfiguration> PresetManager;
    RXmlItem Backup;
    std::array<RColorSelectButton*, kColorCount> ColorButtons{};
};

/// The window of the textured style: the installed styles, two size factors and the main colours, without the
/// definition file buttons. A style that cannot be read is refused: the style returns to what it was before the
/// choice, and the user is told.
class RTexturedStyleConfiguration : public RBaseStyleConfiguration {
public:
    static constexpr double kMinimalFactor = 0.8;
    static constexpr double kMaximalFactor = 2.0;
    static constexpr double kFactorStep = 0.1;

    /// A hidden window without an owner; `ShowModal` gives it one.
    explicit RTexturedStyleConfiguration(RTexturedStyle& style);
    ~RTexturedStyleConfiguration() override;

    /// Runs the window modally over `parent` and returns whether the style was changed.
    static bool Execute(RTexturedStyle& style, RControl* parent);

    RListBox& GetStyleList() const { return *StyleList; }
    RTracker& GetSizeTracker(RDirection direction) const {
        return direction == RDirection::Horizontal ? *ResizeXTracker : *ResizeYTracker;
    }

    /// Whether the list's current item names a style: the style's own, or one that the user chose. A list always has
    /// a current item, also when none of its styles is the one in use.
    bool HasChosenStyle() const { return StyleChosen; }

    /// Applies the chosen style and the size factors. Without a chosen style only the colours and the factors are
    /// loaded.
    void OnStyleSettingsChanged();

private:
    /// Measures the panes for the screen again and lays the window out anew.
    void FitToScreen();

    RScroller* Panes = nullptr;
    RTracker& AddSizeTracker(RControl& panel, const RString& id, const RString& label, double factor,
                             RValueStepPercents*& value);
    /// Makes the style's present name the list's current item, without notifying.
    void SelectCurrentStyle();

    RTexturedStyle& TexturedStyle;
    RListBox* StyleList = nullptr;
    RString StyleFolder;
    bool StyleChosen = false;
    RTracker* ResizeXTracker = nullptr;
    RTracker* ResizeYTracker = nullptr;
    /// Owned by their trackers.
    RValueStepPercents* FactorX = nullptr;
    RValueStepPercents* FactorY = nullptr;
};
