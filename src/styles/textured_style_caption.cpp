/*
 * Keeps a bar of buttons in step with a control's caption. UpdateTransparency is the entry: it
 * creates the ControlCaptionInstance, stores it in the control's StyleData and runs
 * SyncCaptionButtons, which rebuilds the panel's layouts from nothing in each pass while the
 * button objects are reused. The order in which buttons are added decides where they dock, so the
 * standard buttons are handled before the control's own. GetCaptionBarWidth reads the layouts that
 * the last pass left on the panel, and ReleaseControl takes down the buttons, the panel and the
 * instance in that order.
 */
#include "gui_core/caption_button.h"
#include "gui_core/gui_services.h"
#include "gui_core/layout_corner.h"
#include "gui_core/layout_side.h"
#include "styles/textured_style.h"

// The caption bar: a transparent panel over the caption strip, with the standard buttons docked at its right and the
// control's own caption buttons left of them.

namespace {

constexpr int32_t kSeparatorWidth = 8;
constexpr int32_t kIconMarginX = 3;

// Null stands both for empty StyleData and for data of another type; callers take either as "no
// caption panel yet".
RTexturedStyle::ControlCaptionInstance* FindInstance(const RControl& control) {
    return dynamic_cast<RTexturedStyle::ControlCaptionInstance*>(control.StyleData.get());
}

RTexturedStyle::SpecialCaptionButtonTag* FindTag(const RCaptionButton& button) {
    return dynamic_cast<RTexturedStyle::SpecialCaptionButtonTag*>(button.StyleData.get());
}

/// The captioned control of a button on its caption panel.
RControl& CaptionOwner(RButton& button) {
    // Two steps up: the button's parent is the caption panel, and the panel's parent is the
    // control it was constructed with. This holds for buttons made by EnsureCaptionButton, which
    // puts them directly on the panel.
    return *button.GetParent()->GetParent();
}

/// A window that shows a background picture keeps its size, as its frame does.
bool CanMaximize(const RControl& control) {
    return control.IsTopWindow() && !control.IsCollapsed() && !control.BackgroundBitmap &&
           control.HasFlag(RControlFlag::ResizableX) && control.HasFlag(RControlFlag::ResizableY);
}

void OnHelpClick(RButton& button) {
    if (RHelpService* help = RHelpService::Find()) help->OnHelpButtonClick(CaptionOwner(button));
}

void OnHelpRightClick(RButton& button) {
    if (RHelpService* help = RHelpService::Find()) help->OnHelpButtonRightClick(CaptionOwner(button));
}

/// Passes the state that the click left in the button on to the caption button it was made for.
void OnCaptionButtonClick(RCaptionButton& captionButton, RButton& button) {
    captionButton.OnToggled(button.IsSwitched());
}

}  // namespace

RTexturedStyle::ControlCaptionInstance::ControlCaptionInstance(RControl& control) {
    Panel = new RPanel(&control, "CaptionPanel"_s, RPanel::Plain);
    Panel->SetFlag(RControlFlag::OverlayControl);
    Panel->ClearFlag(RControlFlag::EnableSaveState);
    // Presses that no button takes reach the control, so that the caption still moves the window; and the panel
    // survives when the control's content is rebuilt.
    Panel->SetFlag(RControlFlag::StaysEnabled);
    Panel->SetFlag(RControlFlag::CaptionPart);
    Panel->StoreMinimalSize({});
    // The handler keeps the panel pointer, not the instance, and looks up the parent when the
    // double click comes.
    Panel->OnDoubleClick.Connect(Panel, [panel = Panel] { panel->GetParent()->OnCaptionDoubleClick(); });
}

RTexturedStyle::SpecialCaptionButtonTag::~SpecialCaptionButtonTag() {
    // The tag owns the button although the button also sits on the caption panel. Resetting a
    // caption button's StyleData therefore removes its button; a tag whose button was not made yet
    // deletes null, which does nothing.
    delete Button;
}

void RTexturedStyle::UpdateTransparency(RControl& control) {
    RBaseStyle::UpdateTransparency(control);
    ControlCaptionInstance* instance = FindInstance(control);
    // A control that has lost its caption but still has an instance goes on, because
    // SyncCaptionButtons must hide the panel left from before.
    if (!GetCaptionDefinition(control.GetControlType(), control.GetCaptionType()) && !instance) return;
    if (!instance) {
        auto made = std::make_unique<ControlCaptionInstance>(control);
        instance = made.get();
        // Moving the unique_ptr leaves the object where it is, so the raw pointer taken above
        // stays valid.
        control.StyleData = std::move(made);
    }
    SyncCaptionButtons(*instance, control);
}

void RTexturedStyle::SyncCaptionButtons(ControlCaptionInstance& instance, RControl& control) {
    RPanel& panel = *instance.Panel;
    const CaptionDefinition* caption = GetCaptionDefinition(control.GetControlType(), control.GetCaptionType());
    // Also when the control's kind changed to one without captions.
    if (!caption) {
        // Buttons and layouts stay on the hidden panel, ready for the caption to come back.
        panel.SetVisible(false);
        return;
    }
    panel.StorePosition({caption->ContentLeftBorder, caption->ContentTopBorder});
    // The panel covers the caption strip less its content borders. A control 200 wide with left
    // and right borders of 4 and 6 gets a panel 190 wide at x = 4; an image height of 24 with
    // borders of 3 and 2 makes it 19 high.
    panel.StoreSize({control.GetWidth() - caption->ContentRightBorder - caption->ContentLeftBorder,
                     caption->CaptionImageHeight - caption->ContentBottomBorder - caption->ContentTopBorder});
    // EnsureCaptionButton adds a layout for each shown button in every pass; without this the
    // layouts of earlier passes would pile up and dock the same buttons again.
    panel.RemoveLayouts();
    instance.Count = 0;

    SyncStandardCaptionButtons(instance, control);
    SyncSpecialCaptionButtons(instance, control);
    panel.SetVisible(true);
}

void RTexturedStyle::SyncStandardCaptionButtons(ControlCaptionInstance& instance, RControl& control) {
    const RCaptionOptions options = control.GetCaptionButtons();
    const bool top = control.IsTopWindow();
    // The icons keep only a little room at their sides, so that the buttons fit the strip.
    const auto icon = [](RStdIcon which) {
        RShared<RContentData> content = RContentData::CreateFromIcon(which);
        // MakeUnique comes first so that the margins change this button's content and not one
        // shared with other users of the icon.
        content.MakeUnique().SetMargins(kIconMarginX, 0);
        return content;
    };
    const auto close = [](RButton& b) { CaptionOwner(b).RequestClose(); };
    const auto maximize = [](RButton& b) { CaptionOwner(b).ToggleMaximize(); };
    const auto minimize = [](RButton& b) { CaptionOwner(b).Minimize(); };
    const auto collapse = [](RButton& b) { CaptionOwner(b).ToggleCollapsed(); };

    // The same action serves the left and the right click here and for the next three buttons;
    // Help is the one that tells them apart.
    EnsureCaptionButton(instance, instance.Close, options.Has(RCaptionOption::Close) && top, "Close"_s,
                        icon(RStdIcon::Close), close, close, false, {});
    EnsureCaptionButton(instance, instance.Maximize, options.Has(RCaptionOption::Maximize) && CanMaximize(control),
                        "Maximize"_s, icon(RStdIcon::Maximize), maximize, maximize, false, {});
    // The pointer stays null as long as the button has not been wanted once. When it exists, its
    // switched state is set again in each pass, so it follows a window maximized by other means
    // than the button.
    if (instance.Maximize) {
        instance.Maximize->SetSwitchable(true);
        instance.Maximize->SetSwitched(control.IsMaximized());
    }
    EnsureCaptionButton(instance, instance.Minimize,
                        options.Has(RCaptionOption::Minimize) && top && control.CanMinimize(), "Minimize"_s,
                        icon(RStdIcon::Minimize), minimize, minimize, false, {});
    EnsureCaptionButton(instance, instance.Collapse, control.HasFlag(RControlFlag::Collapsable), "Collapse"_s,
                        icon(RStdIcon::Collapse), collapse, collapse, false, {});
    EnsureCaptionButton(instance, instance.Help,
                        options.Has(RCaptionOption::Help) && !control.HasFlag(RControlFlag::UseParentHelp), "Help"_s,
                        icon(RStdIcon::Help), OnHelpClick, OnHelpRightClick, false, {});
}

void RTexturedStyle::SyncSpecialCaptionButtons(ControlCaptionInstance& instance, RControl& control) {
    const auto& buttons = control.GetSpecialCaptionButtons();
    // The condition tests before it decrements: three buttons are visited as 2, 1, 0, and an empty
    // list is not entered. Since each button docks left of the one before, going backwards leaves
    // them in list order from left to right.
    for (size_t i = buttons.size(); i-- > 0;) {
        RCaptionButton& captionButton = *buttons[i];
        SpecialCaptionButtonTag* tag = FindTag(captionButton);
        if (!tag) {
            auto made = std::make_unique<SpecialCaptionButtonTag>();
            tag = made.get();
            captionButton.StyleData = std::move(made);
        }
        // The capture refers to the caption button itself, not to the loop's local name, so it
        // still holds after the iteration. The handler is connected just once, when the button is
        // made.
        const auto click = [&captionButton](RButton& b) { OnCaptionButtonClick(captionButton, b); };
        // A separator needs something to separate from: if no button was docked earlier in this
        // pass, Count is 0 and the gap is dropped.
        EnsureCaptionButton(instance, tag->Button, true, RFormat("Button{0}", static_cast<int32_t>(i)),
                            captionButton.Content, click, click, captionButton.Separated && instance.Count > 0,
                            captionButton.MinimalClientSize);
        RButton& button = *tag->Button;
        button.SetHelp(captionButton.GetHelp());
        // Must follow EnsureCaptionButton, which makes a reused button visible regardless of this
        // setting.
        button.SetVisible(captionButton.Visible);
        button.SetEnabled(captionButton.Enabled);
        button.SetSwitchable(captionButton.Switchable);
        if (captionButton.Switchable) {
            button.SetSwitchOffByClick(captionButton.Unswitchable);
            button.SetSwitchedContent(captionButton.SwitchedContent);
            button.AttachSwitchedValue(captionButton.State.IsBound() ? captionButton.State : RValueStorage<bool>());
        }
    }
}

// Works on the owner's pointer through the reference, filling it at the first pass that shows the
// button. Later passes renew content and visibility; id, click handlers and minimal client size
// are taken at creation alone.
void RTexturedStyle::EnsureCaptionButton(ControlCaptionInstance& instance, RButton*& button, bool show,
                                         const RString& id, RShared<RContentData> content,
                                         const std::function<void(RButton&)>& onClick,
                                         const std::function<void(RButton&)>& onRightClick, bool separator,
                                         RSize minimalClientSize) {
    RPanel& panel = *instance.Panel;
    if (!show) {
        // The button is kept for later but gets no layout and is not counted, so it takes no room
        // in the bar.
        if (button) button->SetVisible(false);
        return;
    }
    // Added before the button's own layout, so the gap falls between this button and those already
    // docked.
    if (separator) panel.AddLayout<RLayoutOccupyBorder>(0, 0, kSeparatorWidth, 0);
    if (!button) {
        button = new RButton(&panel, id, std::move(content));
        RButton& made = *button;
        {
            const auto lock = made.LockExclusive();
            made.SetControlType(RControlType::CaptionButton);
            made.Repaint();
        }
        made.MinimalClientSize = minimalClientSize;
        made.ComputeMinimalSize();
        made.Placement.Ratio.X = 0;
        made.ClearFlag(RControlFlag::TabStop);
        made.ClearFlag(RControlFlag::HelpSection);
        // onClick is captured by copy: the parameter may refer to a temporary std::function that
        // ends with the call.
        made.OnClick.Connect(&made, [&made, onClick] { onClick(made); });
        made.OnRightClick.Connect(&made, [&made, onRightClick] { onRightClick(made); });
    } else {
        button->SetContent(std::move(content));
        button->SetVisible(true);
    }
    panel.AddLayout<RLayoutRight>().AddControl(*button);
    ++instance.Count;
}

void RTexturedStyle::ReleaseControl(RControl& control) {
    ControlCaptionInstance* instance = FindInstance(control);
    if (!instance) return;
    const auto& buttons = control.GetSpecialCaptionButtons();
    for (size_t i = buttons.size(); i-- > 0;) {
        // Deletes the button through its tag while the panel still exists. StyleData that holds
        // something else is left alone.
        if (FindTag(*buttons[i])) buttons[i]->StyleData.reset();
    }
    // The panel pointer lives in the instance, so the panel goes before the StyleData that owns
    // the instance; after the reset the local pointer is dangling.
    delete instance->Panel;
    control.StyleData.reset();
}

int32_t RTexturedStyle::GetCaptionBarWidth(const RControl& control) const {
    const CaptionDefinition* caption = GetCaptionDefinition(control.GetControlType(), control.GetCaptionType());
    const ControlCaptionInstance* instance = FindInstance(control);
    // Zero means that the caption asks for no width; GetClientSizeOffsets then keeps its base
    // value.
    if (!caption || !instance || control.IsTopWindow()) return 0;
    // The buttons take what their layouts dock, spacing and separators included; the text has the rest.
    RLayoutSizes docked;
    for (const auto& layout : instance->Panel->GetLayouts()) layout->ComputeMinimalSizes(docked);
    // With borders of 4 and 6, docked buttons of 60 and a text 80 wide, the result is 150.
    int32_t width = caption->ContentLeftBorder + caption->ContentRightBorder + docked.Docked.Width;
    // A caption content is measured only with a drawer; its width is left to the control's own size.
    if (!control.HasCaptionContent()) width += GetStyleFont(caption->CaptionFont).GetTextWidth(control.GetText());
    return width;
}

RControl* RTexturedStyle::GetCaptionButtonControl(const RControl& /*control*/, const RCaptionButton& button) const {
    const SpecialCaptionButtonTag* tag = FindTag(button);
    // Null until the first sync has given this caption button its tag.
    return tag ? tag->Button : nullptr;
}
