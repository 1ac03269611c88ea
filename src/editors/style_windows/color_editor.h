#pragma once

#include <array>
#include <cstdint>

#include "editors/style_windows/preset_picture_view.h"
#include "graphics/color.h"
#include "gui_controls/controls/button_variants.h"
#include "gui_controls/controls/check_box.h"
#include "gui_core/panel.h"
#include "presets/preset_manager.h"
#include "values/value_number.h"
#include "values/value_storage.h"

class RBitmap;
class RColorEditorField;
class REdit;
class RTracker;

/// Edits one colour in five coupled ways: the HSV field, seven trackers (red, green, blue, alpha, hue, saturation and
/// value), a hexadecimal text applied on Enter, a palette of sixteen colours, and the clipboard. It keeps colour
/// presets of its own ("rcolor"). Whatever the user changes ends in `SetColor` and then `OnNotify`, which is posted.
///
/// Where no window gives it a parent, it is a window of its own: the "Select a color" window of `RColorSelectButton`.
/// GUI thread only.
class RColorEditor : public RPanel {
public:
    /// The name under which colours go to the clipboard, for every program of the maker.
    static constexpr const char* kClipboardFormat = "KorvaneColor";
    static constexpr int32_t kPaletteSize = 16;
    static const std::array<RColor, kPaletteSize> kPalette;

    /// A bound storage makes the editor edit the owner's colour in place. An unbound one edits a colour of the
    /// editor's own, which starts as the storage's when it has one. The editor reads as opaque white until a colour is
    /// set.
    RColorEditor(RControl* parent, const RString& id = {}, RValueStorage<RColor> color = {});
    ~RColorEditor() override;

    using RPanel::GetColor;
    /// The colour of the four channel trackers.
    RColor GetColor() const;
    /// Takes the storage as `RColorButton::AttachColor` does and shows its colour everywhere: the trackers, the hex
    /// text and, with `updateField`, the field. Black keeps the saturation and the hue, and a grey keeps the hue, so
    /// that the HSV trackers stay where they were. Posts nothing.
    void SetColor(RValueStorage<RColor> color, bool updateField = true);
    /// The colour in use of the storage: the bound one, or the editor's own.
    RColor GetStoredColor() const;

    /// Puts the colour on the clipboard in the format `kClipboardFormat`, as an XML item "RColor" of its hex text.
    void CopyToClipboard();
    /// Takes the colour from the clipboard and notifies. Without data of the format the clipboard's error passes and
    /// the colour stays. The item's tag is not checked.
    void PasteFromClipboard();

    RColorEditorField& GetField() const { return *Field; }
    REdit& GetHexEdit() const { return *HexEdit; }
    RCheckBox& GetModeBox(int32_t index) const { return *ModeBoxes.at(index); }
    RPresetManagerT<RColorEditor>& GetPresetManager() { return PresetManager; }

    // The handlers of the editor's parts. Each applies what its part shows, and notifies.

    void OnChannelChanged();
    void OnHSVChanged();
    void OnSwatchClicked(const RColorButton& swatch);
    void OnHexTextChanged();
    void OnFieldChanged();
    /// The field shows `mode` on its bar. Notifies nobody: the colour stays.
    void OnModeChanged(int32_t mode);

    // Presets: one attribute "value", the colour's hex text. They carry no name.

    bool SavePresetData(RXmlItem& preset);
    /// A preset without "value" is opaque black.
    bool LoadPresetData(const RXmlItem& preset);
    /// Fills `icon` with the preset's colour, alpha and all, 48 x 24 units of the editor's style.
    void CreatePresetIcon(const RXmlItem& preset, RBitmap& icon) const;
    bool GetPresetName(const RXmlItem& /*preset*/, RString& /*name*/) { return false; }
    bool SavePreset(RXmlItem& preset, int32_t /*index*/, RControl* /*parent*/, bool /*keepName*/) {
        return SavePresetData(preset);
    }
    bool LoadPreset(RXmlItem& preset, RControl* /*parent*/) { return LoadPresetData(preset); }

    /// "color": a colour's hex text.
    void ReadDefinition(const RXmlItem& item) override;
    /// The room for the swatch that shows the colour, in what the parts leave.
    RSize ComputeContentSize() override;
    void DrawContent(RDrawer& drawer) override;
    /// "color". The colour is loaded only where a definition set "savesubcontrolstate".
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;

private:
    /// The seven numbers, in the order red, green, blue, alpha, hue, saturation, value.
    enum Channel : int32_t { Red, Green, Blue, Alpha, Hue, Saturation, Value, kChannelCount };
    static constexpr std::array<const char*, kChannelCount> kChannelNames{"Red", "Green",      "Blue", "Alpha",
                                                                          "Hue", "Saturation", "Value"};

    using ChannelValue = RValueNumber<int32_t>;

    void BuildPalette();
    void BuildTrackers();
    RTracker& AddTracker(Channel channel);
    uint8_t GetChannel(Channel channel) const;
    void SetChannel(Channel channel, uint8_t number);
    RHsv GetHsvChannels() const;

    RValueStorage<RColor> Color;
    RColor OwnColor;  ///< Kept while the colour is bound.
    /// Owned by their trackers.
    std::array<ChannelValue*, kChannelCount> Channels{};
    std::array<RTracker*, kChannelCount> Trackers{};
    RCheckBoxGroup ModeGroup;
    std::array<RCheckBox*, 3> ModeBoxes{};
    RColorEditorField* Field = nullptr;
    REdit* HexEdit = nullptr;
    /// Before the manager, whose preset window shows its pictures.
    RPresetPictureView PresetView;
    RPresetManagerT<RColorEditor> PresetManager;
};

/// A colour button that opens the "Select a color" window when pressed. While the window is open the button follows
/// the editor, and notifies with each change; Ok keeps the chosen colour, and anything else returns to the colour from
/// before the press, notifying once more.
class RColorSelectButton : public RColorButton {
public:
    using RColorButton::RColorButton;

    /// Runs the window modally, over the button's window. The button's window may be closed meanwhile; the button may
    /// then be gone when this returns.
    bool Press(RPoint position) override;
};
