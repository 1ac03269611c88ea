/*
 * Gathers help texts from live controls, assembles them into one rich-text document and shows it
 * in a modal viewer, from which the user can go on to an HTML manual. Show drives the ordinary
 * path: CollectHelpItem picks the subject and fills the help item, ComposeHelpText turns the item
 * and the parts' texts into markup, and OpenManualInBrowser runs only if the viewer's browser
 * button was chosen. The service at the end forwards F1 and caption button clicks here, or to the
 * documentation generator when three modifiers are held. Modal windows can outlive the control
 * they were opened for, so controls are held by weak pointers across them.
 */
#include "editors/help/context_help.h"

#include "core/formatter.h"
#include "core/thread_checks.h"
#include "core/translation.h"
#include "core/weak_ptr.h"
#include "dialogs/files/file_dialog.h"
#include "dialogs/message_dialog_window.h"
#include "editors/help/documentation.h"
#include "editors/help/viewer_window.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "io/file_filter.h"
#include "io/file_name.h"
#include "io/module.h"
#include "io/xml_item.h"
#include "io/xml_iterators.h"

namespace {

constexpr RString kSeparator = "<justify><s/></justify>"_s;
// The documentation generator reads sub-items by the same literal, so the two spellings must stay
// equal.
constexpr RString kControlItem = "controlitem"_s;
/// Where the manual is offered to be saved first, when that folder is there.
constexpr RString kManualFolder = "D:/Programming/!"_s;

// Translates the text itself, so callers pass the untranslated literal.
RString Heading(const char* text) {
    return "<center invert=1 singleline=1><l2>" + RTranslate(text) + "</l2></center>";
}

/// Ctrl, Alt and Shift together turn the help button into the documentation commands.
bool AllModifiersHeld() {
    const RModifiers held = RControl::GetMouseButtons();
    return held.Has(RModifier::Ctrl) && held.Has(RModifier::Alt) && held.Has(RModifier::Shift);
}

void ShowError(const RException& exception, RControl* parent) {
    RMessageDialogWindow::Error(RContentData::CreateFromText(exception.Message), parent);
}

}  // namespace

RString RContextHelp::GetMacros() {
    return "<tagset name=\"name\"><b><cred></tagset>"
           "<tagset name=\"shortcut\"><p><cgreen></tagset>"
           "<tagset name=\"shortcutnop\"><cgreen></tagset>"
           "<tagset name=\"control\"><cgreen></tagset>"
           "<tagset name=\"value\"><cgreen></tagset>"
           "<tagset name=\"reference\"><cred><i></tagset>"
           "<tagset name=\"symbol\"><cgreen></tagset>"
           "<tagset name=\"example\"><i></tagset>"
           "<tagset name=\"range\"><cgreen></tagset>"_s;
}

// Climbs while a control defers to its parent, letting each one passed add to the same item. The
// top window ends the climb even if it carries the flag, so GetParent is not called on it.
RControl& RContextHelp::CollectHelpItem(RControl& control, RXmlItem& item) {
    RControl* subject = &control;
    while (!subject->IsTopWindow() && subject->HasFlag(RControlFlag::UseParentHelp)) {
        subject->BuildHelp(item);
        subject = subject->GetParent();
    }
    // The loop stops before building the control it ends on, so the subject adds its help here,
    // exactly once.
    subject->BuildHelp(item);
    return *subject;
}

std::optional<RString> RContextHelp::ComposeHelpText(const RXmlItem& item, const RString& collected) {
    RString body;
    bool hasHelp = false;
    const RString* info = item.FindAttribute("info"_s);
    // An info attribute counts as help even when its text is empty, because only its presence is
    // tested.
    if (info || !collected.IsEmpty()) {
        hasHelp = true;
        if (info) body += kSeparator + *info;
        body += collected;
        // The F1 hint speaks of other controls, so it appears only when parts contributed texts;
        // info alone gets none.
        if (!collected.IsEmpty()) {
            body += "<p/><p><i><cgreen>" +
                    RTranslate(
                        "Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 "
                        "key is captured by another application, try using Ctrl+F1, Shift+F1 or another "
                        "combination.") +
                    "</cgreen></i></p>";
        }
    }

    const RString* usage = item.FindAttribute("control"_s);
    if (usage || item.FindSubItem(kControlItem)) {
        // The first heading is added only when there is something to tell apart from the usage.
        // With info "A" and usage "B" the result is "Control meaning", A, a paragraph break,
        // "General control usage", B; with usage alone both the first heading and the break are
        // left out.
        if (!body.IsEmpty()) body = Heading("Control meaning") + body;
        if (hasHelp) body += "<p/>"_s;
        hasHelp = true;
        body += Heading("General control usage") + "<tr><td><justify></justify>";
        if (usage) body += *usage;
        for (RXmlItemIterator<const RXmlItem> points(item, kControlItem); const RXmlItem* point = points.Next();) {
            body += RFormat("<li>{0}</li>"_s, point->GetText());
        }
        body += "</td></tr>"_s;
    }
    // Decided before the tag sets are prepended, since with them the text would never be empty.
    if (!hasHelp) return std::nullopt;
    return GetMacros() + body;
}

void RContextHelp::Show(RHelpMode mode, RControl& control) {
    R_ASSERT_GUI_THREAD();
    RXmlItem item("help"_s);
    RControl& subject = CollectHelpItem(control, item);
    RString collected = RWindows::CollectHelp(subject);
    // A caption keeps its help button only where the parts below it offer help (`RControl::PruneHelpButton`), so
    // the button of a window or panel with none of its own speaks for them rather than saying there is none.
    if (mode == RHelpMode::Button && collected.IsEmpty() && !item.FindAttribute("info"_s)) {
        collected = RWindows::CollectPartsHelp(subject);
    }
    const std::optional<RString> text = ComposeHelpText(item, collected);
    if (!text) {
        if (mode == RHelpMode::Button) {
            RViewerWindow::ShowHelp(
                RContentData::CreateFromText(RTranslate("Sorry, no help is defined for this control.")),
                &subject.GetTopWindow(), {});
        }
        return;
    }

    // Taken before the viewer opens, because the reference alone could not tell afterwards whether
    // the subject still exists.
    const RWeakPtr<RControl> watched(&subject);
    if (!RViewerWindow::ShowHelpWithBrowserButton(RContentData::CreateFromSTML(*text), &subject.GetTopWindow(), {})) {
        return;
    }
    // The modal loop may have closed the window meanwhile.
    if (!watched.Get()) return;
    // OpenManualInBrowser lets file and generator errors through, so they are caught here and
    // shown over the subject.
    try {
        OpenManualInBrowser(subject);
    } catch (const RException& exception) {
        ShowError(exception, &subject);
    }
}

RString RContextHelp::OpenManualInBrowser(RControl& control) {
    R_ASSERT_GUI_THREAD();
    const RString folder = RFileName::Combine(RWindows::Get().GetModule().GetDataPath(), "Documentations"_s);
    RString name = control.GetId();
    name.ReplaceAll("Korvane "_s, {});
    // The generator opens the page file before it makes its pictures folder, so this folder has to
    // exist first.
    RFile::CreatePath(folder);
    RString file = RFileName::Combine(folder, name + "_documentation.htm");
    // Own lets the generator empty the "images" folder beside the page before it writes.
    RDocumentation::GenerateDocumentation(control, file, RManualFolder::Own);
    if (!RFile::ExecuteWWW(file)) {
        // Where no program takes web pages, the user can still open the page by hand.
        const RString message = RFormat(
            RTranslate("The manual has been written, but no program opened it. To read it in your web browser, open "
                       "the page \"{0}\"."),
            RFileName::ToWindowsForm(file));
        RMessageDialogWindow::Information(RContentData::CreateFromText(message), &control);
    }
    return file;
}

void RHelpWindowService::ShowContextHelp(RHelpMode mode, RControl& control) {
    RContextHelp::Show(mode, control);
}

void RHelpWindowService::OnHelpButtonClick(RControl& control) {
    // With only one or two of the modifiers held, the click still counts as a request for ordinary
    // help.
    if (!AllModifiersHeld()) return RContextHelp::Show(RHelpMode::Button, control);

    RFileFilterList filters;
    filters.Emplace(RFileFilter::FromPatterns("HTM files"_s, "htm"_s));
    const RWeakPtr<RControl> watched(&control);
    const RWindowPtr<RFileDialog> dialog = MakeWindow<RFileDialog>("generatedocumentation"_s);
    dialog->Create(true, "Generate documentation"_s, {}, &filters, RFileSelector::kStandardOptions);
    if (RFile::IsDirectoryAccessible(kManualFolder)) dialog->SetPath(kManualFolder, false);
    // The control may disappear while the dialog is open, so it is checked before the generator
    // uses it.
    if (dialog->ShowModal() != RModalValue::Ok || !watched.Get()) return;
    try {
        // Chosen keeps unrelated files in the user's "images" folder; only pictures recorded for
        // this same page are removed.
        RDocumentation::GenerateDocumentation(control, dialog->GetSelectedPath(), RManualFolder::Chosen);
    } catch (const RException& exception) {
        ShowError(exception, &control);
    }
}

void RHelpWindowService::OnHelpButtonRightClick(RControl& control) {
    // Without the three modifiers a right click does nothing.
    if (AllModifiersHeld()) RDocumentation::SaveWindowImage(control);
}
