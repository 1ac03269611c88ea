#include <algorithm>

#include "core/characters.h"
#include "core/translation.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/lists/menu.h"

namespace {

/// Letters and digits, and accented letters, whose base letter counts.
bool IsWordCharacter(char16_t character) {
    if (character >= 192) character = RFoldAccent(character);
    return RIsDigit(character) || (character < 128 && RIsLetter(character));
}

bool IsLetterOrDigitKey(RKey key) {
    const auto code = static_cast<int32_t>(key);
    return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
}

}  // namespace

bool REdit::ProcessEvent(const RSystemEvent& event) {
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown:
        case RSystemEvent::RightButtonDown:
        case RSystemEvent::RightButtonUp:
        case RSystemEvent::LeftDoubleClick:
        case RSystemEvent::MouseMove:
        case RSystemEvent::MouseWheel:
            if (ProcessMouse(event)) return true;
            break;
        case RSystemEvent::KeyDown:
            if (ProcessKeyDown(event)) return true;
            break;
        case RSystemEvent::KeyUp:
            if (ProcessKeyUp(event)) return true;
            break;
        case RSystemEvent::Character: {
            const auto lock = LockShared();
            // A full field refuses a character even where it would replace a selection.
            const char16_t character = event.CodeUnit;
            if (IsEditable() && Text.GetLength() < MaxLength && character >= u' ' && Filter->IsAllowed(character)) {
                InsertChar(character);
            }
            return true;
        }
        case RSystemEvent::GotFocus: StartCaret(); break;
        case RSystemEvent::LostFocus: StopCaret(); break;
        default: break;
    }
    return RControl::ProcessEvent(event);
}

// The mouse

bool REdit::ProcessMouse(const RSystemEvent& event) {
    const RPoint point = FromWindow(event.Position);
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown: {
            const auto lock = LockExclusive();
            SetCursorPos(PositionFromPoint(point));
            if (event.Modifiers.Has(RModifier::Shift)) {
                ExtendSelection();
            } else {
                ResetSelection();
            }
            EnsureCaretVisible();
            return true;
        }
        case RSystemEvent::RightButtonDown: return true;
        case RSystemEvent::RightButtonUp: ShowContextMenu(); return true;
        case RSystemEvent::LeftDoubleClick: {
            const auto lock = LockExclusive();
            SetCursorPos(PositionFromPoint(point));
            SelectWord(Cursor);
            EnsureCaretVisible();
            Invalidate();
            return true;
        }
        case RSystemEvent::MouseMove: {
            if (!IsButtonDown(RModifier::LeftButton)) return false;
            const auto lock = LockExclusive();
            SetCursorPos(PositionFromPoint(point));
            ExtendSelection();
            EnsureCaretVisible();
            return true;
        }
        case RSystemEvent::MouseWheel: return IsMultiLine() && VerticalBar->ProcessEvent(event);
        default: return false;
    }
}

void REdit::SelectWord(int32_t position) {
    int32_t start = position;
    int32_t end = position;
    while (start > 0 && IsWordCharacter(Text[start - 1])) --start;
    while (end < Text.GetLength() && IsWordCharacter(Text[end])) ++end;
    SetSelection(start, end);
}

// Keys

void REdit::MoveCaret(int32_t position, bool extend) {
    SetCursorPos(position);
    if (extend) {
        ExtendSelection();
    } else {
        ResetSelection();
    }
    EnsureCaretVisible();
}

void REdit::FinishDeletion() {
    ResetSelection();
    RecomputeLines();
    EnsureCaretVisible();
    Invalidate();
    PostNotify();
}

bool REdit::ProcessKeyDown(const RSystemEvent& event) {
    const auto lock = LockShared();
    switch (event.Key) {
        case RKey::Backspace:
        case RKey::Delete: return DeleteByKey(event.Key == RKey::Backspace);
        case RKey::Tab:
            if (!IsEditable() || !event.Modifiers.Has(RModifier::Ctrl)) return false;
            InsertChar(u'\t');
            return true;
        case RKey::Enter:
            if (!IsEditable()) return false;
            if (IsMultiLine()) {
                InsertChar(u'\n');
                return true;
            }
            // Without a listener the window gets the key, so that its default button can take it.
            return OnEnter.Post({this});
        case RKey::Space: return IsEditable();
        case RKey::PageUp:
        case RKey::PageDown:
        case RKey::Up:
        case RKey::Down: return MoveCaretByLines(event);
        case RKey::End:
        case RKey::Home:
        case RKey::Left:
        case RKey::Right: MoveCaretInLine(event); return true;
        default: return ProcessShortcut(event);
    }
}

bool REdit::DeleteByKey(bool backward) {
    if (!IsEditable()) return false;
    if (GetSelection()) {
        DeleteSelection();
    } else if (backward ? Cursor > 0 : Cursor < Text.GetLength()) {
        const auto change = LockExclusive();
        if (backward) SetCursorPos(Cursor - 1);
        Text.Delete(Cursor, 1);
    }
    FinishDeletion();
    return true;
}

bool REdit::MoveCaretByLines(const RSystemEvent& event) {
    if (!IsMultiLine()) return false;
    const int32_t line = GetCursorLine();
    if (line < 0) return true;
    const int32_t lastLine = static_cast<int32_t>(Lines.size()) - 1;
    const int32_t step = event.Key == RKey::PageUp || event.Key == RKey::PageDown ? VisibleLines : 1;
    const bool back = event.Key == RKey::PageUp || event.Key == RKey::Up;
    if (back ? line > 0 : line < lastLine) {
        const int32_t target = back ? std::max(line - step, 0) : std::min(line + step, lastLine);
        MoveCaret(PositionInLine(target), event.Modifiers.Has(RModifier::Shift));
    }
    return true;
}

void REdit::MoveCaretInLine(const RSystemEvent& event) {
    const bool shift = event.Modifiers.Has(RModifier::Shift);
    const int32_t line = IsMultiLine() ? GetCursorLine() : -1;
    const std::optional<Range> selection = GetSelection();
    switch (event.Key) {
        case RKey::End: MoveCaret(line >= 0 ? Lines[line].Start + Lines[line].Length : Text.GetLength(), shift); break;
        case RKey::Home: MoveCaret(line >= 0 ? Lines[line].Start : 0, shift); break;
        case RKey::Left: MoveCaret(selection && !shift ? selection->Start : Cursor - 1, shift); break;
        case RKey::Right: MoveCaret(selection && !shift ? selection->End : Cursor + 1, shift); break;
        default: break;
    }
}

bool REdit::ProcessShortcut(const RSystemEvent& event) {
    const bool ctrl = event.Modifiers.Has(RModifier::Ctrl);
    const bool clipboard = HasOption(Option::ClipboardAllowed);
    if (ctrl && event.Key == RKey{'A'}) {
        SelectAll();
        return true;
    }
    if (ctrl && event.Key == RKey{'C'} && clipboard) {
        Copy();
        return true;
    }
    if (ctrl && event.Key == RKey{'V'} && clipboard && IsEditable()) {
        Paste();
        return true;
    }
    // The character follows as an event of its own; Ctrl with any other letter does nothing here.
    return IsEditable() && IsLetterOrDigitKey(event.Key);
}

bool REdit::ProcessKeyUp(const RSystemEvent& event) {
    if (!IsEditable()) return false;
    const bool ctrl = event.Modifiers.Has(RModifier::Ctrl);
    switch (event.Key) {
        case RKey::Backspace:
        case RKey::Space:
        case RKey::End:
        case RKey::Home:
        case RKey::Left:
        case RKey::Right:
        case RKey::Delete: return true;
        case RKey::Enter: return IsMultiLine() || OnEnter.HasHandlers();
        case RKey::Up:
        case RKey::Down: return IsMultiLine();
        default: break;
    }
    const bool clipboardKey = event.Key == RKey{'A'} || event.Key == RKey{'C'} || event.Key == RKey{'V'};
    return (ctrl && clipboardKey) || IsLetterOrDigitKey(event.Key);
}

// The context menu

void REdit::ShowContextMenu() {
    auto menu = MakeWindow<RMenu>(this, RString());
    {
        const auto lock = LockShared();
        const bool selected = GetSelection().has_value();
        const bool clipboard = HasOption(Option::ClipboardAllowed);
        struct Entry {
            const char* Text;
            MenuCommand Command;
            RStdIcon Icon;
            bool Enabled;
        };
        const Entry entries[] = {
            {"Copy", MenuCommand::Copy, RStdIcon::ClipboardCopy, selected && clipboard && ShowCharacter == 0},
            {"Paste", MenuCommand::Paste, RStdIcon::ClipboardPaste, IsEditable() && clipboard},
            {"Cut", MenuCommand::Cut, RStdIcon::Delete, IsEditable() && selected},
            {"Clear", MenuCommand::Clear, RStdIcon::Cancel, IsEditable() && !Text.IsEmpty()},
        };
        for (const Entry& entry : entries) {
            auto item =
                std::make_unique<RMenuItem>(RTranslate(entry.Text), entry.Icon, static_cast<int64_t>(entry.Command));
            item->SetEnabled(entry.Enabled);
            menu->AddItem(std::move(item));
        }
    }
    if (ContextMenu) ContextMenu->OnClose.RemoveHandlersOf(this);
    ContextMenu = std::move(menu);
    ContextMenu->OnClose.Connect(this, &REdit::OnContextMenu);
    ContextMenu->ShowModeless(this);
}

void REdit::OnContextMenu() {
    if (!ContextMenu) return;
    switch (static_cast<MenuCommand>(ContextMenu->GetResult())) {
        case MenuCommand::Copy: Copy(); break;
        case MenuCommand::Paste: Paste(); break;
        case MenuCommand::Cut: Cut(); break;
        case MenuCommand::Clear: Clear(); break;
    }
}
