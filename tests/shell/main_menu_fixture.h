#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialogs/message_dialog_window.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/control_content.h"
#include "gui_core/windows.h"
#include "io/web_form.h"
#include "platform/shell.h"
#include "shell/header_bar.h"
#include "shell/main_menu.h"
#include "support/gui_core/gui_fixture.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

/// Keeps every document and address that would have been opened, and opens none.
class RecordingShell : public platform::Shell {
public:
    std::optional<int32_t> StartProgram(const platform::ShellRequest&) override { return std::nullopt; }
    std::optional<int32_t> Open(const platform::ShellRequest& request) override {
        Opened.push_back(RString(request.File.c_str()).ToUtf8());
        return Fails ? std::nullopt : std::optional<int32_t>(0);
    }

    std::vector<std::string> Opened;
    bool Fails = false;
};

/// An open editor of a test plug-in, whose main menu is used as a user would: each command is chosen in the menu,
/// and each box that it opens is answered by a step queued beforehand.
class MainMenuTest : public EditorTest {
protected:
    using Command = RMainMenu::Command;

    void SetUp() override {
        EditorTest::SetUp();
        platform::SubstituteShell(&Browser);
        Plugin = MakeTestPlugin();
        Plugin->HostAdapter = &Host;
        Editor = OpenEditor(*Plugin);
        ASSERT_NE(Editor, nullptr);
    }
    void TearDown() override {
        Plugin.reset();
        platform::SubstituteShell(nullptr);
        RWebForm::SubstituteHost({});
        EditorTest::TearDown();
    }

    /// Opens the main menu through the header bar's button.
    RMenu& OpenMenu() {
        Editor->GetHeaderBar()->ShowMainMenu();
        RMenu* menu = RMainMenu::Find(*Plugin);
        if (!menu) throw std::logic_error("no main menu");
        return *menu;
    }

    /// Opens the menu and chooses the entry of `command`, as a click on it does.
    void Choose(int64_t command) {
        RMenu& menu = OpenMenu();
        for (int32_t index = 0; index < menu.GetCount(); ++index) {
            if (menu.GetItem(index)->GetValue() != command || menu.GetItem(index)->IsSeparator()) continue;
            menu.SetCurrentItem(index, false);
            menu.ChooseCurrentItem();
            return;
        }
        throw std::logic_error("no such entry");
    }
    void Choose(Command command) { Choose(static_cast<int64_t>(command)); }

    void Click(RControl& control) { System->Click(control.GetTopWindow(), control.GetWindowPosition() + RPoint{3, 3}); }

    /// The next box is answered with its first button ("Yes", "Ok" or "Close") or its last one ("No"), and its title
    /// and message are kept in `Messages`.
    void Answer(bool first = true) {
        System->Script([this, first] {
            RMessageDialogWindow& box = OpenDialog<RMessageDialogWindow>();
            Messages.push_back(box.GetText().ToUtf8() + ": " + MessageOf(box));
            Click(box.GetButton(first ? 0 : box.GetButtonCount() - 1));
        });
    }

    static std::string MessageOf(RMessageDialogWindow& box) {
        auto* info = dynamic_cast<RControlContent*>(box.FindControl("Info"));
        return info ? info->GetShownContent()->GetText().ToUtf8() : std::string();
    }

    RecordingShell Browser;
    EditorHost Host;
    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin;
    RCustomEditor* Editor = nullptr;
    /// "title: message" of each box answered.
    std::vector<std::string> Messages;
};
