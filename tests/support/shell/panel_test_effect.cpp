/*
 * Fills one table of parameter records, in the order of `Index`, and hands it over through
 * `Description`. What happens later leaves traces in public members: the reset button, the opening
 * and the closing of an editor each raise a counter that tests can read. The filter's preset
 * manager works through `FilterOwner`, which moves the cutoff between its record and the preset's
 * XML.
 */
#include "support/shell/panel_test_effect.h"

#include "core/exception.h"
#include "gui_controls/controls/static.h"
#include "io/xml_item.h"

namespace {

constexpr const char* kShapes[] = {"Sine", "Saw", "Square"};
constexpr const char* kFactors[] = {"1x", "2x", "4x", "8x"};

}  // namespace

PanelTestEffect::PanelTestEffect() {
    // Fills the record in place and returns it, so that each caller adds only what is special to
    // its type. The key is the name without its spaces: "Output gain" gets the key "Outputgain".
    const auto describe = [this](Index index, RParameterType type, const char* name) -> RPluginParameterDescription& {
        RPluginParameterDescription& record = Records[index];
        record.Type = type;
        record.Name = record.Key = name;
        record.Key.RemoveChar(u' ');
        return record;
    };

    auto& gain = describe(kGain, RParameterType::Float, "Output gain");
    gain.Float.Setup(-24, 24, 0);
    gain.Format = "{0.1} dB";
    gain.OutputGain = true;
    gain.Help = "Raises or lowers the output.";
    auto& steps = describe(kSteps, RParameterType::Int, "Steps");
    steps.Int.Setup(1, 16, 4);
    steps.Int.AsSwitcher = true;
    describe(kShape, RParameterType::Enum, "Shape").Enum.Setup(kShapes, 0);
    describe(kBypassed, RParameterType::Switch, "Bypassed");

    auto& filter = describe(kFilter, RParameterType::Group, "Filter");
    filter.Group.Enabled = &FilterEnabled;
    filter.Group.Collapsable = true;
    auto filterPresets = std::make_shared<RPresetManagerT<FilterPresetOwner>>();
    // The manager keeps the address of a member, so it may use its owner only while this effect
    // lives.
    filterPresets->Owner = &FilterOwner;
    filterPresets->KindWord = "PanelTestFilter";
    filter.Group.Presets = std::move(filterPresets);
    auto& cutoff = describe(kCutoff, RParameterType::Float, "Cutoff");
    cutoff.Float.Setup(20, 20000, 1000, RParameterScale::FourthPower);
    cutoff.Format = "{0.0} Hz";
    cutoff.Help = "Where the filter begins.";
    describe(kResonance, RParameterType::Int, "Resonance").Int.Setup(0, 100, 10);
    describe(kSolo, RParameterType::Switch, "Solo").Switch.InGroupCaption = true;
    describe(kDrive, RParameterType::Switch, "Drive").Switch.AsButton = true;

    auto& modulation = describe(kModulation, RParameterType::Group, "Modulation");
    modulation.Group.Framed = false;
    for (RParameterPlacement& placement : modulation.Placement) placement.Beside = true;
    describe(kDepth, RParameterType::Float, "Depth").Float.Setup(0, 1, 0.5, RParameterScale::Square);
    auto& label = describe(kLabel, RParameterType::Text, "Label");
    label.Text = "Lead";
    label.HostParameter = false;
    auto& reset = describe(kReset, RParameterType::Button, "Reset");
    reset.HostParameter = false;
    reset.Action = [this](int32_t) { ++ResetClicks; };

    describe(kOutput, RParameterType::Group, "Output");
    auto& width = describe(kWidth, RParameterType::Float, "Width");
    width.Float.Setup(0, 200, 100);
    width.Format = "{0.0} %";
    // `MainPanel` is left alone here, which keeps the width in the main panel too. The dither and
    // oversampling records also clear it, and so show only in the advanced settings.
    width.Advanced = true;
    auto& dither = describe(kDither, RParameterType::Switch, "Dither");
    dither.Advanced = true;
    dither.MainPanel = false;
    auto& oversample = describe(kOversample, RParameterType::Enum, "Oversampling");
    // The choice is an index from zero, so 1 selects "2x".
    oversample.Enum.Setup(kFactors, 1);
    oversample.Enum.AsSelector = true;
    oversample.Advanced = true;
    oversample.MainPanel = false;
    auto& secret = describe(kSecret, RParameterType::Float, "Secret");
    secret.Float.Setup(0, 1, 0);
    secret.Hidden = true;

    Description.Parameters = Records;
    Description.WithAreas = true;
}

bool PanelTestEffect::FilterPresetOwner::GetPresetName(const RXmlItem& preset, RString& name) {
    // The qualifier is needed: without it the method would call itself without end.
    return RPresetManagerBase::GetPresetName(preset, name);
}

bool PanelTestEffect::FilterPresetOwner::SavePreset(RXmlItem& preset, int32_t index, RControl*, bool keepName) {
    // The index counts from zero and the name from one, so index 0 gives "Filter 1". With
    // `keepName` the name attribute stays as it is.
    if (!keepName) preset.SetAttribute("name"_s, "Filter "_s + RString::Number(index + 1));
    preset.SetAttribute("Cutoff"_s, Cutoff.Float.Value.Get());
    return true;
}

bool PanelTestEffect::FilterPresetOwner::LoadPreset(RXmlItem& preset, RControl*) {
    const RString cutoff = preset.GetAttribute("Cutoff"_s);
    // A preset with a missing or empty cutoff is refused before the record changes, so the present
    // value stays.
    if (cutoff.IsEmpty()) return false;
    Cutoff.Float.Value = Cutoff.ParseFloat(cutoff);
    return true;
}

void PanelTestEffect::CreateEditor(RPluginEditorContext& context) {
    ++EditorsCreated;
    Context = context;
    // Without a container the opening is still counted and its context kept, but no control is
    // added.
    if (context.Container) context.Container->Add<RStatic>("EffectOwn"_s, RContentData::CreateFromText("Own"));
}

void PanelTestEffect::EditorClosed(RPluginEditorContext& context) {
    ++EditorsClosed;
    // Looks for the control by the ID that `CreateEditor` gave it. Each close overwrites the
    // result, and a close without a container gives false.
    OwnControlAtClose = context.Container && context.Container->FindControl("EffectOwn"_s);
}

PanelTestHost::PanelTestHost() : RPluginHost("PanelTest", &PanelTestEffect::Interface) {
    // The description is fetched only after a successful connection. A failure of either throws,
    // so a constructed host has an effect to return.
    if (!Connect() || !FetchDescription()) RThrow("The test effect did not start.");
}

PanelTestEffect& PanelTestHost::GetEffect() const {
    // The downcast relies on the constructor having passed `PanelTestEffect::Interface`; another
    // effect's interface would make it invalid.
    return *static_cast<PanelTestEffect*>(reinterpret_cast<RPlugin*>(Send(RPluginOpcode::GetEffect)));
}
