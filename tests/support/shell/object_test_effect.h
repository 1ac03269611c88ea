#pragma once

#include <array>
#include <cstdint>

#include "dsp/envelope/adsr.h"
#include "dsp/envelope/envelope.h"
#include "dsp/generator/signal_generator.h"
#include "gui_core/window.h"
#include "plugin/effect/plugin.h"
#include "plugin/effect/plugin_host.h"

/// An effect that holds a signal generator, an envelope and an ADSR for the host to automate, with a button in its
/// panel for each that opens the object's editor in a window of its own. While an editor is open, the automation
/// finds it where the records point.
class ObjectTestEffect : public RPlugin {
public:
    enum Object : int32_t { kGenerator, kEnvelope, kADSR, kObjectCount };

    static int64_t Interface(void* object, uint64_t opcode, RPluginArgs* args) {
        return RPluginInterface<ObjectTestEffect>(object, opcode, args);
    }

    ObjectTestEffect();
    ~ObjectTestEffect() override;

    /// A change of a whole object recomputes the generator, as every owner of one must.
    void ParameterChanged(int32_t index) override;
    void EditorClosed(RPluginEditorContext& context) override;

    /// Opens the object's editor, or brings the open one forward.
    void OpenEditor(Object object);
    /// Closes and deletes the editor's window.
    void CloseEditor(Object object);
    RControl* GetEditor(Object object) const { return Editors[object]; }
    RWindow* GetEditorWindow(Object object) const { return Windows[object].get(); }

    RSignalGenerator Generator;
    REnvelope Envelope;
    RADSR ADSR;
    /// The editors' buttons, "Generator", "Envelope" and "ADSR".
    std::array<RPluginParameterDescription, kObjectCount> Records;
    std::array<RPluginAutomationDescription, kObjectCount> Automations;
    int32_t ObjectChanges = 0;

private:
    /// The generator that the generator editor is given: it shows `Generator`, which the editor then edits in place.
    RSignalGenerator GeneratorView;
    std::array<RControl*, kObjectCount> Editors{};
    std::array<RWindowPtr<RWindow>, kObjectCount> Windows;
};

/// Owns an `ObjectTestEffect` through the framework's side of the effect interface.
class ObjectTestHost : public RPluginHost {
public:
    ObjectTestHost();

    ObjectTestEffect& GetEffect() const;
};
