/*
 * Fills the editor with its standard contents: the preset, bypass and panic buttons go into the
 * editor's caption, and the effect's parameter panel into the scrolling body. Build runs once per
 * filling, and the destructor undoes the links to the plug-in before the editor deletes the
 * controls. In between, clicks write to the plug-in, while SyncWithPlugin carries the bypass flag
 * the other way, from the plug-in to the button.
 */
#include "shell/default_editor_contents.h"

#include <memory>

#include "core/translation.h"
#include "gui_core/caption_button.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "plugin/adapter/korvane_plugin.h"
#include "plugin/effect/audio_effect_plugin_host.h"
#include "preset_windows/preset_buttons.h"
#include "preset_windows/preset_view.h"
#include "shell/documentation.h"
#include "shell/parameters/plugin_parameters_ext.h"

namespace {

constexpr const char* kBypassHelp =
    "<name>Bypass button</name> switches the plugin off: while it is on, the audio of this track passes through "
    "unprocessed, so that you can compare it with what the plugin makes of it. Click it again to switch the plugin "
    "back on.";
constexpr const char* kPanicHelp =
    "<name>! button</name> resets the plugin state. You can use it to force to plugin to rereport latency to the "
    "host and to avoid any audio problems.<p>For example, some plugins having a look-ahead feature report the size of "
    "the look-ahead delay as latency, but this is unconvenient to be done everytime the look-ahead changes as it "
    "usually causes the playback to stop. So after you tweak the latency to a correct value, just click this button "
    "to make the track in time with other minimizing phasing artifacts caused by the look-ahead delay mixing with "
    "undelayed audio signal in your host.<p>Another example, if some malfunctioning plugin generates extremely high "
    "values for the input of this plugin, a potential filter in it may start generating very high values as well and "
    "as a result the playback will stop. You can just click this button to reset the plugin and the playback will "
    "start again.";

}  // namespace

RDefaultEditorContents::RDefaultEditorContents(RKorvaneAudioEffectPlugin& plugin, RControl& editor, RControl& body)
    : Plugin(plugin), Editor(editor), Body(body) {}

RDefaultEditorContents::~RDefaultEditorContents() {
    // The effect lets go of its controls first, while they still exist, and the plug-in forgets the panel.
    if (PluginParametersExt* panel = Panel.Get()) panel->Detach();
    // Cleared even if the panel is already gone, so the plug-in is not left with a pointer to a
    // control that the editor is about to delete.
    Plugin.ParameterPanel = nullptr;
}

void RDefaultEditorContents::Build() {
    BuildCaption();
    BuildContainers();
    // Comes last because the effect's controls exist only after the containers are built.
    Plugin.ConnectEditors();
}

void RDefaultEditorContents::BuildCaption() {
    Editor.SetText(Plugin.Name, RCaptionType::Normal);
    // The preset manager gets its owner and the control to refresh before the preset buttons are
    // made from it.
    Plugin.PresetManager.Owner = &Plugin;
    Plugin.PresetManager.RefreshControl = &Editor;
    BuildPresetButtons();

    auto bypass = std::make_unique<RCaptionButton>("Bypass", RContentData::CreateFromText(RTranslate("Bypass")), true,
                                                   RValueStorage<bool>(Plugin.BypassFlag.load()));
    // The flag is the plug-in's state, which no window state may overwrite.
    bypass->EnableSaveState = false;
    bypass->SetHelp(RTranslate(kBypassHelp));
    // The caption takes ownership of the button; the reference it returns is kept so that clicks
    // and SyncWithPlugin can reach the button later.
    BypassButton = &Editor.AddCaptionButton(std::move(bypass));
    BypassButton->OnClick.Connect(this, &RDefaultEditorContents::OnBypassClicked);

    auto panic = std::make_unique<RCaptionButton>("Panic", RContentData::CreateFromText("!"));
    panic->SetHelp(RTranslate(kPanicHelp));
    Editor.AddCaptionButton(std::move(panic)).OnClick.Connect(this, &RDefaultEditorContents::OnPanicClicked);
}

void RDefaultEditorContents::BuildPresetButtons() {
    RCaptionButton& presets = CreatePresetButtons(Plugin.PresetManager, Editor, true, false, RPresetView::ByName());
    // The plug-in's own text replaces the one that every preset row has.
    presets.SetHelp(LoadDocumentation("FPresets"));
}

void RDefaultEditorContents::BuildContainers() {
    auto& user = Body.Add<RContainer>("UserControls");
    // The user container takes a strip at the top, and the parameter container, as the client
    // control, gets the room that is left.
    Body.AddLayout<RLayoutTop>().AddControl(user);

    auto& parameters = Body.Add<RContainer>("PluginParametersContainer");
    Body.SetClientLayoutControl(&parameters);

    auto& panel = parameters.Add<PluginParametersExt>("MainPluginParameters", Plugin);
    // Remembered before the effect builds its controls, so the destructor can detach the panel
    // even if that building throws.
    Panel = &panel;
    parameters.SetClientLayoutControl(&panel);
    // The effect builds its own controls into the panel's context now.
    panel.SetEffectHost(&Plugin.GetEffectHost());
}

void RDefaultEditorContents::OnBypassClicked() {
    // Each click toggles the flag itself, whatever a refresh that was still on its way left on the button.
    const bool bypassed = !Plugin.BypassFlag;
    // The flag is stored before the button and the host learn of it. With the flag at false, a
    // click stores true, marks the button and sends true to the host; the next click does the same
    // with false.
    Plugin.BypassFlag = bypassed;
    if (BypassButton) BypassButton->State.SetUnmarked(bypassed);
    // Without a host adapter the bypass still switches, and there is just nobody to tell.
    if (RAudioPluginAdapter* host = Plugin.HostAdapter) host->SendBypassAutomation(bypassed);
}

void RDefaultEditorContents::OnPanicClicked() {
    // The locks last until the method returns, so the new preparation and the request to snap
    // happen as one step for any thread that needs the same locks.
    const RAudioPlugin::ExclusiveLocker locks(Plugin);
    Plugin.InitProcessing();
    Plugin.RequestSnap();
}

// Called at each timer tick while the host has the editor open, every 50 milliseconds, and at each
// full refresh, so it has to stay cheap.
void RDefaultEditorContents::SyncWithPlugin() {
    // The flag can change without a click on this button. The repaint depends on the result of
    // setting the state, so an unchanged flag does not ask for one at every tick.
    if (BypassButton && BypassButton->State.SetUnmarked(Plugin.BypassFlag.load())) Editor.Repaint();
}
