#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "dialogs/edit_text_dialog.h"
#include "dialogs/message_dialog_window.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/edit.h"
#include "gui_core/control_content.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "support/gui_core/gui_fixture.h"
#include "support/io/scratch.h"
#include "support/scratch_folder.h"

/// A GUI test in a fresh folder of the scratch drive, with a shown window to hold the controls, and the user's
/// answers to the boxes that the commands open.
class FileSelectionTest : public RGuiTest {
protected:
    FileSelectionTest()
        : Main(MakeWindow<RTestWindow>("Main", RSize{420, 300})), Folder(RFile::NormalizePath(Scratch.GetPath())) {
        Main->Show();
        System.ProcessMessages();
    }

    RString At(const RString& name) const { return Folder + u'/' + name; }

    /// Writes a file, making its folders.
    static void Write(const RString& path, std::string_view bytes = "data") {
        RFile::CreatePath(RFileName::GetDirectory(path));
        Files::WriteFile(path, bytes);
    }
    static std::string Read(const RString& path) { return Files::ReadFile(path); }
    static bool MakeFolderLink(const RString& link, const RString& target) {
        return Files::MakeFolderLink(link, target);
    }
    static void MakeReadOnly(const RString& path) { Files::MakeReadOnly(path); }

    void Click(RControl& control) { System.Click(control.GetTopWindow(), control.GetWindowPosition() + RPoint{3, 3}); }

    /// The next question is answered.
    void Answer(bool yes) {
        System.Script([this, yes] {
            RMessageDialogWindow& box = OpenDialog<RMessageDialogWindow>();
            Messages.push_back(box.GetText().ToUtf8() + ": " + MessageOf(box));
            Click(box.GetButton(yes ? 0 : 1));
        });
    }
    /// The next box that only tells something is closed, and its message kept in `Messages`.
    void Acknowledge() {
        System.Script([this] {
            RMessageDialogWindow& box = OpenDialog<RMessageDialogWindow>();
            Messages.push_back(box.GetText().ToUtf8() + ": " + MessageOf(box));
            Click(box.GetButton(0));
        });
    }
    /// The next text entry gets this text and Ok, or is cancelled for null.
    void Type(const char* text) {
        System.Script([this, text] {
            REditTextDialog& dialog = OpenDialog<REditTextDialog>();
            if (!text) return Click(*dialog.GetCancelButton());
            dialog.GetEditor().Clear();
            dialog.GetEditor().SetText(RString::FromUtf8(text));
            Click(dialog.GetOkButton());
        });
    }

    RWindowPtr<RTestWindow> Main;
    ScratchFolder Scratch;
    RString Folder;
    /// "title: message" of each box answered.
    std::vector<std::string> Messages;

private:
    /// The file operations of the file-system tests.
    struct Files : ScratchTest {
        using ScratchTest::MakeFolderLink;
        using ScratchTest::MakeReadOnly;
        using ScratchTest::ReadFile;
        using ScratchTest::WriteFile;
    };

    static std::string MessageOf(RMessageDialogWindow& box) {
        auto* info = dynamic_cast<RControlContent*>(box.FindControl("Info"));
        return info ? info->GetShownContent()->GetText().ToUtf8() : std::string();
    }
};
