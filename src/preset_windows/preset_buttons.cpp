/*
 * Builds the caption buttons through which a control offers its presets, and runs the window and
 * the menu behind them. The main button leads to one or the other, and the full set adds two
 * buttons that step through the presets. The menu is modal and works on a document loaded for that
 * one showing; its result applies a preset, adds one or tells the caller to open the window. The
 * window is modeless and belongs to the manager. An `RException` while either is being built ends
 * in a message box.
 */
#include "preset_windows/preset_buttons.h"

#include <memory>
#include <vector>

#include "core/exception.h"
#include "core/translation.h"
#include "dialogs/message_dialog_window.h"
#include "graphics/bitmap.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/caption_button.h"
#include "gui_core/control.h"
#include "io/file.h"
#include "io/xml_item.h"
#include "preset_windows/preset_view.h"
#include "preset_windows/preset_window.h"
#include "presets/preset_manager_base.h"
#include "presets/preset_names.h"

namespace {

// A preset's menu result is its index from 0 up, so the commands use numbers outside that range.
// This holds for up to 100000 presets, whose last index is 99999.
constexpr int64_t kMenuEdit = 100000;
constexpr int64_t kMenuAdd = 100001;
constexpr int64_t kMenuClose = -1;

constexpr const char* kPresetsHelp =
    "<name>Presets button</name> displays a window where you can load and manage available presets. Hold "
    "<control>Ctrl</control> to load a random preset instead.";
constexpr const char* kPreviousHelp = "<name><img icon=left> button</name> loads previous preset.";
constexpr const char* kNextHelp = "<name><img icon=right> button</name> loads next preset.";
constexpr const char* kRandomHelp = "<name>Random button</name> generates random settings using existing presets.";
constexpr const char* kAddDescription = "Stores current settings as a new preset.";

/// Keeps the window as the manager's open window: closed properly before it is deleted.
class PresetWindowHolder : public RObject {
public:
    explicit PresetWindowHolder(RWindowPtr<RPresetWindow> window) : Window(std::move(window)) {}
    RWindowPtr<RPresetWindow> Window;
};

void OnPresetsButton(RPresetManagerBase& manager, RControl& control, const RPresetView& view) {
    if (RControl::GetMouseButtons().Has(RModifier::Ctrl)) {
        manager.LoadRandomPreset(&control);
    } else {
        ShowPresetWindow(manager, control, view);
    }
}

// Translates `help` itself, so callers pass the plain constant, whereas text inside `content` must
// come translated already.
RCaptionButton& AddButton(RControl& parent, const RString& id, RShared<RContentData> content, const char* help) {
    RCaptionButton& button = parent.AddCaptionButton(std::make_unique<RCaptionButton>(id, std::move(content)));
    button.SetHelp(RTranslate(help));
    return button;
}

/// The file as the menu lists it; none yet reads as empty.
std::unique_ptr<RXmlItem> LoadForMenu(const RPresetManagerBase& manager) {
    auto root = std::make_unique<RXmlItem>(manager.GetDocumentTag());
    const RString path = manager.GetPresetsFilePath();
    if (RFile::Exists(path)) root->LoadFromFile(path);
    return root;
}

}  // namespace

RCaptionButton& CreatePresetButtons(RPresetManagerBase& manager, RControl& parent, bool full, bool menu,
                                    const RPresetView& view) {
    RShared<RContentData> content = full ? RContentData::CreateFromTextAndIcon(RTranslate("Presets"), RStdIcon::Process)
                                         : RContentData::CreateFromIcon(RStdIcon::Process);
    RCaptionButton& presets = AddButton(parent, "presetbutton", std::move(content), kPresetsHelp);
    // The handlers keep this pointer and references to `manager` and `parent`, not copies, so all
    // three must outlive the connections.
    const RPresetView* shown = &view;
    if (menu) {
        presets.OnClick.Connect(&manager, [&manager, &parent, shown] { OnPresetsButtonMenu(manager, parent, *shown); });
    } else {
        presets.OnClick.Connect(&manager, [&manager, &parent, shown] { OnPresetsButton(manager, parent, *shown); });
    }
    // Only the last button of the row gets the separation: the next button in the full set, else
    // the main button itself.
    RCaptionButton* last = &presets;
    if (full) {
        RCaptionButton& previous =
            AddButton(parent, "presetprevious", RContentData::CreateFromIcon(RStdIcon::Left), kPreviousHelp);
        previous.OnClick.Connect(&manager, [&manager, &parent] { manager.SwitchPreset(&parent, -1); });
        RCaptionButton& next =
            AddButton(parent, "presetnext", RContentData::CreateFromIcon(RStdIcon::Right), kNextHelp);
        next.OnClick.Connect(&manager, [&manager, &parent] { manager.SwitchPreset(&parent, 1); });
        last = &next;
    }
    last->Separated = true;
    return presets;
}

RCaptionButton& CreateRandomButton(RPresetManagerBase& manager, RControl& parent) {
    RCaptionButton& random =
        AddButton(parent, "Random", RContentData::CreateFromText(RTranslate("Random")), kRandomHelp);
    random.OnClick.Connect(&manager, [&manager] { manager.RandomizePreset(); });
    random.Separated = true;
    return random;
}

// Gives null, after a message, when the window cannot be built. Otherwise the manager owns the
// window through the holder, and the returned pointer holds only until that window is closed or
// replaced.
RPresetWindow* ShowPresetWindow(RPresetManagerBase& manager, RControl& control, const RPresetView& view) {
    RWindowPtr<RPresetWindow> window;
    try {
        window = MakeWindow<RPresetWindow>(manager, &control, view);
    } catch (const RException& error) {
        RMessageDialogWindow::Error(RContentData::CreateFromText(error.Message), &control);
        return nullptr;
    }
    // Taken before the pointer moves into the holder; the window itself stays at its address, so
    // the reference remains good.
    RPresetWindow& shown = *window;
    // The new window is built before the old one goes, so the old one stays when building fails.
    manager.SetOpenWindow(new PresetWindowHolder(std::move(window)));
    shown.ShowModeless(&control.GetTopWindow());
    // A load error does not stop the window: it is already on screen, and the message appears on
    // top of it.
    if (!shown.GetLoadError().IsEmpty()) {
        RMessageDialogWindow::Error(RContentData::CreateFromText(shown.GetLoadError()), &shown);
    }
    return &shown;
}

// True only when the user chose to edit. Opening the editor is left to the caller, so that the
// document, the menu and its pictures are gone by then.
bool ShowPresetMenu(RPresetManagerBase& manager, RControl& control, const RString& editDescription,
                    const RString& closeDescription, const RPresetView& view) {
    // Must live to the end of the function: `listed` points into it, and the chosen preset is
    // applied after the menu is gone.
    const std::unique_ptr<RXmlItem> document = LoadForMenu(manager);
    // The items' pictures, kept until the menu is gone.
    std::vector<std::unique_ptr<RBitmap>> pictures;
    // Declared after `pictures`, so that the menu is destroyed before them even when an exception
    // cuts the function short.
    auto menu = MakeWindow<RMenu>(nullptr, RString());
    std::vector<RXmlItem*> listed;
    for (RXmlItem& child : document->SubItems()) {
        if (!child.GetName().EqualsNoCase(kPresetTag)) continue;
        RShared<RContentData> content = RContentData::CreateFromText({});
        // Unlike the preset window, the menu lists a preset without a name too, with an empty caption.
        view.PaintPresetContent(child, content, control, pictures.emplace_back());
        // The result is the place in `listed`, not among all children: in a file with a preset,
        // some other item and a preset, the last gets 1.
        menu->AddItem(std::make_unique<RMenuItem>(content, static_cast<int64_t>(listed.size())));
        listed.push_back(&child);
    }
    menu->AddItem(std::make_unique<RMenuItem>("Add", RTranslate(kAddDescription), RStdIcon::Add, kMenuAdd));
    menu->AddItem(std::make_unique<RMenuItem>("Edit", editDescription, RStdIcon::Process, kMenuEdit));
    menu->AddItem(std::make_unique<RMenuItem>("Close", closeDescription, RStdIcon::Close, kMenuClose));
    menu->ShowModal(&control);
    const int64_t result = menu->GetResult();
    // The menu goes before the choice is carried out, so it is not open behind a message or a
    // preset change. Its result has to be read first.
    menu.reset();
    if (result == kMenuEdit) return true;
    if (result == kMenuAdd) {
        try {
            manager.AddCurrentPreset();
        } catch (const RException& error) {
            // A preset file that cannot be read is never written over; the user hears why.
            RMessageDialogWindow::Error(RContentData::CreateFromText(error.Message), &control);
        }
    } else if (result >= 0 && result < static_cast<int64_t>(listed.size())) {
        // Closing gives -1, which passes the range check no more than any other number outside the
        // list, so nothing happens. With three presets, 0 to 2 apply one.
        manager.ApplyPresetData(*listed[static_cast<size_t>(result)], &control);
    }
    return false;
}

void OnPresetsButtonMenu(RPresetManagerBase& manager, RControl& control, const RPresetView& view) {
    const RString close = RTranslate("Closes this menu.");
    const RString editText = RTranslate("Shows a preset editor providing additional features.");
    // Stays false when the menu throws, so that no editor window follows the error message.
    bool edit = false;
    try {
        edit = ShowPresetMenu(manager, control, editText, close, view);
    } catch (const RException& error) {
        RMessageDialogWindow::Error(RContentData::CreateFromText(error.Message), &control);
    }
    // Stands outside the `try` because `ShowPresetWindow` reports a failed construction itself;
    // inside, the handler's message would also cover what comes after it.
    if (edit) ShowPresetWindow(manager, control, view);
}
