#pragma once

#include <cstdint>

#include "core/event.h"
#include "core/weak_ptr.h"
#include "gui_core/window.h"

class RCustomEditor;
class RKorvaneAudioEffectPlugin;
class RMenu;

/// The editor's main menu: everything that concerns the plug-in as a whole rather than the effect. It is built anew at
/// each opening, shows the state of that moment, and runs the chosen command when it closes. The plug-in keeps the
/// last one. GUI thread only.
class RMainMenu : public REventTarget {
public:
    /// What each entry records in the menu. Nothing chosen is `RMenu::kNoResult`.
    enum class Command : int64_t {
        ControllerEditor = 0,
        Style = 1,
        Home = 10,
        ContactSupport = 11,
        MailSupport = 12,
        AudioTutorials = 13,
        CheckForUpdates = 15,
        Settings = 20,
        SetDefaultEditorSize = 21,
        SetDefaultSettings = 22,
        ResetEditorSizeAndStyle = 23,
        /// The first of the three editor modes, in their order.
        EditorMode = 30,
    };

    /// Builds the menu, deletes the plug-in's previous one, and opens it at the mouse pointer, owned by the editor. A
    /// failure is shown, and leaves what was built as the plug-in's menu.
    static void Show(RCustomEditor& editor);
    /// The plug-in's last menu, or null.
    static RMenu* Find(RKorvaneAudioEffectPlugin& plugin);

    /// Carries out a command as the menu does on closing: numbers of no command do nothing, and an `RException` is
    /// shown in an error box over the editor.
    static void RunCommand(RCustomEditor& editor, int64_t command);

    ~RMainMenu() override;
    RMainMenu(const RMainMenu&) = delete;
    RMainMenu& operator=(const RMainMenu&) = delete;

private:
    explicit RMainMenu(RCustomEditor& editor);

    void Build();
    void OnMenuClosed();

    RWeakPtr<RCustomEditor> Editor;
    RWindowPtr<RMenu> Menu;
};
