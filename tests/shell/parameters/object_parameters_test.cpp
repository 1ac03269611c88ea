/*
 * Drives a test effect's signal generator, envelope and ADSR through the plug-in's parameter panel
 * and through automation. The fixture shows a panel bound to the effect's host; tests press its
 * buttons to open editors and let the editor kinds turn automation records into adapters. A value
 * set through an adapter goes into the effect's own object, and an open editor catches up on
 * UpdateEditor or while messages are processed. Tests that expect an editor to follow open it
 * before making the adapters, because these are connected as soon as they are made.
 */
#include <gtest/gtest.h>

#include "editors/graphs/editor_parameter_kinds.h"
#include "editors/graphs/envelope_editors/adsr_editor.h"
#include "editors/graphs/envelope_editors/envelope_editor_control.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/graphs/generator/signal_generator_presets.h"
#include "editors/graphs/graph_editor.h"
#include "gui_controls/controls/button.h"
#include "gui_core/layout_side.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/xml_item.h"
#include "plugin/parameters/automation_adapter.h"
#include "shell/parameters/plugin_parameters.h"
#include "support/gui_core/gui_fixture.h"
#include "support/scratch_folder.h"
#include "support/shell/object_test_effect.h"

namespace {

using Object = ObjectTestEffect::Object;

class ObjectParametersTest : public RGuiTest {
protected:
    ObjectParametersTest() : Effect(Host.GetEffect()) {
        Window = MakeWindow<RTestWindow>("Objects", RSize{420, 300});
        // The panel is created inside the window's layout, so this plain pointer is good only
        // while Window lives.
        Panel = &Window->AddLayout<RLayoutClient>(0).Add<RPluginParameters>("Parameters", RPanel::Plain, true);
        Panel->SetEffectHost(&Host);
        Window->Show();
        System.ProcessMessages();
    }
    ~ObjectParametersTest() override {
        // The panel lets go of the host while both still exist. The window goes next, and Host and
        // Effect are destroyed only after this body ends.
        Panel->SetEffectHost(nullptr);
        Window.reset();
    }

    /// Presses the object's button in the panel.
    void Open(Object object) {
        auto* button = dynamic_cast<RButton*>(Panel->FindParameterControl(object));
        // A failed ASSERT returns from Open alone; the calling test carries on and fails at its
        // own checks.
        ASSERT_NE(button, nullptr);
        button->Press({});
        System.ProcessMessages();
    }

    /// The object's adapters, as the plug-in's factory makes them, connected to the open editor.
    RObjectParameterKinds::Adapters Automate(Object object) {
        auto adapters = Kinds.CreateAdapters(Effect.Automations[object], Effect);
        for (auto& adapter : adapters) adapter->ConnectEditor();
        return adapters;
    }

    // Effect is a reference taken from Host in the constructor, so Host must stay declared before
    // it: members are initialised in declaration order.
    ObjectTestHost Host;
    ObjectTestEffect& Effect;
    RWindowPtr<RTestWindow> Window;
    RPluginParameters* Panel = nullptr;
    REditorParameterKinds Kinds;
};

TEST_F(ObjectParametersTest, ThePanelsButtonsOpenTheEditors) {
    Open(ObjectTestEffect::kGenerator);
    Open(ObjectTestEffect::kEnvelope);
    Open(ObjectTestEffect::kADSR);
    auto* generator = dynamic_cast<RSignalGeneratorEditor*>(Effect.GetEditor(ObjectTestEffect::kGenerator));
    auto* envelope = dynamic_cast<REnvelopeEditorControl*>(Effect.GetEditor(ObjectTestEffect::kEnvelope));
    auto* adsr = dynamic_cast<RADSREditor*>(Effect.GetEditor(ObjectTestEffect::kADSR));
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(envelope, nullptr);
    ASSERT_NE(adsr, nullptr);
    // Comparing addresses proves that the editors work on the effect's own objects and not on
    // copies.
    EXPECT_EQ(&generator->GetEditedGenerator(), &Effect.Generator);
    EXPECT_EQ(&envelope->GetGraph().GetEnvelope(), &Effect.Envelope);
    EXPECT_EQ(&adsr->GetADSR(), &Effect.ADSR);
    for (int32_t k = 0; k < ObjectTestEffect::kObjectCount; ++k) {
        EXPECT_TRUE(Effect.GetEditorWindow(static_cast<Object>(k))->IsVisible()) << k;
    }
    // A second press shows the open window rather than another one.
    RWindow* open = Effect.GetEditorWindow(ObjectTestEffect::kEnvelope);
    Open(ObjectTestEffect::kEnvelope);
    EXPECT_EQ(Effect.GetEditorWindow(ObjectTestEffect::kEnvelope), open);
}

TEST_F(ObjectParametersTest, RecordsWithoutTheirObjectGiveNoParameters) {
    // The record is a copy, so the changes below leave the effect's own Automations as they were.
    RPluginAutomationDescription record = Effect.Automations[ObjectTestEffect::kEnvelope];
    EXPECT_EQ(Kinds.CreateAdapters(record, Effect).size(), 1u);
    // The type still says envelope while the object is now an ADSR; the mismatch has to give an
    // empty list, just as an empty object does.
    record.Object = &Effect.ADSR;
    EXPECT_TRUE(Kinds.CreateAdapters(record, Effect).empty());
    record.Object = {};
    EXPECT_TRUE(Kinds.CreateAdapters(record, Effect).empty());
    record = Effect.Automations[ObjectTestEffect::kGenerator];
    EXPECT_EQ(Kinds.CreateAdapters(record, Effect).size(), 5u);
    // The same generator object under the type with harmonics gives one parameter more, six
    // instead of five.
    record.Type = RAutomationType::SignalGeneratorWithHarmonics;
    EXPECT_EQ(Kinds.CreateAdapters(record, Effect).size(), 6u);
}

TEST_F(ObjectParametersTest, AutomationReachesTheModelsAndTheOpenEditorsFollow) {
    Open(ObjectTestEffect::kGenerator);
    Open(ObjectTestEffect::kEnvelope);
    Open(ObjectTestEffect::kADSR);
    auto generatorParameters = Automate(ObjectTestEffect::kGenerator);
    auto envelopeParameters = Automate(ObjectTestEffect::kEnvelope);
    auto adsrParameters = Automate(ObjectTestEffect::kADSR);

    // The generator: the effect recomputes, the editor's trackers read the new shape.
    const auto table = Effect.Generator.Table;
    generatorParameters[0]->SetValue(0, 0.0, false);
    EXPECT_DOUBLE_EQ(Effect.Generator.ShapePosition, 0.0);
    EXPECT_NE(Effect.Generator.Table, table);
    generatorParameters[0]->UpdateEditor();
    auto& generator = static_cast<RSignalGeneratorEditor&>(*Effect.GetEditor(ObjectTestEffect::kGenerator));
    EXPECT_DOUBLE_EQ(generator.ShapePosition, 0.0);

    // The envelope: the second point's Y, shown by the open editor.
    const int32_t changes = Effect.ObjectChanges;
    // Index 5 of the envelope's single adapter lands on the Y of Points[1], and 0.25 arrives there
    // unscaled.
    envelopeParameters[0]->SetValue(5, 0.25, false);
    EXPECT_DOUBLE_EQ(Effect.Envelope.Points[1].Y, 0.25);
    EXPECT_GT(Effect.ObjectChanges, changes);
    auto& envelope = static_cast<REnvelopeEditorControl&>(*Effect.GetEditor(ObjectTestEffect::kEnvelope));
    int32_t notified = 0;
    // The counter is connected after SetValue, so it counts only what the editor announces while
    // messages are processed. No UpdateEditor call is made here, unlike for the generator and the
    // ADSR.
    envelope.OnNotify.Connect([&] { ++notified; });
    System.ProcessMessages();
    EXPECT_GT(notified, 0);
    EXPECT_DOUBLE_EQ(envelope.GetGraph().GetEnvelope().GetValueAt(0.4), 0.25);

    // The ADSR: a longer release, and the editor's curve reaches it.
    auto& adsr = static_cast<RADSREditor&>(*Effect.GetEditor(ObjectTestEffect::kADSR));
    adsrParameters[0]->SetValue(4, 0.9, false);
    // The release grows with the fourth power of the parameter, times 10: 0.9 gives 10 * 0.6561 =
    // 6.561, and 0.5 would give 0.625.
    EXPECT_DOUBLE_EQ(Effect.ADSR.Release, 10 * 0.9 * 0.9 * 0.9 * 0.9);
    adsrParameters[0]->UpdateEditor();
    EXPECT_DOUBLE_EQ(adsr.GetGraphEditor().MaximumX, Effect.ADSR.Envelope.MaxX);
    // The envelope's range has to take in the end of the release, otherwise the editor, whose
    // MaximumX equals it, would cut the curve short.
    EXPECT_GE(Effect.ADSR.Envelope.MaxX, Effect.ADSR.ReleaseEnd);
}

TEST_F(ObjectParametersTest, ClosedEditorsAreLeftAlone) {
    Open(ObjectTestEffect::kEnvelope);
    auto parameters = Automate(ObjectTestEffect::kEnvelope);
    // The editor is closed after the adapters were connected to it. Setting a value must still
    // reach the envelope, and UpdateEditor must cope with the editor being gone.
    Effect.CloseEditor(ObjectTestEffect::kEnvelope);
    parameters[0]->SetValue(5, 0.5, false);
    parameters[0]->UpdateEditor();
    System.ProcessMessages();
    EXPECT_DOUBLE_EQ(Effect.Envelope.Points[1].Y, 0.5);
}

TEST_F(ObjectParametersTest, ARandomPresetCrossesTheGeneratorsStoredPresets) {
    auto parameters = Automate(ObjectTestEffect::kGenerator);
    // The parameters attach the generator's presets, guarded by the lock that guards the generator against the host.
    RSignalGeneratorPresetManager& presets = RSignalGeneratorPresetManager::Of(Effect.Generator);
    EXPECT_EQ(presets.KindWord, "RSignalGenerator"_s);
    EXPECT_EQ(presets.SettingsLock, &Effect.GetLock());
    presets.KindWord = "ObjectParametersTest"_s;

    const ScratchFolder drive;  // Makes the drive that holds the user's folders.
    const RString path = presets.GetPresetsFilePath();
    RFile::CreatePath(RFileName::GetDirectory(path));
    // The root element's name is the KindWord set above followed by "presets".
    RXmlItem file("ObjectParametersTestpresets"_s);
    for (const double shape : {3.0, 12.0}) {
        RSignalGenerator source;
        source.ShapePosition = shape;
        RXmlItem& preset = file.AddSubItem("preset"_s);
        preset.SetAttribute("name"_s, RString::Number(shape));
        source.SaveToXml(preset);
    }
    file.SaveToFile(path);

    // 7 is neither stored shape, so a call that changed nothing would fail the check for 3 or 12
    // below.
    Effect.Generator.ShapePosition = 7;
    const auto table = Effect.Generator.Table;
    Kinds.RandomizePreset(Effect.Automations[ObjectTestEffect::kGenerator]);
    // Every crossing of the two takes the shape of one of them, and the waveform is computed anew.
    EXPECT_TRUE(Effect.Generator.ShapePosition == 3.0 || Effect.Generator.ShapePosition == 12.0)
        << Effect.Generator.ShapePosition;
    EXPECT_NE(Effect.Generator.Table, table);
    // The EXPECT checks above don't end the test when they fail, so the file is deleted in that
    // case too.
    RFile::Delete(path);
}

}  // namespace
