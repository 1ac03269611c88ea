/*
 * Wires a generator, an envelope and an ADSR to three button records and three automation records,
 * all indexed by `Object`. A button's action runs `OpenEditor`, which builds a window and puts its
 * control into `Editors`. Each automation record holds the address of its slot there, so opening
 * and closing must keep `Editors` and `Windows` in step.
 */
#include "support/shell/object_test_effect.h"

#include "core/exception.h"
#include "editors/graphs/envelope_editors/adsr_editor.h"
#include "editors/graphs/envelope_editors/envelope_editor_control.h"
#include "editors/graphs/generator/signal_generator_editor.h"

namespace {

// The order must follow `Object`, here and in `kTypes`. Each name serves as record key, automation
// qualifier and window title.
constexpr const char* kNames[ObjectTestEffect::kObjectCount] = {"Generator", "Envelope", "ADSR"};
constexpr RAutomationType kTypes[ObjectTestEffect::kObjectCount] = {RAutomationType::SignalGenerator,
                                                                    RAutomationType::Envelope, RAutomationType::ADSR};

}  // namespace

ObjectTestEffect::ObjectTestEffect() {
    RSignalGenerator::FillShapeNames();
    GeneratorView.DataSource = &Generator;
    Envelope.Points = {REnvelopePoint{.X = 0, .Y = 0.2, .Flags = kEnvelopeFixedX}, REnvelopePoint{.X = 0.4, .Y = 0.9},
                       REnvelopePoint{.X = 1, .Y = 0.3, .Flags = kEnvelopeFixedX}};
    ADSR.Attack = 0.1;
    ADSR.Decay = 0.2;
    ADSR.Sustain = 0.6;
    ADSR.Release = 0.4;
    ADSR.Lock = &GetLock();
    ADSR.UpdateEnvelope();

    const RAutomationObject objects[kObjectCount] = {&Generator, &Envelope, &ADSR};
    for (int32_t k = 0; k < kObjectCount; ++k) {
        RPluginParameterDescription& record = Records[k];
        record.Type = RParameterType::Button;
        record.Name = record.Key = kNames[k];
        record.HostParameter = false;
        // `k` is captured by value, because the action runs after the loop has ended.
        record.Action = [this, k](int32_t) { OpenEditor(static_cast<Object>(k)); };

        RPluginAutomationDescription& automation = Automations[k];
        automation.Type = kTypes[k];
        automation.Name = automation.Qualifier = kNames[k];
        automation.Object = objects[k];
        automation.EditorSlot = &Editors[k];
    }
    Description.Parameters = Records;
    Description.Automations = Automations;
}

ObjectTestEffect::~ObjectTestEffect() {
    // Closes the windows while the objects and the lock that their editors were given still exist.
    for (int32_t k = 0; k < kObjectCount; ++k) CloseEditor(static_cast<Object>(k));
}

void ObjectTestEffect::ParameterChanged(int32_t index) {
    if (index != kObjectChanged) return;
    ++ObjectChanges;
    Generator.Compute();
}

void ObjectTestEffect::EditorClosed(RPluginEditorContext&) {
    for (int32_t k = 0; k < kObjectCount; ++k) CloseEditor(static_cast<Object>(k));
}

void ObjectTestEffect::OpenEditor(Object object) {
    if (RWindow* open = Windows[object].get()) {
        open->Show();
        return;
    }
    auto window = MakeWindow<RWindow>(RString(kNames[object]) + "Editor"_s, nullptr, RString(kNames[object]),
                                      RWindowOptions{.Size = {480, 320}});
    RControl* editor = nullptr;
    switch (object) {
        case kGenerator: {
            auto& generator = window->Add<RSignalGeneratorEditor>("Generator"_s, GeneratorView);
            // The host's automation writes the generator on its own threads.
            generator.SetSettingsLock(&GetLock());
            editor = &generator;
            break;
        }
        case kEnvelope: editor = &window->Add<REnvelopeEditorControl>("Envelope"_s, &Envelope, &GetLock()); break;
        // This editor is passed no lock; the constructor put it into `ADSR.Lock`.
        default: editor = &window->Add<RADSREditor>("ADSR"_s, ADSR); break;
    }
    window->SetClientLayoutControl(editor);
    // Reached only once the editor is built, so an exception above leaves both arrays as they
    // were.
    Editors[object] = editor;
    Windows[object] = std::move(window);
    Windows[object]->Show();
}

void ObjectTestEffect::CloseEditor(Object object) {
    // The slot is cleared first, so that it never points to a control whose window is gone.
    Editors[object] = nullptr;
    Windows[object].reset();
}

ObjectTestHost::ObjectTestHost() : RPluginHost("ObjectTest", &ObjectTestEffect::Interface) {
    if (!Connect() || !FetchDescription()) RThrow("The test effect did not start.");
}

ObjectTestEffect& ObjectTestHost::GetEffect() const {
    // The result is cast back to the base pointer first, then down. The downcast holds because the
    // constructor passed this effect's own `Interface`.
    return *static_cast<ObjectTestEffect*>(reinterpret_cast<RPlugin*>(Send(RPluginOpcode::GetEffect)));
}
