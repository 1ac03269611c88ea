#pragma once

#include <array>
#include <cstdint>

#include "plugin/effect/plugin.h"
#include "plugin/effect/plugin_host.h"
#include "presets/preset_manager.h"

/// An effect whose records try the rules of the parameter panel: a grid before the first group, a framed group with
/// an enable switch and a caption switch, an unframed group beside it, a collapsable group, numbers on every scale,
/// switches, a text, a button, an output gain, and records for the advanced settings window.
class PanelTestEffect : public RPlugin {
public:
    enum Index : int32_t {
        kGain,        ///< float -24 to 24 dB, default 0, "{0.1} dB"; the output gain
        kSteps,       ///< int 1 to 16, shown as a switcher
        kShape,       ///< enum "Sine", "Saw", "Square"
        kBypassed,    ///< bool, a check box
        kFilter,      ///< group, framed and collapsable, with an enable switch and presets of its own
        kCutoff,      ///< float 20 to 20000 Hz on the fourth-root travel, with help
        kResonance,   ///< int 0 to 100
        kSolo,        ///< bool in the filter's caption bar
        kDrive,       ///< bool shown as a switch button
        kModulation,  ///< group, unframed, beside the filter
        kDepth,       ///< float 0 to 1 on the square-root travel
        kLabel,       ///< text
        kReset,       ///< button
        kOutput,      ///< group, framed
        kWidth,       ///< float, shown in both windows
        kDither,      ///< bool, only in the advanced settings window
        kOversample,  ///< enum as a selector, only in the advanced settings window
        kSecret,      ///< float, hidden
        kRecordCount,
    };

    static int64_t Interface(void* object, uint64_t opcode, RPluginArgs* args) {
        return RPluginInterface<PanelTestEffect>(object, opcode, args);
    }

    PanelTestEffect();

    void ParameterChanged(int32_t index) override { LastChanged = index; }
    void CreateEditor(RPluginEditorContext& context) override;
    void EditorClosed(RPluginEditorContext& context) override;

    /// Reports a change of its own, as an effect does after an analysis.
    void ChangeByItself(int32_t index) { CallHost(RPluginHostOpcode::ParameterChanged, RPluginArgs(index, 0, 0, 0)); }
    void ReportStateLoaded() { CallHost(RPluginHostOpcode::StateChanged); }

    /// The filter's presets keep its cutoff.
    class FilterPresetOwner : public RPresetOwner {
    public:
        explicit FilterPresetOwner(RPluginParameterDescription& cutoff) : Cutoff(cutoff) {}

        bool GetPresetName(const RXmlItem& preset, RString& name) override;
        bool SavePreset(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) override;
        bool LoadPreset(RXmlItem& preset, RControl* parent) override;

    private:
        RPluginParameterDescription& Cutoff;
    };

    std::array<RPluginParameterDescription, kRecordCount> Records;
    RLiveValue<bool> FilterEnabled = true;
    FilterPresetOwner FilterOwner{Records[kCutoff]};

    // What the framework did.
    int32_t LastChanged = -1;
    int32_t ResetClicks = 0;
    int32_t EditorsCreated = 0;
    int32_t EditorsClosed = 0;
    /// The context of the latest open editor, and whether its container still held its own control at the close.
    RPluginEditorContext Context;
    bool OwnControlAtClose = false;
};

/// Owns a `PanelTestEffect` through the framework's side of the effect interface.
class PanelTestHost : public RPluginHost {
public:
    PanelTestHost();

    PanelTestEffect& GetEffect() const;
    RPluginParameterDescription& GetRecord(PanelTestEffect::Index index) const { return GetEffect().Records[index]; }
};
