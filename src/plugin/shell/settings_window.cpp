/*
 * Defines the texts and values of the protection levels and creates the settings window for an
 * editor. `Open` makes the window and passes it straight on to that editor, while the constructor
 * takes the plug-in from the editor, so that both are at hand.
 */
#include "plugin/shell/settings_window.h"

#include "core/exception.h"
#include "core/translation.h"
#include "plugin/adapter/korvane_plugin.h"
#include "plugin/shell/custom_editor.h"

// Rows run from the lightest level to the heaviest, and their number falls from 2048 to 1 as the
// level rises. A row too many does not compile, but a missing one would leave an empty level at
// the end.
const std::array<RSettingsWindow::ProtectionLevel, RSettingsWindow::kProtectionLevelCount>
    RSettingsWindow::kProtectionLevels{{
        {"Minimal protection", "Minimal quality, minimal CPU hit.", 2048},
        {"Normal protection", "Normal quality, average CPU hit, usually good enough.", 256},
        {"High protection", "High quality, higher CPU hit.", 32},
        {"Very high protection", "Very high quality, very high CPU hit, artifacts very rare.", 8},
        {"Extreme protection", "Maximum quality, extreme CPU hit, artifacts caused only by digital audio limitations.",
         1},
    }};

RSettingsWindow::RSettingsWindow(RCustomEditor& editor)
    : RWindow(kId, nullptr, RTranslate("Settings")), Editor(editor), Plugin(editor.GetPlugin()) {}

RSettingsWindow::~RSettingsWindow() = default;

void RSettingsWindow::Open(RCustomEditor& editor) {
    editor.ShowSettingsWindow(MakeWindow<RSettingsWindow>(editor));
}

RCheckBox& RSettingsWindow::GetChannelModeBox(RChannelMode mode) const {
    // The mode's number is the index, so the boxes must stand in the group in the order of
    // `RChannelMode`.
    return *ChannelModeGroup.Members.at(static_cast<size_t>(mode));
}

void RSettingsWindow::OnOnlinePresetExchange() {}
void RSettingsWindow::OnExchangeNow() {}
void RSettingsWindow::OnShowConfirmations() {}
void RSettingsWindow::OnTabletMode() {}
void RSettingsWindow::OnSurroundActivated() {}
void RSettingsWindow::OnSurroundSettings() {}
void RSettingsWindow::OnChannelMode() {}
void RSettingsWindow::OnAutomationProtection() {}
void RSettingsWindow::BuildGeneralPanel() {}
void RSettingsWindow::BuildChannelPanel() {}
void RSettingsWindow::BuildProtectionPanel() {}
