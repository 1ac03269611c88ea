#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/char_filter.h"
#include "core/flags.h"
#include "core/weak_ptr.h"
#include "graphics/alpha_mask.h"
#include "gui_core/control.h"
#include "gui_core/window.h"

class RButton;
class RException;
class RFont;
class RKeyboardControl;
class RMenu;
class RScrollBar;

/// A text entry field, single-line or multi-line, that draws everything itself: the text, a selection, a blinking caret
/// and, for the multi-line form, scroll bars that come and go as needed. It copies to and pastes from the clipboard,
/// may limit the length and the characters of what is typed, may mask what it shows, and may offer a small "Key"
/// button that opens the on-screen keyboard for it.
///
/// Typing and pasting post `OnNotify`; setting the text from code does not. Enter in a single-line field posts
/// `OnEnter`, when someone listens.
class REdit : public RControl {
public:
    /// The field's switches.
    enum class Option : uint8_t {
        WrapLines = 1,          ///< (on) "wraplines": a multi-line text breaks at the field's width.
        ReadOnly = 2,           ///< "readonly": shows, selects and copies, but takes no typing.
        MultiLine = 4,          ///< "multiline"
        CenterText = 8,         ///< "centertext": the mouse then leaves the caret where it is.
        ClipboardAllowed = 16,  ///< (on)
    };
    using Options = RFlags<Option>;
    friend R_FLAG_OPERATORS(Option)

        /// One display line of the multi-line form: the characters from `Start` that it shows.
        struct Line {
        int32_t Start = 0;
        int32_t Length = 0;
        bool operator==(const Line&) const = default;
    };

    /// The characters from `Start` up to, not including, `End`; never empty.
    struct Range {
        int32_t Start = 0;
        int32_t End = 0;
    };

    REdit(RControl* parent, const RString& id = {}, const RString& text = {}, bool keyButton = false);
    ~REdit() override;

    REvent<ROnNotifyParams> OnEnter;

    // Text, caret and selection

    RString GetText() const;
    /// The text as shown: masked by the show character in a single-line field.
    RString GetDisplayText() const;
    /// Takes no text that equals the present one apart from case and accents: callers rely on that to keep what the
    /// user typed. Notifies nobody. The maximum length does not apply.
    void SetText(const RString& text);
    /// Cuts a longer text; typing and pasting never go beyond it.
    void SetMaxLength(int32_t length);
    const RCharFilter::Interface& GetCharFilter() const { return *Filter; }
    void SetCharFilter(const RCharFilter::Interface& filter);
    /// Every character of a single-line field is shown as this one; 0 shows the text. A masked field neither copies
    /// nor saves its text.
    char16_t GetShowCharacter() const { return ShowCharacter; }
    void SetShowCharacter(char16_t character);
    /// Shown in italics while the field is empty and not focused.
    void SetHintText(const RString& hint);
    const RString& GetHintText() const { return HintText; }
    /// The number of text lines that the field asks room for.
    void SetRows(int32_t rows);

    Options GetOptions() const { return Flags; }
    bool HasOption(Option option) const { return Flags.Has(option); }
    void SetOption(Option option, bool on);
    bool IsMultiLine() const { return HasOption(Option::MultiLine); }
    bool IsEditable() const { return !HasOption(Option::ReadOnly); }

    int32_t GetCursorPos() const { return Cursor; }
    /// Kept within the text.
    void SetCursorPos(int32_t position);
    /// The fixed end; always within the text.
    int32_t GetSelectionAnchor() const { return Anchor; }
    /// The moving end, or -1 when nothing is selected.
    int32_t GetSelectionEnd() const { return End; }
    /// Empty when nothing is selected, also when both ends meet.
    std::optional<Range> GetSelection() const;
    /// The anchor is kept within the text, the end too unless it is -1.
    void SetSelection(int32_t anchor, int32_t end);
    /// Nothing selected, and the anchor at the caret.
    void ResetSelection();
    /// The moving end goes to the caret.
    void ExtendSelection();
    void SelectAll();

    /// Types one character over the selection, and notifies. Neither the maximum length nor the filter is asked.
    void InsertChar(char16_t character);
    /// Returns whether anything was removed. Notifies nobody.
    bool DeleteSelection();

    // Clipboard. Its errors are shown to the user.

    /// Returns whether the selection is now on the clipboard.
    bool Copy();
    void Paste();
    /// Copies where the field allows that, then deletes the selection; keeps it if the copy failed.
    void Cut();
    /// Empties the field, and notifies.
    void Clear();

    /// Takes over the text exactly, the caret, the selection and the settings of `source`, but not its read-only
    /// switch.
    void CopyFrom(const REdit& source);

    // Lines and view (edit_lines.cpp)

    /// Empty for a single-line field, and before the multi-line field has a width.
    const std::vector<Line>& GetLines() const { return Lines; }
    int32_t GetFirstLine() const { return FirstLine; }
    int32_t GetVisibleLines() const { return VisibleLines; }
    /// Single-line: the first character shown. Multi-line: the horizontal offset in pixels.
    int32_t GetScrollX() const { return ScrollX; }
    void SetScrollX(int32_t scroll);
    /// The line that holds the caret, or -1 without lines.
    int32_t GetCursorLine() const;
    void RecomputeLines();
    void UpdateScrollBars();
    void EnsureCaretVisible();
    /// The index at which a click at `point` (in the field's coordinates) puts the caret.
    int32_t PositionFromPoint(RPoint point) const;
    /// Where the text is laid out, for the client rectangle.
    virtual RRect GetTextArea(const RRect& client) const { return client; }
    const RFont& GetTextFont() const;
    bool IsCaretShown() const { return CaretShown; }
    void StartCaret();
    void StopCaret();

    RScrollBar& GetVerticalScrollBar() const { return *VerticalBar; }
    RScrollBar& GetHorizontalScrollBar() const { return *HorizontalBar; }
    /// Null without one.
    RButton* GetKeyButton() const { return KeyButton; }

    /// The window of the on-screen keyboard that the key button opened last, or null.
    RKeyboardControl* GetKeyboardWindow() const { return KeyboardWindow.get(); }
    /// Opens the on-screen keyboard in a window of its own, with a copy of this field that comes back when it closes.
    void ShowKeyboard();

    /// The commands of the context menu, as its items' values.
    enum class MenuCommand : int64_t { Copy, Paste, Cut, Clear };
    /// Opens the menu of clipboard commands at the mouse pointer; a right click does this.
    void ShowContextMenu();
    /// The context menu that the last right click opened, or null.
    RMenu* GetContextMenu() const { return ContextMenu.get(); }

    // RControl
    void ReadDefinition(const RXmlItem& item) override;
    RSize ComputeContentSize() override;
    RExpandFlags GetExpandFlags() const override;
    void UpdateClientArea() override;
    void DrawContent(RDrawer& drawer) override;
    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;
    void OnIdle() override;
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;

private:
    friend class RKeyboardControl;

    static constexpr int32_t kCaretBlink = 200;

    /// Stores a text as it is, and brings caret, selection and lines in line with it.
    void TakeText(const RString& text);
    /// Moves the caret as a key does: with Shift the selection follows it.
    void MoveCaret(int32_t position, bool extend);
    /// The index of line `line` nearest to the caret's pixel position in its own line.
    int32_t PositionInLine(int32_t line) const;
    void OnScrollBarChange();
    void TakeKeyboardText();
    void ShowClipboardError(const RException& error);
    /// After a key that removed text, or tried to.
    void FinishDeletion();

    // Input (edit_input.cpp)
    bool ProcessMouse(const RSystemEvent& event);
    bool ProcessKeyDown(const RSystemEvent& event);
    /// Backspace and Delete: the selection, else the character before or after the caret.
    bool DeleteByKey(bool backward);
    /// The Up, Down and page keys, in a text of several lines.
    bool MoveCaretByLines(const RSystemEvent& event);
    /// Home, End, Left and Right.
    void MoveCaretInLine(const RSystemEvent& event);
    /// Ctrl+A, C and V, and the letters and digits whose characters follow.
    bool ProcessShortcut(const RSystemEvent& event);
    bool ProcessKeyUp(const RSystemEvent& event);
    void SelectWord(int32_t position);
    /// Runs the command that the closed context menu chose.
    void OnContextMenu();

    // Lines and drawing (edit_lines.cpp)
    void SplitWithoutWrap(const RFont& font);
    void SplitWrapped(const RFont& font, int32_t width);
    void DrawSingleLine(RDrawer& drawer, const RFont& font, const RString& text, const RRect& area);
    void DrawMultiLine(RDrawer& drawer, const RFont& font, const RString& text, const RRect& area);

    std::vector<Line> Lines;
    int32_t Cursor = 0;
    int32_t ScrollX = 0;
    int32_t FirstLine = 0;
    int32_t VisibleLines = 1;
    int32_t LongestLine = 0;
    bool CaretShown = false;
    RString Text;
    int32_t Anchor = 0;
    int32_t End = -1;
    RScrollBar* VerticalBar = nullptr;
    RScrollBar* HorizontalBar = nullptr;
    int32_t MaxLength = INT32_MAX;
    const RCharFilter::Interface* Filter = &RCharFilter::AllFilter;
    char16_t ShowCharacter = 0;
    RString HintText;
    int32_t Rows = 1;
    Options Flags{Option::WrapLines, Option::ClipboardAllowed};
    RAlphaMask KeySymbol;
    RButton* KeyButton = nullptr;
    RWindowPtr<RMenu> ContextMenu;
    RWindowPtr<RKeyboardControl> KeyboardWindow;
    RWeakPtr<REdit> KeyboardEdit;
};

/// The multi-line form of `REdit`, as the "multilineedit" definitions make it.
class RMultiLineEdit : public REdit {
public:
    RMultiLineEdit(RControl* parent, const RString& id = {}, const RString& text = {}, bool keyButton = false);
};
