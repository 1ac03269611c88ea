#pragma once

#include <string>
#include <string_view>

#include "dialogs/files/file_dialog.h"
#include "dialogs/files/file_selection_fixture.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/caption_button.h"
#include "gui_core/windows.h"
#include "io/file_name.h"
#include "io/module.h"
#include "io/xml_item.h"
#include "preset_windows/preset_buttons.h"
#include "preset_windows/preset_view.h"
#include "preset_windows/preset_window.h"
#include "preset_windows/preset_window_shell.h"
#include "presets/preset_manager.h"
#include "support/presets/preset_fixture.h"

/// A shown main window, a manager of a kind of its own whose owner keeps one text, the real name prompt, and the
/// user's answers to the boxes. The preset file is removed before and after each test.
class PresetWindowTest : public FileSelectionTest {
protected:
    PresetWindowTest() {
        Manager.Owner = &Owner;
        Manager.KindWord =
            "PresetWindowTest"_s + RString(testing::UnitTest::GetInstance()->current_test_info()->name());
        RPresetShell::Install(&Shell);
        RemoveFile();
    }
    ~PresetWindowTest() override {
        Manager.SetOpenWindow(nullptr);
        RPresetShell::Install(nullptr);
        RemoveFile();
    }

    RString PresetPath() const { return Manager.GetPresetsFilePath(); }
    void WritePresets(std::string_view document) { Write(PresetPath(), document); }
    std::string PresetBytes() const { return Read(PresetPath()); }
    /// The preset file, and the states of the windows, which an earlier run may have left.
    void RemoveFile() {
        if (RFile::Exists(PresetPath())) RFile::Delete(PresetPath());
        const RString data = RWindows::Get().GetModule().GetDataPath();
        for (const RString& id : {"ExportPresets"_s, Manager.GetDocumentTag()}) {
            const RString state = RFileName::Combine(data, id + ".winstate"_s);
            if (!data.IsEmpty() && RFile::Exists(state)) RFile::Delete(state);
        }
    }
    /// The file as the manager numbers it: each preset's name.
    std::vector<std::string> PresetNames() {
        RXmlItem root;
        root.LoadFromFile(PresetPath());
        std::vector<RXmlItem*> presets;
        RPresetManagerBase::CollectPresets(root, presets);
        std::vector<std::string> names;
        for (const RXmlItem* preset : presets) names.push_back(preset->GetAttribute("name"_s).ToUtf8());
        return names;
    }

    RPresetWindow& OpenWindow(const RPresetView& view = RPresetView::ByName()) {
        RPresetWindow* window = ShowPresetWindow(Manager, *Main, view);
        if (!window) throw std::logic_error("the preset window did not open");
        System.ProcessMessages();
        return *window;
    }
    /// The texts of the list's rows.
    static std::vector<std::string> Rows(RPresetWindow& window) {
        std::vector<std::string> rows;
        for (const RPresetListItem* row : window.GetList().GetItems()) rows.push_back(row->GetText().ToUtf8());
        return rows;
    }
    /// The tree's folders in display order, each indented by two blanks a level.
    static std::vector<std::string> Folders(RPresetWindow& window) {
        std::vector<std::string> folders;
        RPresetTreeControl& tree = window.GetTree();
        for (RPresetTree* item = tree.GetFirstItem(); item; item = tree.GetNextItem(*item)) {
            const std::string name = item->GetParent() ? item->Name.ToUtf8() : "Default";
            folders.push_back(std::string(2 * static_cast<size_t>(item->GetDepth()), ' ') + name);
        }
        return folders;
    }
    /// Makes the folder of that name current, as a click does.
    static void SelectFolder(RPresetWindow& window, const RString& name) {
        RPresetTreeControl& tree = window.GetTree();
        for (RPresetTree* item = tree.GetFirstItem(); item; item = tree.GetNextItem(*item)) {
            if ((item->GetParent() ? item->Name : "Default"_s) != name) continue;
            tree.SetCurrentItem(item, false);
            window.Refresh();
            return;
        }
        throw std::logic_error("no such folder");
    }
    static void SelectRow(RPresetWindow& window, int32_t row) { window.GetList().SetCurrentItem(row, false); }

    /// Runs `step` in the file dialog that the command opens: the folder of the test and the file name given.
    void ChooseFile(const RString& name) {
        System.Script([this, name] {
            RFileDialog& dialog = OpenDialog<RFileDialog>();
            dialog.SetPath(Folder, false);
            if (REdit* field = dialog.GetNameEdit()) {
                field->Clear();
                field->SetText(name);
            } else {
                dialog.SetFileName(name, false);
            }
            dialog.OnOk();
        });
    }

    RPresetWindowShell Shell;
    TextPresetOwner Owner;
    RPresetManagerT<TextPresetOwner> Manager;
};
