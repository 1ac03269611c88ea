#include "gui_controls/controls/edit.h"

#include <algorithm>

#include "core/exception.h"
#include "core/translation.h"
#include "graphics/builtin_masks.h"
#include "graphics/font.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/keyboard_control.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/gui_services.h"
#include "gui_core/layout_side.h"
#include "gui_core/style.h"
#include "gui_core/xml_attributes.h"
#include "io/clipboard.h"
#include "io/xml_item.h"

namespace {

/// What typing and pasting may still add: none once the text has reached the maximum.
int32_t RoomLeft(int32_t maxLength, int32_t length) {
    return std::max(maxLength - length, 0);
}

}  // namespace

REdit::REdit(RControl* parent, const RString& id, const RString& text, bool keyButton)
    : RControl(parent, id), Text(text) {
    SetControlType(RControlType::Edit);
    VerticalBar = &AddLayout<RLayoutRight>().Add<RScrollBar>("VScrollBar", RDirection::Vertical, 0, 100, 0, 10, 1);
    HorizontalBar = &AddLayout<RLayoutBottom>().Add<RScrollBar>("HScrollBar", RDirection::Horizontal, 0, 100, 0, 10, 1);
    for (RScrollBar* bar : {VerticalBar, HorizontalBar}) {
        bar->OnNotify.Connect(this, &REdit::OnScrollBarChange);
        bar->SetVisible(false);
    }
    SetFlag(RControlFlag::Pressable);
    Placement.Ratio.Y = 0;
    InitSizeFromStyle();
    if (!keyButton) return;
    const std::span<const uint8_t> symbol = GetBuiltinMaskFile(RBuiltinMask::Key);
    KeySymbol.LoadFromMemory(symbol.data(), symbol.size());
    KeyButton =
        &AddLayout<RLayoutRight>().Add<RButton>("Key", RContentData::CreateFromMask(KeySymbol, RStdColor::Shape));
    KeyButton->SetControlType(RControlType::NoBackground);
    KeyButton->ClearFlag(RControlFlag::TabStop);
    // Beside the first line, also in a field of many.
    KeyButton->Placement.Ratio.Y = 0;
    KeyButton->OnClick.Connect(this, &REdit::ShowKeyboard);
}

REdit::~REdit() {
    // Closing the keyboard window or the menu must not reach a field that is going.
    if (KeyboardWindow) KeyboardWindow->OnClose.RemoveHandlersOf(this);
    if (ContextMenu) ContextMenu->OnClose.RemoveHandlersOf(this);
}

RMultiLineEdit::RMultiLineEdit(RControl* parent, const RString& id, const RString& text, bool keyButton)
    : REdit(parent, id, text, keyButton) {
    SetOption(Option::MultiLine, true);
    Placement.Ratio.Y = 100;
}

// Text

RString REdit::GetText() const {
    const auto lock = LockShared();
    return Text;
}

RString REdit::GetDisplayText() const {
    const auto lock = LockShared();
    if (IsMultiLine() || ShowCharacter == 0) return Text;
    RString masked;
    masked.Reserve(Text.GetLength() + 1);
    for (int32_t i = 0; i < Text.GetLength(); ++i) masked.Append(ShowCharacter);
    return masked;
}

void REdit::SetText(const RString& text) {
    const auto lock = LockExclusive();
    if (RString::CompareNoCase(text, Text) == 0) return;
    TakeText(text);
}

void REdit::TakeText(const RString& text) {
    const auto lock = LockExclusive();
    Text = text;
    SetCursorPos(Cursor);
    RecomputeLines();
    ResetSelection();
    Invalidate();
}

void REdit::SetMaxLength(int32_t length) {
    const auto lock = LockExclusive();
    if (length == MaxLength) return;
    MaxLength = length;
    if (length < 0 || Text.GetLength() <= length) return;
    Text = Text.Left(length);
    SetCursorPos(Cursor);
    SetSelection(Anchor, End);
    RecomputeLines();
    Invalidate();
}

void REdit::SetCharFilter(const RCharFilter::Interface& filter) {
    const auto lock = LockExclusive();
    if (Filter == &filter) return;
    Filter = &filter;
    Repaint();
}

void REdit::SetShowCharacter(char16_t character) {
    const auto lock = LockExclusive();
    if (std::exchange(ShowCharacter, character) != character) Invalidate();
}

void REdit::SetHintText(const RString& hint) {
    const auto lock = LockExclusive();
    HintText = hint;
    Invalidate();
}

void REdit::SetRows(int32_t rows) {
    const auto lock = LockExclusive();
    if (std::exchange(Rows, rows) != rows) Repaint();
}

void REdit::SetOption(Option option, bool on) {
    const auto lock = LockExclusive();
    const bool changed = Flags.Has(option) != on;
    Flags.Set(option, on);
    switch (option) {
        case Option::WrapLines:
        case Option::MultiLine:
            if (changed) {
                RecomputeLines();
                Invalidate();
            }
            // A field that became single-line hides its bars even before it has a width.
            if (option == Option::MultiLine) UpdateScrollBars();
            break;
        case Option::ReadOnly:
            if (KeyButton) KeyButton->SetVisible(!on);
            break;
        case Option::CenterText:
            if (changed) Invalidate();
            break;
        case Option::ClipboardAllowed: break;
    }
}

// Caret and selection

void REdit::SetCursorPos(int32_t position) {
    const auto lock = LockExclusive();
    position = std::clamp(position, 0, Text.GetLength());
    if (std::exchange(Cursor, position) != position) Invalidate();
}

std::optional<REdit::Range> REdit::GetSelection() const {
    const auto lock = LockShared();
    if (End < 0) return std::nullopt;
    const int32_t anchor = std::clamp(Anchor, 0, Text.GetLength());
    const int32_t end = std::clamp(End, 0, Text.GetLength());
    if (anchor == end) return std::nullopt;
    return Range{std::min(anchor, end), std::max(anchor, end)};
}

void REdit::SetSelection(int32_t anchor, int32_t end) {
    const auto lock = LockExclusive();
    anchor = std::clamp(anchor, 0, Text.GetLength());
    end = end < 0 ? -1 : std::min(end, Text.GetLength());
    if (anchor == Anchor && end == End) return;
    Anchor = anchor;
    End = end;
    Invalidate();
}

void REdit::ResetSelection() {
    const auto lock = LockExclusive();
    if (std::exchange(End, -1) != -1) Invalidate();
    Anchor = Cursor;
}

void REdit::ExtendSelection() {
    const auto lock = LockExclusive();
    if (std::exchange(End, Cursor) != Cursor) Invalidate();
}

void REdit::SelectAll() {
    const auto lock = LockExclusive();
    Anchor = 0;
    SetCursorPos(Text.GetLength());
    ExtendSelection();
    Invalidate();
}

void REdit::InsertChar(char16_t character) {
    const auto lock = LockExclusive();
    DeleteSelection();
    const int32_t position = std::min(Cursor, Text.GetLength());
    Text.Insert(position, RString(character));
    Cursor = position + 1;
    Anchor = Cursor;
    RecomputeLines();
    EnsureCaretVisible();
    Invalidate();
    PostNotify();
}

bool REdit::DeleteSelection() {
    const auto lock = LockExclusive();
    if (End < 0) return false;
    const std::optional<Range> selection = GetSelection();
    if (selection) {
        Text.Delete(selection->Start, selection->End - selection->Start);
        SetCursorPos(selection->Start);
    }
    ResetSelection();
    RecomputeLines();
    return selection.has_value();
}

// Clipboard

void REdit::ShowClipboardError(const RException& error) {
    if (RMessageService* boxes = RMessageService::Find()) {
        boxes->Error(RContentData::CreateFromText(error.Message), this, {});
    }
}

bool REdit::Copy() {
    RString selected;
    {
        const auto lock = LockShared();
        const std::optional<Range> selection = GetSelection();
        if (!selection || ShowCharacter != 0) return false;
        selected = Text.Mid(selection->Start, selection->End - selection->Start);
    }
    // The message box runs a loop of its own, so the window's lock is not held while it shows.
    try {
        RClipboard::SetText(selected);
        return true;
    } catch (const RException& error) {
        ShowClipboardError(error);
        return false;
    }
}

void REdit::Paste() {
    RString pasted;
    try {
        pasted = RClipboard::GetText();
    } catch (const RException& error) {
        ShowClipboardError(error);
        return;
    }
    const auto lock = LockExclusive();
    const bool removed = DeleteSelection();
    if (Text.GetLength() >= MaxLength) {
        // The owner must still hear that the selection went.
        if (removed) PostNotify();
        return;
    }
    RString accepted;
    for (char16_t character : pasted) {
        if (!IsMultiLine() && character <= u' ') character = u' ';
        if (Filter->IsAllowed(character)) accepted.Append(character);
    }
    accepted = accepted.Left(RoomLeft(MaxLength, Text.GetLength()));
    const int32_t position = std::min(Cursor, Text.GetLength());
    Text.Insert(position, accepted);
    SetCursorPos(position + accepted.GetLength());
    Anchor = Cursor;
    RecomputeLines();
    EnsureCaretVisible();
    Invalidate();
    PostNotify();
}

void REdit::Cut() {
    if (!IsEditable() || !GetSelection()) return;
    // Nothing can be undone, so the text goes only where it can be had back.
    const bool copyAllowed = HasOption(Option::ClipboardAllowed) && ShowCharacter == 0;
    if (copyAllowed && !Copy()) return;
    const auto lock = LockExclusive();
    DeleteSelection();
    Invalidate();
    PostNotify();
}

void REdit::Clear() {
    const auto lock = LockExclusive();
    SetText({});
    Invalidate();
    PostNotify();
}

// The on-screen keyboard

void REdit::CopyFrom(const REdit& source) {
    const auto lock = LockExclusive();
    TakeText(source.GetText());
    SetFont(source.GetFont());
    Invalidate();
    SetCursorPos(source.Cursor);
    SetSelection(source.Anchor, source.End);
    MaxLength = source.MaxLength;
    Filter = source.Filter;
    ShowCharacter = source.ShowCharacter;
    HintText = source.HintText;
    Rows = source.Rows;
    for (const Option option : {Option::MultiLine, Option::WrapLines, Option::CenterText, Option::ClipboardAllowed}) {
        SetOption(option, source.HasOption(option));
    }
    MinimalClientSize.Width = source.MinimalClientSize.Width;
}

void REdit::ShowKeyboard() {
    RKeyboardControl::ShowWindow(*this);
}

void REdit::TakeKeyboardText() {
    const REdit* keyboardEdit = KeyboardEdit.Get();
    if (!keyboardEdit) return;
    CopyFrom(*keyboardEdit);
    PostNotify();
}

// Measuring

RSize REdit::ComputeContentSize() {
    return {0, Rows * GetTextFont().GetLineHeight()};
}

RExpandFlags REdit::GetExpandFlags() const {
    return IsMultiLine() ? RExpand::Both : RExpand::Horizontal;
}

RCursorChoice REdit::GetCursor(RPoint /*point*/) {
    return RStdCursor::IBeam;
}

const RFont& REdit::GetTextFont() const {
    return *GetStyle().GetFont(GetFont(), this, GetDrawState());
}

// Definition and state

void REdit::ReadDefinition(const RXmlItem& item) {
    RControl::ReadDefinition(item);
    const auto lock = LockExclusive();
    static constexpr std::pair<const char*, Option> kSwitches[] = {{"wraplines", Option::WrapLines},
                                                                   {"readonly", Option::ReadOnly},
                                                                   {"multiline", Option::MultiLine},
                                                                   {"centertext", Option::CenterText}};
    for (const auto& [name, option] : kSwitches) {
        if (bool on = false; ReadSwitchAttribute(item, name, on)) SetOption(option, on);
    }
    if (int32_t length = 0; ReadIntegerAttribute(item, "maxlength", length)) SetMaxLength(length);
    if (const RString* text = item.FindAttribute("text")) SetText(*text);
    if (int32_t cursor = 0; ReadIntegerAttribute(item, "cursorpos", cursor)) SetCursorPos(cursor);
    if (const RString* shown = item.FindAttribute("showchar"); shown && !shown->IsEmpty()) {
        SetShowCharacter((*shown)[0]);
    }
    int32_t anchor = Anchor;
    int32_t end = End;
    ReadIntegerAttribute(item, "selectionstart", anchor);
    ReadIntegerAttribute(item, "selectionend", end);
    SetSelection(anchor, end);
    if (const RString* filter = item.FindAttribute("filter")) {
        if (RString::CompareNoCase(*filter, "int") == 0) {
            SetCharFilter(RCharFilter::IntegerFilter);
        } else if (RString::CompareNoCase(*filter, "float") == 0) {
            SetCharFilter(RCharFilter::FloatFilter);
        } else {
            SetCharFilter(RCharFilter::AllFilter);
        }
    }
}

bool REdit::SaveState(RXmlItem& item) {
    const auto lock = LockExclusive();
    const bool saved = RControl::SaveState(item);
    // A masked field holds a password or the like, which has no place in a file.
    if (ShowCharacter != 0) return saved;
    item.SetAttribute("text", Text);
    return true;
}

void REdit::LoadState(const RXmlItem& item) {
    {
        const auto lock = LockExclusive();
        RControl::LoadState(item);
        Text = item.GetAttribute("text", Text);
        SetCursorPos(Cursor);
        SetSelection(Anchor, End);
        RecomputeLines();
        Invalidate();
    }
    OnStateLoaded.Execute(ROnNotifyParams(this));
}

void REdit::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    if (const RString help = GetHelp(); !help.IsEmpty()) item.SetAttribute("info", help);
    item.SetAttribute("controlname", RTranslate("Edit"));
    item.SetAttribute("control", RTranslate("Edit control provides standard way to specify any kind of text string. It "
                                            "can have limited length or limited set of allowed characters. "));
    for (const char* line : {
             "<control>Shift+arrows/home/end</control> modifies selection.",
             "<control>Ctrl+C</control> copies selected text to clipboard.",
             "<control>Ctrl+V</control> pastes text from clipboard replacing selected text or inserting it into "
             "current cursor position.",
             "<control>Ctrl+A</control> selects the whole text.",
             "<control>Ctrl+Tab</control> inserts a tabulator character. This combination is provided because tab key "
             "alone moves keyboard focus to the next control.",
         }) {
        item.AddSubItem("controlitem").SetText(RTranslate(line));
    }
}
