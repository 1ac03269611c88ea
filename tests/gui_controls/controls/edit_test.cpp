/*
 * Drives REdit and RMultiLineEdit through simulated keys, mouse, clipboard and time, then checks
 * text, caret, selection, lines, menu, notifications and pixels. Every test starts from the same
 * shown and activated single-line field; tests about lines place a second control beside it. Input
 * enters through System, and the tests call System.ProcessMessages before they read the
 * notification count, so that pending messages are included. The random script runs each step
 * twice, once on the control and once on a plain model, and compares the two after the step.
 */
#include "gui_controls/controls/edit.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string>

#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/gui_services.h"
#include "io/clipboard.h"
#include "io/xml_item.h"
#include "support/core/printers.h"
#include "support/io/fake_clipboard.h"

namespace {

using Range = std::optional<std::pair<int32_t, int32_t>>;

// Converts the edit's own range type into an optional pair, so that a test can compare it with a
// plain std::pair or with Model::Selection, which returns the same type. No selection gives an
// empty optional, not a pair of equal numbers.
Range SelectionOf(const REdit& edit) {
    const std::optional<REdit::Range> range = edit.GetSelection();
    if (!range) return std::nullopt;
    return std::pair{range->Start, range->End};
}

/// Keeps the error boxes that the edit asked for.
class RErrorRecorder : public RMessageService {
public:
    // The recorder is installed for its own lifetime. The destructor installs null, not an earlier
    // service, so two recorders must not overlap.
    RErrorRecorder() { Install(this); }
    ~RErrorRecorder() override { Install(nullptr); }

    void Information(const RShared<RContentData>&, RControl*, const RString&) override {}
    void Error(const RShared<RContentData>& message, RControl* parent, const RString& title) override {
        // Texts pile up, one for each box, while parent and title are overwritten and describe the
        // last box alone.
        Errors.push_back(message->GetText());
        Parent = parent;
        Title = title;
    }
    // Answers no at once, so that a question cannot hold up a test.
    bool Question(const RShared<RContentData>&, RControl*, bool, const RString&) override { return false; }

    std::vector<RString> Errors;
    RControl* Parent = nullptr;
    // The start value differs from an empty title, so a test can tell a box with the title "" from
    // no box at all.
    RString Title = "(none)";
};

class Edit : public RControlsTest {
protected:
    // The counter is connected before the field is shown, so it covers the whole life of the test.
    // Typed keys go to the active control: Field is activated here, and a test that types into
    // another control must activate that one first.
    Edit() {
        Field = &Place<REdit>(RRect{10, 10, 209, 29}, "Field");
        Notified = &Count(Field->OnNotify);
        Show();
        Field->Activate();
    }

    /// A shown multi-line field whose text area is `width` pixels wide, beside its scroll bar.
    RMultiLineEdit& MakeMultiLine(int32_t width, const RString& text = {}) {
        auto& edit = Place<RMultiLineEdit>(RRect{10, 40, 10 + width + 1, 139}, "Lines", text);
        Show();
        // Border and scroll bar take a share of the control that is only known after layout. So
        // the difference is measured and added: if 200 is asked for and the text area comes out at
        // 180, the control grows by 20. The check below confirms that the second layout hit the
        // width.
        const int32_t missing = width - edit.GetTextArea(edit.GetClientRect()).GetWidth();
        edit.SetSize({edit.GetWidth() + missing, edit.GetHeight()});
        System.ProcessMessages();
        EXPECT_EQ(edit.GetTextArea(edit.GetClientRect()).GetWidth(), width);
        return edit;
    }

    /// The width of one character: the test font has one for all.
    int32_t Advance() const { return Field->GetTextFont().GetAdvance(u'a'); }

    // Gives the window point in the middle of the character at the index: with an advance of 8,
    // index 3 lies 3 * 8 + 4 = 28 pixels right of the text area's left edge. An index equal to the
    // length gives a point just past the text. It holds for the first line of a text that is
    // neither scrolled nor centred.
    RPoint AtIndex(const REdit& edit, int32_t index) const {
        const RRect area = edit.GetTextArea(edit.GetClientRect());
        return edit.GetWindowPosition() + RPoint{area.Left + index * Advance() + Advance() / 2, area.Top + 3};
    }

    // Sends one character event after the other, so that filter and maximum are applied to each on
    // its own, unlike a paste.
    void Type(std::u16string_view text) {
        for (const char16_t character : text) System.TypeCharacter(character);
    }

    // The window holds the control. A test that deletes it through Window->DeleteChild must not
    // use this pointer afterwards.
    REdit* Field = nullptr;
    int32_t* Notified = nullptr;
    // Stands behind RClipboard during the test. Setting its Failure makes the clipboard calls
    // report that result until it is set back to Done.
    FakeClipboard Clipboard;
};

// Text, caret and selection

TEST_F(Edit, SetTextIgnoresChangesOfCaseAndAccentsAndNotifiesNobody) {
    Field->SetText("Resume");
    Field->SetCursorPos(4);
    Field->SetSelection(1, 3);
    // The new text differs from the old only in case and accents and so counts as equal: the old
    // spelling, the caret at 4 and the selection 1 to 3 all stay.
    Field->SetText(u"r\u00E9sum\u00C9"_s);
    EXPECT_EQ(Field->GetText(), "Resume");
    EXPECT_EQ(Field->GetCursorPos(), 4);
    EXPECT_EQ(SelectionOf(*Field), (std::pair{1, 3}));

    // One more letter makes a different text: it is taken over and the selection is dropped.
    Field->SetText("Resumes");
    EXPECT_EQ(Field->GetText(), "Resumes");
    EXPECT_FALSE(Field->GetSelection());
    // The caret cannot stand beyond the text, so two letters pull it back to 2.
    Field->SetText("ab");
    EXPECT_EQ(Field->GetCursorPos(), 2);
    // Pending messages are delivered first; otherwise a notification still waiting would be missed
    // and the zero would prove nothing.
    System.ProcessMessages();
    EXPECT_EQ(*Notified, 0);
}

TEST_F(Edit, SelectionEndsStayInsideTheTextAndEqualEndsSelectNothing) {
    Field->SetText("abcdef");
    Field->SetSelection(2, 5);
    EXPECT_EQ(SelectionOf(*Field), (std::pair{2, 5}));
    // Both ends are clamped to the text: -4 becomes 0, and 99 becomes the length 6.
    Field->SetSelection(-4, 99);
    EXPECT_EQ(Field->GetSelectionAnchor(), 0);
    EXPECT_EQ(Field->GetSelectionEnd(), 6);

    // A click at the end with a slight move leaves both ends at the length: nothing is selected, nothing is typed over.
    Field->SetCursorPos(6);
    Field->SetSelection(6, 6);
    EXPECT_FALSE(Field->GetSelection());
    Type(u"g");
    EXPECT_EQ(Field->GetText(), "abcdefg");
    EXPECT_FALSE(Field->GetSelection());
    EXPECT_FALSE(Field->Copy());

    // Of "abcdefg" the range 2 to 5 is "cde". Copying leaves the selection in place, so the
    // deletion that follows still finds it, and the caret ends where the selection began.
    Field->SetSelection(2, 5);
    EXPECT_TRUE(Field->Copy());
    EXPECT_EQ(RClipboard::GetText(), "cde");
    EXPECT_TRUE(Field->DeleteSelection());
    EXPECT_EQ(Field->GetText(), "abfg");
    EXPECT_EQ(Field->GetCursorPos(), 2);
    // An end of -1 marks that there is no selection; the model further down uses the same value.
    EXPECT_EQ(Field->GetSelectionEnd(), -1);
}

TEST_F(Edit, AShorterMaximumCutsTheTextAndBringsCaretAndSelectionAlong) {
    auto& edit = MakeMultiLine(200, "abc\ndef");
    edit.SetCursorPos(7);
    edit.SetSelection(5, 7);
    // Caret 7 and selection 5 to 7 both lie beyond the new length 3. They must be pulled in with
    // the text, and the lines split again, or they would point at characters that are gone.
    edit.SetMaxLength(3);
    EXPECT_EQ(edit.GetText(), "abc");
    EXPECT_EQ(edit.GetCursorPos(), 3);
    EXPECT_EQ(edit.GetSelectionAnchor(), 3);
    EXPECT_EQ(edit.GetLines(), (std::vector<REdit::Line>{{0, 3}}));

    // Typing is refused until something goes; setting the text as a whole is not limited.
    edit.Activate();
    Type(u"x");
    EXPECT_EQ(edit.GetText(), "abc");
    System.PressKey(RKey::Backspace);
    // Backspace leaves "ab", one short of the maximum 3: the x fits and the y is refused.
    Type(u"xy");
    EXPECT_EQ(edit.GetText(), "abx");
    edit.SetText("longer");
    EXPECT_EQ(edit.GetText(), "longer");
}

// Clipboard

TEST_F(Edit, PasteTurnsControlCharactersIntoBlanksOnOneLineAndFiltersAndLimits) {
    // One row is a field setup, a start text, a pasted text and the text expected after it.
    struct Case {
        bool multiLine;
        const RCharFilter::Interface* filter;
        int32_t maxLength;
        std::u16string_view start;
        std::u16string_view pasted;
        std::u16string_view result;
    };
    // The first two rows differ only in the line mode: one line turns tab and line feed into
    // blanks, several lines keep them. The integer filter drops the point and the x of "12.5x",
    // which leaves "125". With "00" present and a maximum of 4 there is room for two characters,
    // so only "12" comes in.
    const Case cases[] = {
        {false, &RCharFilter::AllFilter, INT32_MAX, u"", u"a\tb\nc", u"a b c"},
        {true, &RCharFilter::AllFilter, INT32_MAX, u"", u"a\tb\nc", u"a\tb\nc"},
        {false, &RCharFilter::IntegerFilter, INT32_MAX, u"", u"12.5x", u"125"},
        {false, &RCharFilter::IntegerFilter, 4, u"00", u"12.5x", u"0012"},
        {false, &RCharFilter::AllFilter, INT32_MAX, u"x", u"\u00E9t\u00E9", u"x\u00E9t\u00E9"},
    };
    for (const Case& test : cases) {
        auto& edit = Place<REdit>(RRect{10, 40, 209, 59}, "Paste", RString(test.start));
        edit.SetOption(REdit::Option::MultiLine, test.multiLine);
        edit.SetCharFilter(*test.filter);
        edit.SetMaxLength(test.maxLength);
        // The position 99 is clamped to the end of the start text, so the paste appends.
        edit.SetCursorPos(99);
        RClipboard::SetText(RString(test.pasted));
        edit.Paste();
        EXPECT_EQ(edit.GetText(), RString(test.result)) << RString(test.pasted);
        EXPECT_EQ(edit.GetCursorPos(), static_cast<int32_t>(test.result.size()));
        // Each row gets a new control in the same place, so no filter or maximum carries over to
        // the next one.
        Window->DeleteChild(edit);
    }
}

TEST_F(Edit, AFullFieldPastesOnlyIntoTheRoomThatTheSelectionLeaves) {
    Field->SetText("abcd");
    Field->SetMaxLength(4);
    RClipboard::SetText("XYZ");
    // Four characters at a maximum of 4 leave no room, and without a selection nothing is removed.
    // The text does not change, so the owner is not told.
    Field->Paste();
    System.ProcessMessages();
    EXPECT_EQ(Field->GetText(), "abcd");
    EXPECT_EQ(*Notified, 0);

    Field->SetSelection(1, 3);
    // The selection "bc" gives up two places, so "XY" of "XYZ" fits. Removing and inserting
    // together count as one notification.
    Field->Paste();
    EXPECT_EQ(Field->GetText(), "aXYd");
    System.ProcessMessages();
    EXPECT_EQ(*Notified, 1);

    // An integer field with text selected: the selection goes, nothing comes, and the owner hears of it.
    Field->SetCharFilter(RCharFilter::IntegerFilter);
    Field->SetSelection(0, 2);
    // The maximum cuts "aXYd" to "aX". The clipboard still holds "XYZ", of which the integer
    // filter lets nothing through, so the paste below only removes the "a".
    Field->SetMaxLength(2);
    EXPECT_EQ(Field->GetText(), "aX");
    Field->SetSelection(0, 1);
    Field->Paste();
    EXPECT_EQ(Field->GetText(), "X");
    System.ProcessMessages();
    EXPECT_EQ(*Notified, 2);

    // A text set as a whole may stay beyond the maximum once the selection is gone: the paste ends there, and the
    // owner still hears that the selection went.
    Field->SetText("12345");
    // The maximum is still 2. Without the "1" four characters remain, which is more than it
    // allows, so the "9" stays out although a selection was given up for it.
    Field->SetSelection(0, 1);
    RClipboard::SetText("9");
    Field->Paste();
    EXPECT_EQ(Field->GetText(), "2345");
    System.ProcessMessages();
    EXPECT_EQ(*Notified, 3);
}

TEST_F(Edit, AMaskedFieldShowsTheMaskAndNeitherCopiesNorSaves) {
    Field->SetText("pwd");
    Field->SetShowCharacter(u'*');
    EXPECT_EQ(Field->GetDisplayText(), "***");
    Field->SelectAll();
    // A known clipboard text shows that the refused copy leaves the clipboard as it was, rather
    // than emptying it.
    RClipboard::SetText("before");
    EXPECT_FALSE(Field->Copy());
    EXPECT_EQ(RClipboard::GetText(), "before");

    RXmlItem state("Field");
    // The state is saved twice into the same item: masked, no text attribute is written; with the
    // show character back at 0, the text appears.
    Field->SaveState(state);
    EXPECT_FALSE(state.HasAttribute("text"));
    Field->SetShowCharacter(0);
    Field->SaveState(state);
    EXPECT_EQ(state.GetAttribute("text"), "pwd");

    // The multi-line form never masks.
    Field->SetShowCharacter(u'*');
    Field->SetOption(REdit::Option::MultiLine, true);
    EXPECT_EQ(Field->GetDisplayText(), "pwd");
}

TEST_F(Edit, ClipboardFailuresAreShownAndLoseNothing) {
    // The recorder must be in place before the first failure, since the edit reports its errors
    // through the installed message service.
    RErrorRecorder boxes;
    Field->SetText("keep me");
    Field->SetSelection(0, 4);
    Clipboard.Failure = platform::ClipboardResult::CannotOpen;
    EXPECT_FALSE(Field->Copy());
    // Cut has to copy before it deletes. As the copy fails, it must stop there and keep both text
    // and selection.
    Field->Cut();
    Field->Paste();
    EXPECT_EQ(Field->GetText(), "keep me");
    EXPECT_EQ(SelectionOf(*Field), (std::pair{0, 4}));
    // An assertion and not an expectation, because the lines below index the list up to element 2.
    ASSERT_EQ(boxes.Errors.size(), 3u);
    EXPECT_TRUE(boxes.Errors[0].StartsWith("Error opening system clipboard. ")) << boxes.Errors[0];
    EXPECT_TRUE(boxes.Errors[2].StartsWith("Error accessing clipboard. ")) << boxes.Errors[2];
    EXPECT_EQ(boxes.Parent, Field);
    EXPECT_EQ(boxes.Title, "");

    // Cut copies first, so that the text can be had back.
    Clipboard.Failure = platform::ClipboardResult::Done;
    Field->Cut();
    EXPECT_EQ(Field->GetText(), " me");
    EXPECT_EQ(RClipboard::GetText(), "keep");
    System.ProcessMessages();
    // One notification in all: the failed cut and paste before it sent none.
    EXPECT_EQ(*Notified, 1);
    // Without the clipboard a cut only deletes.
    Field->SetOption(REdit::Option::ClipboardAllowed, false);
    Field->SelectAll();
    Field->Cut();
    EXPECT_EQ(Field->GetText(), "");
    EXPECT_EQ(RClipboard::GetText(), "keep");
}

// Keys and mouse

TEST_F(Edit, KeysEditAndMoveTheCaretAsTheyShould) {
    Type(u"hello");
    EXPECT_EQ(Field->GetText(), "hello");
    // The anchor stays at 5 while the end follows the caret to 3. SelectionOf reports the range in
    // rising order, whatever the direction it was made in.
    System.PressKey(RKey::Left, RModifier::Shift);
    System.PressKey(RKey::Left, RModifier::Shift);
    EXPECT_EQ(SelectionOf(*Field), (std::pair{3, 5}));
    // Left collapses a selection to its start, Right to its end.
    System.PressKey(RKey::Left);
    EXPECT_EQ(Field->GetCursorPos(), 3);
    EXPECT_FALSE(Field->GetSelection());
    System.PressKey(RKey::End, RModifier::Shift);
    System.PressKey(RKey::Right);
    EXPECT_EQ(Field->GetCursorPos(), 5);

    System.PressKey(RKey::Home);
    System.ProcessMessages();
    // The count is taken after the messages have been processed, so the difference below belongs
    // to Backspace alone.
    const int32_t before = *Notified;
    // At the start of the text there is nothing to erase, yet the owner is still notified once.
    System.PressKey(RKey::Backspace);
    System.ProcessMessages();
    EXPECT_EQ(Field->GetText(), "hello");
    EXPECT_EQ(*Notified, before + 1);

    // The caret stands at 0, so the tab comes before the word.
    System.PressKey(RKey::Tab, RModifier::Ctrl);
    EXPECT_EQ(Field->GetText(), "\thello");
    // Ctrl+X does nothing, and is swallowed.
    Field->SelectAll();
    EXPECT_TRUE(System.PressKey(RKey{'X'}, RModifier::Ctrl));
    EXPECT_EQ(Field->GetText(), "\thello");
    System.PressKey(RKey::Delete);
    EXPECT_EQ(Field->GetText(), "");
}

TEST_F(Edit, ReadOnlyFieldsSelectAndCopyButTakeNothing) {
    Field->SetText("fixed");
    Field->SetOption(REdit::Option::ReadOnly, true);
    Type(u"x");
    // The false result says that the read-only field did not use the key.
    EXPECT_FALSE(System.PressKey(RKey::Backspace));
    EXPECT_EQ(Field->GetText(), "fixed");
    System.PressKey(RKey{'A'}, RModifier::Ctrl);
    System.PressKey(RKey{'C'}, RModifier::Ctrl);
    EXPECT_EQ(RClipboard::GetText(), "fixed");
    // The clipboard gets a text different from the field's, or a paste that wrongly took effect
    // would go unnoticed.
    RClipboard::SetText("new");
    System.PressKey(RKey{'V'}, RModifier::Ctrl);
    EXPECT_EQ(Field->GetText(), "fixed");
}

TEST_F(Edit, EnterPostsItsEventOrLeavesTheKeyToTheWindow) {
    // With nobody connected to OnEnter the key is reported as unused. Count connects a listener,
    // and from then on the same key is used up.
    EXPECT_FALSE(System.PressKey(RKey::Enter));
    int32_t& entered = Count(Field->OnEnter);
    EXPECT_TRUE(System.PressKey(RKey::Enter));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(Field->GetText(), "");

    // Enter and Ctrl+Tab in a multi-line field bypass filter and maximum.
    auto& lines = MakeMultiLine(150, "12");
    // The text "12" already fills the maximum of 2 and the filter takes integers, so an ordinary
    // letter would be refused on both grounds. The line feed and the tab still go in.
    lines.SetCharFilter(RCharFilter::IntegerFilter);
    lines.SetMaxLength(2);
    lines.Activate();
    lines.SetCursorPos(2);
    System.PressKey(RKey::Enter);
    System.PressKey(RKey::Tab, RModifier::Ctrl);
    EXPECT_EQ(lines.GetText(), "12\n\t");
}

TEST_F(Edit, ADoubleClickSelectsAWordWithItsAccentedLetters) {
    // The indices are: bracket 0, the accented word 1 to 5, blank 6, "42b" 7 to 9, bracket 10. A
    // range excludes its end, hence 1 to 6 and 7 to 10. Digits count as part of a word, and
    // brackets end one.
    Field->SetText(u"(ca\u00F1\u00F3n 42b) x"_s);
    System.DoubleClick(*Window, AtIndex(*Field, 3));
    EXPECT_EQ(SelectionOf(*Field), (std::pair{1, 6}));
    // The caret stays at the clicked index and does not jump to an end of the selected word.
    EXPECT_EQ(Field->GetCursorPos(), 3);
    System.DoubleClick(*Window, AtIndex(*Field, 8));
    EXPECT_EQ(SelectionOf(*Field), (std::pair{7, 10}));
}

TEST_F(Edit, ACentredFieldKeepsItsCaretWhenClicked) {
    Field->SetText("centre");
    Field->SetOption(REdit::Option::CenterText, true);
    Field->SetCursorPos(2);
    // AtIndex counts from the left edge, so in centred text the point names no particular letter.
    // It only has to hit the field.
    System.Click(*Window, AtIndex(*Field, 5));
    EXPECT_EQ(Field->GetCursorPos(), 2);
}

TEST_F(Edit, ASingleLineFieldScrollsByWholeCharactersAndClicksLeftOfItGoBack) {
    auto& narrow = Place<REdit>(RRect{10, 40, 10 + 10 * Advance() + 1, 59}, "Narrow", "abcdefghijklmnopqrst");
    Show();
    narrow.Activate();
    System.PressKey(RKey::End);
    System.ProcessMessages();
    // The text area is ten characters wide; the caret stands after the last, so eleven would not fit.
    EXPECT_EQ(narrow.GetScrollX(), 11);
    System.PressKey(RKey::Home);
    System.ProcessMessages();
    EXPECT_EQ(narrow.GetScrollX(), 0);

    System.PressKey(RKey::End);
    System.ProcessMessages();
    // The point lies a little more than two characters left of the field, which is in the third
    // column before the first visible one: 11 - 3 = 8.
    const RPoint left = narrow.GetWindowPosition() + RPoint{-2 * Advance() - 1, 5};
    EXPECT_EQ(narrow.PositionFromPoint(narrow.FromWindow(left)), 8);
}

/// What the edit should do, written as plainly as possible.
struct Model {
    std::u16string Text;
    int32_t Cursor = 0;
    // Anchor stays where a selection began while End follows the caret, so End may be the smaller
    // of the two. An End of -1 means that none was begun; equal values also select nothing.
    int32_t Anchor = 0;
    int32_t End = -1;
    int32_t MaxLength = INT32_MAX;
    bool MultiLine = false;

    Range Selection() const {
        if (End < 0 || End == Anchor) return std::nullopt;
        return std::pair{std::min(Anchor, End), std::max(Anchor, End)};
    }
    void Reset() {
        End = -1;
        Anchor = Cursor;
    }
    void Move(int32_t to, bool extend) {
        // Callers may pass Cursor - 1 or Cursor + 1 unchecked; the clamp keeps the caret between 0
        // and the length.
        Cursor = std::clamp(to, 0, static_cast<int32_t>(Text.size()));
        if (extend) {
            End = Cursor;
        } else {
            Reset();
        }
    }
    // Returns true only if characters went. Equal ends give false but are still reset, so that no
    // stale End is left; Erase relies on this to go on and remove a single character.
    bool DeleteSelection() {
        if (End < 0) return false;
        const Range range = Selection();
        if (range) {
            Text.erase(static_cast<size_t>(range->first), static_cast<size_t>(range->second - range->first));
            Cursor = range->first;
        }
        Reset();
        return range.has_value();
    }
    // Knows neither maximum nor filter: callers that are bound by a limit check it first, while
    // Enter and Ctrl+Tab come here directly. DeleteSelection leaves End at -1, so only the anchor
    // has to follow the caret.
    void Insert(std::u16string_view text) {
        DeleteSelection();
        Text.insert(static_cast<size_t>(Cursor), text);
        Cursor += static_cast<int32_t>(text.size());
        Anchor = Cursor;
    }
    void Type(char16_t character) {
        // The length is checked before the selection is removed. A full field therefore refuses a
        // typed character even when replacing the selection would make room, whereas Paste removes
        // the selection first.
        if (static_cast<int32_t>(Text.size()) < MaxLength && character >= u' ') Insert(std::u16string(1, character));
    }
    void Erase(bool before) {
        // If a selection was removed, that is all the key does. Otherwise one character goes, and
        // for Backspace the caret steps back first, so that the index names the character before
        // it.
        if (!DeleteSelection()) {
            if (before && Cursor > 0) Text.erase(static_cast<size_t>(--Cursor), 1);
            if (!before && Cursor < static_cast<int32_t>(Text.size())) Text.erase(static_cast<size_t>(Cursor), 1);
        }
        Reset();
    }
    void Paste(std::u16string pasted) {
        // The selection goes first and stays gone even if there is then no room for the pasted
        // text.
        DeleteSelection();
        if (static_cast<int32_t>(Text.size()) >= MaxLength) return;
        if (!MultiLine)
            std::replace_if(
                pasted.begin(), pasted.end(), [](char16_t c) { return c <= u' '; }, u' ');
        // With 23 characters left and a maximum of 25, a paste of five is cut to two. The return
        // above ensures that the difference is positive before it is cast to an unsigned type.
        pasted.resize(std::min(pasted.size(), static_cast<size_t>(MaxLength - static_cast<int32_t>(Text.size()))));
        Insert(pasted);
    }
};

/// Every character above the blank lies in exactly one line; the lines follow each other in order.
void ExpectEveryCharacterShownOnce(const REdit& edit) {
    // Counts for each index how many lines contain it. A failed assertion leaves only this helper,
    // not the test that called it.
    const RString text = edit.GetText();
    std::vector<int32_t> shown(static_cast<size_t>(text.GetLength()), 0);
    int32_t next = 0;
    for (const REdit::Line& line : edit.GetLines()) {
        // A line may start later than the previous one ended, since a line feed or a hidden blank
        // lies between them, but it must not overlap it. Together with the next check this keeps
        // the counting inside the vector.
        ASSERT_GE(line.Start, next) << text;
        ASSERT_LE(line.Start + line.Length, text.GetLength());
        for (int32_t i = line.Start; i < line.Start + line.Length; ++i) ++shown[static_cast<size_t>(i)];
        next = line.Start + line.Length;
    }
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        // Blanks, tabs and line feeds may belong to no line, so they are not checked.
        if (text[i] <= u' ') continue;
        ASSERT_EQ(shown[static_cast<size_t>(i)], 1) << "index " << i << " of " << text;
    }
}

TEST_F(Edit, RandomKeyMouseAndPasteScriptsKeepToTheModel) {
    // The fixed seed makes every run repeat the same script, so the step number in a failure leads
    // back to the same state. Adding or removing a pick changes all choices after it.
    std::mt19937 random(20261228);
    const std::u16string alphabet = u"ab xyz.1\u00E9\u00FC-";
    // Yields 0 to count - 1, so count must be above zero. Callers that pick a text position pass
    // length + 1, which holds for an empty text as well and includes its end.
    auto pick = [&](int32_t count) { return static_cast<int32_t>(random() % static_cast<uint32_t>(count)); };
    for (const bool multiLine : {false, true}) {
        // The multi-line control is narrow so that its text wraps often.
        auto& edit = Place<REdit>(RRect{10, 40, multiLine ? 70 : 229, 139}, "Script");
        edit.SetOption(REdit::Option::MultiLine, multiLine);
        Model model{.MaxLength = multiLine ? 60 : 25, .MultiLine = multiLine};
        edit.SetMaxLength(model.MaxLength);
        Show();
        edit.Activate();
        for (int32_t step = 0; step < 3000; ++step) {
            const bool shift = pick(3) == 0;
            const RModifiers keys = shift ? RModifiers(RModifier::Shift) : RModifiers();
            // The length before the step; the cases and the clearing at the end of the loop use
            // this value, not the new one.
            const auto length = static_cast<int32_t>(model.Text.size());
            // Cases 11 and 12, Home, End and the mouse, are left to the single-line run, because
            // the model knows no lines and could not tell where such a move should lead.
            switch (pick(multiLine ? 11 : 13)) {
                case 0:
                case 1: {
                    const char16_t character =
                        alphabet[static_cast<size_t>(pick(static_cast<int32_t>(alphabet.size())))];
                    System.TypeCharacter(character);
                    model.Type(character);
                    break;
                }
                case 2:
                    System.PressKey(RKey::Left, keys);
                    // Without Shift a selection collapses to its start instead of moving one
                    // further; with Shift, or with nothing selected, the caret goes one step.
                    model.Move(!shift && model.Selection() ? model.Selection()->first : model.Cursor - 1, shift);
                    break;
                case 3:
                    System.PressKey(RKey::Right, keys);
                    model.Move(!shift && model.Selection() ? model.Selection()->second : model.Cursor + 1, shift);
                    break;
                case 4:
                    System.PressKey(RKey::Backspace);
                    model.Erase(true);
                    break;
                case 5:
                    System.PressKey(RKey::Delete);
                    model.Erase(false);
                    break;
                case 6:
                    System.PressKey(RKey{'A'}, RModifier::Ctrl);
                    // The anchor is set first, as an extending move leaves it alone. In an empty
                    // text both ends are 0, which counts as no selection.
                    model.Anchor = 0;
                    model.Move(length, true);
                    break;
                case 7: {
                    std::u16string pasted;
                    // The count may be zero, so an empty clipboard text is tried too; the model
                    // then still removes the selection.
                    for (int32_t i = pick(6); i > 0; --i) pasted += u"q\t\n\u00C5 9"[pick(6)];
                    RClipboard::SetText(RString(pasted));
                    System.PressKey(RKey{'V'}, RModifier::Ctrl);
                    model.Paste(pasted);
                    break;
                }
                // The model is left alone on purpose: the comparison below shows that the key
                // changes nothing.
                case 8: System.PressKey(RKey{'X'}, RModifier::Ctrl); break;
                case 9:
                    if (multiLine) {
                        System.PressKey(RKey::Enter);
                        model.Insert(u"\n");
                    }
                    break;
                case 10:
                    System.PressKey(RKey::Tab, RModifier::Ctrl);
                    // Ctrl+Tab ignores the maximum, so even the single-line text can grow beyond
                    // its 25 characters.
                    model.Insert(u"\t");
                    break;
                case 11:
                    System.PressKey(shift ? RKey::End : RKey::Home, keys);
                    model.Move(shift ? length : 0, shift);
                    break;
                case 12: {
                    // Only short texts stay unscrolled, so that a point names an index.
                    if (length > 25) break;
                    const int32_t from = pick(length + 1);
                    System.Press(*Window, AtIndex(edit, from), RModifier::LeftButton, keys);
                    model.Move(from, shift);
                    if (pick(2) == 0) {
                        const int32_t to = pick(length + 1);
                        System.MoveMouse(*Window, AtIndex(edit, to));
                        // A drag extends the selection from the point of the press, whether Shift
                        // is held or not.
                        model.Move(to, true);
                    }
                    // The button is released where the caret already is, so that the release
                    // itself moves nothing.
                    System.Release(*Window, AtIndex(edit, model.Cursor), RModifier::LeftButton, keys);
                    break;
                }
            }
            // Assertions stop the script at the first difference; after that the two sides would
            // disagree at every later step as well.
            ASSERT_EQ(edit.GetText(), RString(model.Text)) << "step " << step;
            ASSERT_EQ(edit.GetCursorPos(), model.Cursor) << "step " << step;
            ASSERT_EQ(SelectionOf(edit), model.Selection()) << "step " << step;
            if (multiLine) ExpectEveryCharacterShownOnce(edit);
            // Clearing long texts now and then brings the script back to an empty field instead of
            // working at the limit for the rest of the run.
            if (length > 40 && pick(8) == 0) {
                edit.SetText({});
                model = Model{.MaxLength = model.MaxLength, .MultiLine = multiLine};
            }
        }
        Window->DeleteChild(edit);
    }
}

TEST_F(Edit, TheContextMenuOffersWhatTheFieldAllowsAndCutKeepsTheText) {
    // Index 1 lies inside every selection that the test makes before opening a menu, and the right
    // click keeps that selection. A returned reference is used only until the next call, as a new
    // right click replaces the menu.
    auto openMenu = [this]() -> RMenu& {
        System.Click(*Window, AtIndex(*Field, 1), RModifier::RightButton);
        RMenu* menu = Field->GetContextMenu();
        EXPECT_NE(menu, nullptr);
        EXPECT_TRUE(menu && menu->IsNativeVisible());
        return *menu;
    };
    // The first state is Copy, which a mask forbids, and the second is Paste, which an empty field
    // still offers. The last two are Cut and Clear, which need selected text in an editable field.
    auto enabled = [](const RMenu& menu) {
        std::vector<bool> states;
        for (int32_t i = 0; i < menu.GetCount(); ++i) states.push_back(menu.GetItem(i)->IsEnabled());
        return states;
    };
    // The command's value serves as the item's index, so the order of REdit::MenuCommand must
    // match the order of the items.
    auto choose = [this](RMenu& menu, REdit::MenuCommand command) {
        menu.SetCurrentItem(static_cast<int32_t>(command), false);
        menu.ChooseCurrentItem();
        System.ProcessMessages();
    };

    Field->SetText("one two");
    Field->SetSelection(0, 3);
    RMenu& first = openMenu();
    EXPECT_EQ(enabled(first), (std::vector<bool>{true, true, true, true}));
    // The cut text goes to the clipboard first, so that it can be had back.
    choose(first, REdit::MenuCommand::Cut);
    EXPECT_EQ(Field->GetText(), " two");
    EXPECT_EQ(RClipboard::GetText(), "one");
    EXPECT_EQ(*Notified, 1);

    // A menu that closes without a choice changes nothing; the next right click replaces it.
    openMenu().Cancel();
    System.ProcessMessages();
    EXPECT_EQ(Field->GetText(), " two");
    Field->SetSelection(1, 4);
    choose(openMenu(), REdit::MenuCommand::Copy);
    EXPECT_EQ(RClipboard::GetText(), "two");
    // The copied "two" replaces the selected "two": the text looks the same, and the caret at 4
    // shows where the insertion ended.
    choose(openMenu(), REdit::MenuCommand::Paste);
    EXPECT_EQ(Field->GetText(), " two");
    EXPECT_EQ(Field->GetCursorPos(), 4);

    Field->SetOption(REdit::Option::ReadOnly, true);
    Field->SelectAll();
    RMenu& readOnly = openMenu();
    EXPECT_EQ(enabled(readOnly), (std::vector<bool>{true, false, false, false}));
    readOnly.Cancel();
    Field->SetOption(REdit::Option::ReadOnly, false);
    Field->SetShowCharacter(u'*');
    RMenu& masked = openMenu();
    EXPECT_EQ(enabled(masked), (std::vector<bool>{false, true, true, true}));
    choose(masked, REdit::MenuCommand::Clear);
    EXPECT_EQ(Field->GetText(), "");
    EXPECT_EQ(enabled(openMenu()), (std::vector<bool>{false, true, false, false}));
    // The last menu is still open when its field is deleted. Processing messages afterwards checks
    // that whatever is still waiting copes with the field being gone.
    Window->DeleteChild(*Field);
    System.ProcessMessages();
}

// Lines

TEST_F(Edit, LinesEndAtLineFeedsAndAnEmptyLastLineFollowsAFinalOne) {
    auto& edit = MakeMultiLine(200);
    edit.SetOption(REdit::Option::WrapLines, false);
    using Lines = std::vector<REdit::Line>;
    // An empty text still has one line, of length zero, so the caret has a line to stand on.
    EXPECT_EQ(edit.GetLines(), (Lines{{0, 0}}));
    edit.SetText("a\nb");
    // A line is its start and its length. The line feed at index 1 belongs to neither line, so the
    // second starts at 2.
    EXPECT_EQ(edit.GetLines(), (Lines{{0, 1}, {2, 1}}));
    edit.SetText("a\nb\n");
    EXPECT_EQ(edit.GetLines(), (Lines{{0, 1}, {2, 1}, {4, 0}}));
    edit.SetCursorPos(4);
    EXPECT_EQ(edit.GetCursorLine(), 2);
    // The lines are far shorter than the field, so wrapping must give the same result as before.
    edit.SetOption(REdit::Option::WrapLines, true);
    EXPECT_EQ(edit.GetLines(), (Lines{{0, 1}, {2, 1}, {4, 0}}));
}

TEST_F(Edit, WrappingHidesOnlyTheBlankItBrokeAtAndAlwaysAdvances) {
    auto& edit = MakeMultiLine(10 * Advance() + 1);
    using Lines = std::vector<REdit::Line>;
    edit.SetText("one two three");
    // Ten characters fit, which would reach into "three". The line breaks at the blank at 7
    // instead: the first line takes 0 to 6, the blank is hidden, and the next line starts at 8.
    EXPECT_EQ(edit.GetLines(), (Lines{{0, 7}, {8, 5}}));
    // The caret at the end of the first line stands before the hidden blank, at the start of the next after it.
    edit.SetCursorPos(7);
    EXPECT_EQ(edit.GetCursorLine(), 0);
    edit.SetCursorPos(8);
    EXPECT_EQ(edit.GetCursorLine(), 1);

    // A word longer than the line breaks inside and keeps every letter.
    edit.SetText("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(edit.GetLines(), (Lines{{0, 10}, {10, 10}, {20, 6}}));
    ExpectEveryCharacterShownOnce(edit);
    // A path too, at the last character that fits and not at a separator.
    edit.SetText("ab\\cdefghijklmn");
    EXPECT_EQ(edit.GetLines(), (Lines{{0, 10}, {10, 5}}));

    // Narrower than one character: one a line.
    auto& thin = MakeMultiLine(Advance() / 2, "abc de");
    // The blank at index 3 gets a line of length zero: it is hidden, but the next line still
    // starts one further on, so the splitting comes to an end.
    EXPECT_EQ(thin.GetLines(), (Lines{{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 1}}));
}

TEST_F(Edit, RandomTextsWrapWithEveryCharacterInOneLine) {
    std::mt19937 random(7);
    // Letters far outnumber breaks, so words longer than a line come up often.
    const std::u16string pieces = u"aaaaaaaaaaaabc  \n\t-";
    for (int32_t round = 0; round < 200; ++round) {
        std::u16string text;
        for (int32_t i = static_cast<int32_t>(random() % 200); i > 0; --i) text += pieces[random() % pieces.size()];
        // Widths run from 1 to 90 pixels and lengths from 0 to 199, so the rounds can include an
        // empty text and a field narrower than one character.
        auto& edit = MakeMultiLine(1 + static_cast<int32_t>(random() % 90), RString(text));
        ExpectEveryCharacterShownOnce(edit);
        Window->DeleteChild(edit);
    }
}

TEST_F(Edit, VerticalKeysKeepTheColumnAndTheViewFollowsTheCaret) {
    RString text;
    // Each line has six characters and a line feed, so line n starts at 7 * n, which the caret
    // positions below rely on.
    for (int32_t i = 0; i < 30; ++i) text += "line " + RString::Number(i % 10) + "\n";
    auto& edit = MakeMultiLine(120, text);
    edit.Activate();
    const int32_t visible = edit.GetVisibleLines();
    // The numbers below assume that several lines fit, so the test stops here if they do not.
    ASSERT_GT(visible, 2);
    EXPECT_TRUE(edit.GetVerticalScrollBar().IsVisible());
    EXPECT_FALSE(edit.GetHorizontalScrollBar().IsVisible());

    edit.SetCursorPos(3);
    System.PressKey(RKey::Down);
    EXPECT_EQ(edit.GetCursorPos(), 7 + 3);
    System.PressKey(RKey::PageDown);
    EXPECT_EQ(edit.GetCursorLine(), 1 + visible);
    EXPECT_EQ(edit.GetCursorPos(), (1 + visible) * 7 + 3);
    EXPECT_EQ(edit.GetFirstLine(), 1 + visible - visible + 1);
    EXPECT_EQ(edit.GetVerticalScrollBar().GetPosition(), edit.GetFirstLine());
    // In a multi-line field End goes to the end of the caret's line, column 6, not to the end of
    // the text. The page moves that follow keep this new column.
    System.PressKey(RKey::End);
    EXPECT_EQ(edit.GetCursorPos(), (1 + visible) * 7 + 6);
    // More presses than the text has pages, so the last ones find the caret on the first line
    // already.
    for (int32_t i = 0; i < 20; ++i) System.PressKey(RKey::PageUp);
    EXPECT_EQ(edit.GetCursorLine(), 0);
    EXPECT_EQ(edit.GetFirstLine(), 0);
    // Page Up on the first line leaves the caret where it is.
    EXPECT_EQ(edit.GetCursorPos(), 6);

    // The wheel scrolls the view, not the caret.
    System.Wheel(*Window, edit.GetWindowPosition() + RPoint{20, 20}, -120);
    EXPECT_GT(edit.GetFirstLine(), 0);
    EXPECT_EQ(edit.GetCursorPos(), 6);

    // Without wrapping a long line scrolls sideways.
    edit.SetOption(REdit::Option::WrapLines, false);
    EXPECT_TRUE(edit.GetHorizontalScrollBar().IsVisible());
    edit.SetText(RString(u"x").Append(std::u16string(80, u'y')));
    edit.SetCursorPos(81);
    // Brings the caret into view at once, so the scroll position can be read without processing
    // messages first.
    edit.EnsureCaretVisible();
    EXPECT_GT(edit.GetScrollX(), 0);
    EXPECT_EQ(edit.GetHorizontalScrollBar().GetPosition(), edit.GetScrollX());
}

// Definition, state and help

TEST_F(Edit, DefinitionsSetSwitchesLimitsFilterAndSelection) {
    RXmlItem item("edit");
    item.SetAttribute("text", "abcdef");
    item.SetAttribute("readonly", "1");
    item.SetAttribute("maxlength", "4");
    item.SetAttribute("cursorpos", "9");
    item.SetAttribute("filter", "FLOAT");
    item.SetAttribute("showchar", "#");
    item.SetAttribute("selectionend", "2");
    auto* edit = &Window->Add<REdit>(RString(), RString(), true);
    edit->ReadDefinition(item);
    // The definition sets the text as a whole, so its six characters stay although the maximum is
    // 4.
    EXPECT_EQ(edit->GetText(), "abcdef");
    // The name was given in capitals: case does not matter when the filter is looked up.
    EXPECT_EQ(&edit->GetCharFilter(), &RCharFilter::FloatFilter);
    // The position 9 is clamped to the length 6.
    EXPECT_EQ(edit->GetCursorPos(), 6);
    EXPECT_EQ(edit->GetShowCharacter(), u'#');
    // Without "selectionstart" the anchor stays inside the text, so that the selection can be deleted and copied.
    EXPECT_EQ(edit->GetSelectionAnchor(), 0);
    EXPECT_EQ(SelectionOf(*edit), (std::pair{0, 2}));
    ASSERT_NE(edit->GetKeyButton(), nullptr);
    // The key button exists in a read-only field too, but it is hidden there.
    EXPECT_FALSE(edit->GetKeyButton()->IsVisible());
    EXPECT_FALSE(edit->IsEditable());

    RXmlItem lines("multilineedit");
    lines.SetAttribute("filter", "hex");
    auto* multi = &Window->Add<RMultiLineEdit>(RString(), RString(), true);
    multi->ReadDefinition(lines);
    EXPECT_TRUE(multi->IsMultiLine());
    EXPECT_EQ(multi->Placement.Ratio.Y, 100);
    // The name "hex" selects no special filter here: the field takes all characters.
    EXPECT_EQ(&multi->GetCharFilter(), &RCharFilter::AllFilter);
}

TEST_F(Edit, LoadedStateClampsCaretAndSelectionAndSplitsTheLines) {
    auto& edit = MakeMultiLine(200, "a long text\nof two lines");
    edit.SetCursorPos(20);
    edit.SetSelection(3, 20);
    int32_t loaded = 0;
    edit.OnStateLoaded.Connect([&loaded] { ++loaded; });
    RXmlItem state("Lines");
    state.SetAttribute("text", "ab\nc");
    // The new text has four characters: the caret and the selection end, both at 20, must come
    // down to 4, while the anchor at 3 still fits.
    edit.LoadState(state);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(edit.GetText(), "ab\nc");
    EXPECT_EQ(edit.GetCursorPos(), 4);
    EXPECT_EQ(SelectionOf(edit), (std::pair{3, 4}));
    EXPECT_EQ(edit.GetLines(), (std::vector<REdit::Line>{{0, 2}, {3, 1}}));
    // A state without text keeps the text.
    edit.LoadState(RXmlItem("Lines"));
    EXPECT_EQ(edit.GetText(), "ab\nc");
}

TEST_F(Edit, HelpNamesTheKeys) {
    RXmlItem help("help");
    Field->BuildHelp(help);
    EXPECT_EQ(help.GetAttribute("controlname"), "Edit");
    EXPECT_TRUE(help.GetAttribute("control").EndsWith(". "_s));
    // The count is asserted because the next line reads the fifth entry.
    ASSERT_EQ(help.GetSubItemCount(), 5);
    EXPECT_TRUE(help.GetSubItem(4).GetText().StartsWith("<control>Ctrl+Tab</control>"_s));
}

// Drawing

TEST_F(Edit, DrawsTextSelectionCaretAndHint) {
    Field->SetText("mmmm");
    // The caret stands at 1, away from the selection from 2 to 4, so that each can be checked in
    // pixels of its own.
    Field->SetCursorPos(1);
    Field->SetSelection(2, 4);
    System.ProcessMessages();
    // The capture shows the whole window, so the text area is moved from the field's coordinates
    // to the window's.
    const RRect area = Field->GetTextArea(Field->GetClientRect()).Moved(Field->GetWindowPosition());
    const int32_t advance = Advance();
    RBitmap image = System.Capture(*Window);
    // Taken near the right edge, well past the four letters, this pixel gives the plain background
    // to compare with.
    const RColor fill = image.GetPixel(area.Right - 2, area.Top + 1);
    // The selection is inverted from top to bottom, over the two characters only.
    EXPECT_NE(image.GetPixel(area.Left + 2 * advance + 1, area.Top + 1), fill);
    EXPECT_EQ(image.GetPixel(area.Left + 4 * advance + 1, area.Top + 1), fill);
    // The caret blinks: a column before the second character.
    const RPoint caret{area.Left + advance, area.Top + 1};
    // Whether the caret is in its visible phase at this moment is not known, so the test checks
    // for a change and not for a fixed state. The time step must be long enough for one change and
    // too short for two.
    const bool shownFirst = Field->IsCaretShown();
    const RColor first = image.GetPixel(caret.X, caret.Y);
    System.AdvanceTime(200);
    EXPECT_NE(Field->IsCaretShown(), shownFirst);
    EXPECT_NE(System.Capture(*Window).GetPixel(caret.X, caret.Y), first);

    // An empty field shows its hint only while it is not focused.
    auto& other = Place<REdit>(RRect{10, 60, 209, 79}, "Other");
    other.SetHintText("hint");
    Show();
    const RRect otherArea = other.GetTextArea(other.GetClientRect()).Moved(other.GetWindowPosition());
    // Counts the pixels in the first four character widths, the room of the word "hint", that
    // differ from the background at the far right.
    auto inked = [&](const RBitmap& picture) {
        int32_t count = 0;
        for (int32_t x = otherArea.Left; x < otherArea.Left + 4 * advance; ++x) {
            for (int32_t y = otherArea.Top; y <= otherArea.Bottom; ++y) {
                count += picture.GetPixel(x, y) != picture.GetPixel(otherArea.Right - 1, otherArea.Top);
            }
        }
        return count;
    };
    EXPECT_GT(inked(System.Capture(*Window)), 10);
    other.Activate();
    System.ProcessMessages();
    // With the focus the hint is gone and at most the caret remains. It is one column wide, so it
    // can colour no more pixels than the area is high.
    EXPECT_LT(inked(System.Capture(*Window)), otherArea.GetHeight() + 1);
}

}  // namespace
