// The presets as a user reaches them in the plug-in's editor, and as the host then sees the plug-in.

#include <gtest/gtest.h>

#include "dialogs/edit_text_dialog.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/edit.h"
#include "gui_core/caption_button.h"
#include "gui_core/windows.h"
#include "hosts/plugin_object.h"
#include "hosts/vst2/vst2_adapter.h"
#include "io/file.h"
#include "io/xml_item.h"
#include "plugin/adapter/effect_adapter.h"
#include "plugin/audio_plugin.h"
#include "preset_windows/preset_window.h"
#include "preset_windows/preset_window_shell.h"
#include "support/hosts/vst2_host.h"
#include "support/shell/editor_fixture.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

/// The plug-in's own preset file is the user's, which every instance of every test reads, so these run alone.
class PresetEditorPreferences : public EditorTest {
protected:
    // The product and the preset shell must be in place before OpenInstance creates an instance
    // and its editor. TearDown takes them away in the opposite order.
    void SetUp() override {
        EditorTest::SetUp();
        RSetProductEffect(&SyncorAudioEffectPluginInterface);
        RPresetShell::Install(&Presets);
    }
    void TearDown() override {
        // Comes first because the path of the file is asked from the first instance, which the
        // next line closes.
        RemovePresetFile();
        for (Vst2::AEffect* effect : Effects) effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
        RPresetShell::Install(nullptr);
        RSetProductEffect(nullptr);
        EditorTest::TearDown();
    }

    /// A new instance with its editor open.
    Vst2::AEffect* OpenInstance() {
        Vst2::AEffect* effect = RCreateVSTPluginMain(&Vst2VersionHost);
        EXPECT_NE(effect, nullptr);
        // Stored before the editor opens, so that TearDown closes the instance even if opening
        // fails.
        Effects.push_back(effect);
        EXPECT_EQ(effect->dispatcher(effect, Vst2::effEditOpen, 0, 0, &HostWindow, 0.0f), 1);
        // Clears presets left by an earlier run. It can only happen once an instance exists to
        // tell the path, and later instances must leave the file alone, since it may hold presets
        // of this test.
        if (Effects.size() == 1) RemovePresetFile();
        return effect;
    }
    static RAudioPlugin& PluginOf(Vst2::AEffect* effect) {
        return static_cast<Vst2::RAudioPluginVSTAdapter*>(effect->object)->GetPlugin();
    }
    // The manager belongs to the instance, so the reference is valid only until effClose.
    static RPresetManagerBase& ManagerOf(Vst2::AEffect* effect) {
        return dynamic_cast<RAudioEffectPluginToAudioPluginAdapter&>(PluginOf(effect)).PresetManager;
    }
    void RemovePresetFile() {
        if (Effects.empty()) return;
        const RString path = ManagerOf(Effects[0]).GetPresetsFilePath();
        if (RFile::Exists(path)) RFile::Delete(path);
    }
    static int32_t ParameterIndex(Vst2::AEffect* effect, const std::string& name) {
        // Asks the plug-in for each name in turn, so the tests do not depend on the order of the
        // parameters.
        for (int32_t index = 0; index < effect->numParams; ++index) {
            char text[64] = {};
            effect->dispatcher(effect, Vst2::effGetParamName, index, 0, text, 0.0f);
            if (name == text) return index;
        }
        // ASSERT macros cannot be used in a function that returns a value; GoogleTest reports the
        // exception as a failure of the test.
        throw std::logic_error("no such parameter");
    }

    /// Clicks the editor's caption button of that name, and returns the preset window that is open then.
    RPresetWindow& ClickPresets(Vst2::AEffect* effect) {
        RControl& editor = PluginOf(effect).GetEditor()->GetWindow();
        for (const auto& button : editor.GetSpecialCaptionButtons()) {
            if (button->Name == u"presetbutton") button->OnToggled(false);
        }
        System->ProcessMessages();
        // FindOpenWindow looks through the windows of all instances, so the manager is asked first
        // whether this instance has one open.
        auto* window = dynamic_cast<RPresetWindow*>(ManagerOf(effect).GetOpenWindow() ? FindOpenWindow() : nullptr);
        if (!window) throw std::logic_error("no preset window");
        return *window;
    }
    static RPresetWindow* FindOpenWindow() {
        RPresetWindow* found = nullptr;
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            // If several are shown, the last in the list wins. With two instances, the second
            // one's window therefore has to be listed after the first one's.
            if (auto* typed = dynamic_cast<RPresetWindow*>(window); typed && typed->IsShown()) found = typed;
        }
        return found;
    }
    /// The next name prompt gets this name.
    void Name(const char* text) {
        // Only queues the step, so it has to be called before OnAddPreset, whose prompt then runs
        // it. The lambda keeps the pointer and not a copy of the text, which suits the literals
        // passed here.
        System->Script([text] {
            for (RControl* window : RWindows::Get().GetTopWindows()) {
                auto* dialog = dynamic_cast<REditTextDialog*>(window);
                // Passes over a text dialog that exists but is not open as a dialog.
                if (!dialog || !dialog->GetWindowState().IsOpenAsDialog()) continue;
                dialog->GetEditor().Clear();
                dialog->GetEditor().SetText(RString::FromUtf8(text));
                dialog->GetOkButton().Press(dialog->GetOkButton().GetWindowPosition());
                // Answers one prompt only; the failure below is reached when no window matched.
                return;
            }
            ADD_FAILURE() << "no name prompt";
        });
    }

    // The shell is installed by address, so TearDown uninstalls it before this member is
    // destroyed.
    RPresetWindowShell Presets;
    // Raw pointers that TearDown closes, in the order of creation. The first one also tells where
    // the preset file is.
    std::vector<Vst2::AEffect*> Effects;
};

TEST_F(PresetEditorPreferences, AStoredPresetBringsBackTheDelayThatTheHostReads) {
    Vst2::AEffect* effect = OpenInstance();
    const int32_t delay = ParameterIndex(effect, "Delay");
    effect->setParameter(effect, delay, 0.25f);
    // The value is read back because the plug-in may round 0.25 to one of its steps.
    const float stored = effect->getParameter(effect, delay);

    RPresetWindow& window = ClickPresets(effect);
    Name("Quarter");
    window.OnAddPreset();
    System->ProcessMessages();
    EXPECT_FALSE(window.IsShown()) << "Add closes the window";

    // Moves the delay away from the stored value, so that only loading the preset can bring it
    // back.
    effect->setParameter(effect, delay, 0.75f);
    ASSERT_NE(effect->getParameter(effect, delay), stored);
    RPresetWindow& again = ClickPresets(effect);
    ASSERT_EQ(again.GetList().GetCount(), 1);
    // OnLoadPreset takes no argument and works on the list's current item, so the preset is
    // selected first.
    again.GetList().SetCurrentItem(0, false);
    again.OnLoadPreset();
    System->ProcessMessages();
    EXPECT_FLOAT_EQ(effect->getParameter(effect, delay), stored);
}

TEST_F(PresetEditorPreferences, TwoInstancesEachAddAPresetAndTheFileHoldsBoth) {
    Vst2::AEffect* first = OpenInstance();
    Vst2::AEffect* second = OpenInstance();
    // Both windows are open before either adds a preset, so the second one opened while the file
    // held none. Its Add must keep what the first has written since.
    RPresetWindow& one = ClickPresets(first);
    RPresetWindow& two = ClickPresets(second);
    Name("From the first");
    one.OnAddPreset();
    Name("From the second");
    two.OnAddPreset();

    RXmlItem root;
    // Reads the file itself, since a manager's own list could hide a preset that was lost on disk.
    ASSERT_TRUE(root.LoadFromFile(ManagerOf(first).GetPresetsFilePath()).IsComplete);
    std::vector<RXmlItem*> presets;
    RPresetManagerBase::CollectPresets(root, presets);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0]->GetAttribute("name"_s), u"From the first");
    EXPECT_EQ(presets[1]->GetAttribute("name"_s), u"From the second");
}

}  // namespace
