/*
 * Builds the main menu, shows it without blocking, and passes the chosen entry on as a number.
 * Show stores a new RMainMenu in the plug-in, fills it and opens it; when the menu closes,
 * OnMenuClosed reads the result and hands it to RunCommand. Each item carries its Command value as
 * the menu's result, so the values are the only link between the entries and their actions. The
 * editor is held weakly, because it can disappear while the menu is open. A command can replace
 * the whole object, so running it has to be the last step.
 */
#include "shell/main_menu.h"

#include <memory>

#include "core/entry_guard.h"
#include "core/exception.h"
#include "core/translation.h"
#include "dialogs/message_dialog_window.h"
#include "gui_controls/lists/menu.h"
#include "io/web_form.h"
#include "plugin/adapter/korvane_plugin.h"
#include "shell/custom_editor.h"
#include "values/enum_names.h"

namespace {

using Command = RMainMenu::Command;

constexpr const char* kMenuId = "MixerModeMenu";
constexpr const char* kEditorModeHelp =
    "Changes the editor mode for all instances of the plugin, the change may need restart of your host.";
// The position in this array is added to Command::EditorMode, and the command's side casts the
// difference straight back to REditorMode. Each mode must therefore stand at the index that equals
// its numeric value.
constexpr REditorMode kEditorModes[] = {REditorMode::Sliders, REditorMode::Knobs, REditorMode::Buttons};

// One fixed menu entry. The texts are kept untranslated, since the tables are compile-time
// constants and the language is applied when the entry is added.
struct Entry {
    const char* Caption;
    const char* Help;
    RStdIcon Icon;
    Command Value;
};

constexpr Entry kSetupEntries[] = {
    {"Settings", "Displays plugin processing settings defining mostly audio quality and performance.",
     RStdIcon::Process, Command::Settings},
    {"MIDI settings", "Displays a setup for external MIDI controllers.", RStdIcon::Process, Command::ControllerEditor},
    {"Style", "Shows a style configuration, which defines appearance and size of the plugin.", RStdIcon::Eye,
     Command::Style},
};
// Kept out of the tables because Build adds it only under a condition.
constexpr Entry kDefaultSizeEntry = {"Set default editor size",
                                     "Sets current size of the GUI as default for all new instances of this plugin.",
                                     RStdIcon::Process, Command::SetDefaultEditorSize};
constexpr Entry kDefaultsEntries[] = {
    {"Reset default editor size and style", "Reverts to original style and default size of the GUI.", RStdIcon::Process,
     Command::ResetEditorSizeAndStyle},
    {"Set default settings", "Sets current settings as defaults which will be used everytime the plugin is open.",
     RStdIcon::Process, Command::SetDefaultSettings},
};

void Add(RMenu& menu, const RString& caption, const RString& help, RStdIcon icon, Command command) {
    // The number stored here is what GetResult returns when the item is chosen, so it must not
    // coincide with RMenu::kNoResult.
    menu.AddItem(std::make_unique<RMenuItem>(caption, help, icon, static_cast<int64_t>(command)));
}

void Add(RMenu& menu, const Entry& entry) {
    Add(menu, RTranslate(entry.Caption), RTranslate(entry.Help), entry.Icon, entry.Value);
}

}  // namespace

// The menu window is made without an owner; it gets the editor as its owner only when Show opens
// it.
RMainMenu::RMainMenu(RCustomEditor& editor) : Editor(&editor), Menu(MakeWindow<RMenu>(nullptr, kMenuId)) {}

RMainMenu::~RMainMenu() {
    // Deleting an open menu closes it, which must not run a command.
    DisconnectAllEvents();
    Menu.reset();
}

void RMainMenu::Show(RCustomEditor& editor) {
    RGuardEntry("RKorvaneAudioEffectPlugin::ShowMainMenu", [&] {
        // Tells the error handler whether the editor still exists, since the message box needs it
        // as its parent.
        const RWeakPtr<RCustomEditor> alive(&editor);
        try {
            // The constructor is private, which std::make_unique could not reach, hence the plain
            // new.
            auto made = std::unique_ptr<RMainMenu>(new RMainMenu(editor));
            // Taken before the move below, after which `made` is null. The object itself stays
            // where it is, so the reference remains valid.
            RMainMenu& mainMenu = *made;
            // The plug-in takes over the object before it is built and shown, so the menu outlives
            // this call. The assignment also drops the former main menu, whose destructor
            // disconnects its events first and so runs no command.
            editor.GetPlugin().MainMenu = std::move(made);
            mainMenu.Build();
            mainMenu.Menu->ShowModeless(&editor);
        } catch (const RException& error) {
            if (alive) RMessageDialogWindow::Error(RContentData::CreateFromText(error.Message), alive.Get());
        }
    });
}

RMenu* RMainMenu::Find(RKorvaneAudioEffectPlugin& plugin) {
    // The cast gives null both when the plug-in has no main menu yet and when it holds an object
    // of another class, so callers have a single case to check.
    auto* mainMenu = dynamic_cast<RMainMenu*>(plugin.MainMenu.Get());
    return mainMenu ? mainMenu->Menu.get() : nullptr;
}

// Reads the state of the editor and the plug-in once, so the entries and check marks are those of
// the moment of opening. Editor is dereferenced unchecked, which holds because Show calls this
// directly with a living editor.
void RMainMenu::Build() {
    RCustomEditor& editor = *Editor;
    RMenu& menu = *Menu;
    for (const Entry& entry : kSetupEntries) Add(menu, entry);
    menu.AddSeparator();
    // Only an editor that the user can resize has a size worth keeping.
    if (editor.HasFlag(RControlFlag::ResizableX) || editor.HasFlag(RControlFlag::ResizableY)) {
        Add(menu, kDefaultSizeEntry);
    }
    for (const Entry& entry : kDefaultsEntries) Add(menu, entry);
    menu.AddSeparator();

    const REditorMode current = editor.GetPlugin().GetEditorMode();
    const RString modeHelp = RTranslate(kEditorModeHelp);
    for (size_t i = 0; i < std::size(kEditorModes); ++i) {
        // The names of the modes are shown as they stand.
        const RStdIcon check = kEditorModes[i] == current ? RStdIcon::CheckBoxOn : RStdIcon::CheckBoxOff;
        // The command is the base number plus the position: with EditorMode at 30, the entries
        // become 30, 31 and 32. No other command may use these numbers.
        Add(menu, REnum<REditorMode>::GetName(kEditorModes[i]), modeHelp, check,
            Command(static_cast<int64_t>(Command::EditorMode) + static_cast<int64_t>(i)));
    }
    menu.AddSeparator();

    // The space is added outside the translation, so translators need not keep a trailing blank.
    const RString opens = RTranslate("Opens") + u' ';
    Add(menu, RTranslate("Check for updates"), RTranslate("Checks Korvane server for potential updates."),
        RStdIcon::Process, Command::CheckForUpdates);
    Add(menu, RTranslate("Home"), opens + RWebForm::GetHost(), RStdIcon::Www, Command::Home);
    Add(menu, RTranslate("Audio tutorials"), RTranslate("Opens Korvane audio processing tutorials page."),
        RStdIcon::Www, Command::AudioTutorials);
    Add(menu, RTranslate("Contact support"), RTranslate("Lets you write a message to Korvane."), RStdIcon::Pencil,
        Command::ContactSupport);
    Add(menu, RTranslate("Mail support"),
        opens + RWebForm::GetSupportAddress() + u' ' + RTranslate("in your mail client."), RStdIcon::Mail,
        Command::MailSupport);

    // Connected once all entries are in place and before Show opens the menu; a build that throws
    // earlier leaves a menu that runs nothing.
    Menu->OnClose.Connect(this, &RMainMenu::OnMenuClosed);
}

void RMainMenu::OnMenuClosed() {
    // Copied into a local because the menu may be deleted while the command runs.
    const int64_t command = Menu->GetResult();
    RCustomEditor* editor = Editor.Get();
    // A command may open a new main menu, which deletes this one: nothing here is used after it.
    if (editor && command != RMenu::kNoResult) RunCommand(*editor, command);
}
