/*
 * Stores the help text of controls, decides whether a caption needs its help button, and joins the
 * help of a section's parts into one text. `CollectHelp`, `CollectPartsHelp` and `DescribeChild`
 * call each other, so nested sections are gathered recursively.
 */
#include <algorithm>

#include "gui_core/caption_button.h"
#include "gui_core/control.h"
#include "gui_core/gui_services.h"
#include "gui_core/windows.h"
#include "io/xml_item.h"

namespace {

constexpr RString kHelpSeparator = "<justify><s/></justify>"_s;
constexpr RString kInfoAttribute = "info"_s;

bool OffersHelp(const std::unique_ptr<RCaptionButton>& button) {
    return button->Visible && !button->GetHelp().IsEmpty();
}

bool PartsOfferHelp(const RControl& control) {
    const auto& buttons = control.GetSpecialCaptionButtons();
    const auto& children = control.GetChildren();
    return std::any_of(buttons.begin(), buttons.end(), OffersHelp) ||
           std::any_of(children.begin(), children.end(), [](const RControl* child) {
               // A section counts without a look inside it; other children need help text of their
               // own.
               return child->IsVisible() && (child->HasFlag(RControlFlag::HelpSection) || !child->GetHelp().IsEmpty());
           });
}

RString DescribeChild(RControl& child) {
    // The text of a section already has a separator before each entry, so none is added.
    if (child.HasFlag(RControlFlag::HelpSection)) return RWindows::CollectHelp(child);
    RXmlItem item;
    // Goes through a temporary item, so what counts is the attribute that `BuildHelp` writes.
    // Without one the child adds nothing, not even a separator.
    child.BuildHelp(item);
    const RString* info = item.FindAttribute(kInfoAttribute);
    return info ? kHelpSeparator + *info : RString();
}

}  // namespace

RString RControl::GetHelp() const {
    const auto lock = LockShared();
    return Help;
}

void RControl::SetHelp(const RString& help) {
    const auto lock = LockExclusive();
    Help = help;
}

void RControl::BuildHelp(RXmlItem& item) {
    if (!Help.IsEmpty()) item.SetAttribute(kInfoAttribute, Help);
}

void RControl::ShowContextHelp(RHelpMode mode, RControl& subject) {
    if (IsTopWindow()) {
        RHelpService::Get().ShowContextHelp(mode, subject);
    } else {
        // The top window makes the call to the service, but `subject` stays the control that was
        // asked about.
        TopWindow->ShowContextHelp(mode, subject);
    }
}

/// Takes the help button off a caption for good when it would have nothing to show.
void RControl::PruneHelpButton() {
    if (Caption.Type == RCaptionType::None || HasFlag(RControlFlag::UseParentHelp)) return;
    // Help of its own settles the matter, so the parts are searched only when there is none.
    if (!Caption.Options.Has(RCaptionOption::Help) || !Help.IsEmpty() || HasOwnHelp()) return;
    if (HasFlag(RControlFlag::HelpSection) || !PartsOfferHelp(*this)) Caption.Options.Clear(RCaptionOption::Help);
}

RString RControl::GetIDPath(int32_t limit) const {
    RString path;
    for (const RControl* control = this; control; control = control->Parent) {
        if (control->Id.IsEmpty()) continue;
        const RString part = limit < 0 ? control->Id : control->Id.Left(limit);
        // Walks upwards and puts each part in front. The IDs "main", empty and "gain" give
        // "main_gain", and a limit of 2 gives "ma_ga"; a negative limit cuts nothing.
        path = path.IsEmpty() ? part : part + u'_' + path;
    }
    return path;
}

RString RWindows::CollectHelp(RControl& control) {
    // Only a help section speaks for its parts; any other control has just its own help.
    if (!control.HasFlag(RControlFlag::HelpSection)) return {};
    return CollectPartsHelp(control);
}

RString RWindows::CollectPartsHelp(RControl& control) {
    RString help;
    // Caption buttons come before the children, which follow in list order.
    for (const auto& button : control.GetSpecialCaptionButtons()) {
        if (OffersHelp(button)) help += kHelpSeparator + button->GetHelp();
    }
    for (RControl* child : control.GetChildren()) {
        if (child->IsVisible() && child->HasFlag(RControlFlag::InHelp)) help += DescribeChild(*child);
    }
    return help;
}
