/*
 * Opens message boxes and checks their answers, layout, clipboard copy and effect on shared window
 * state. The static calls block until the box is closed, so each test first queues steps with
 * System.Script, and these run while the box is open; a step that does not close the box needs a
 * later one that does. A second fixture works without scripts: it shows boxes directly on a small
 * screen at double size and measures whether the whole message can be seen.
 */
#include "dialogs/message_dialog_window.h"

#include <algorithm>
#include <memory>
#include <string>

#include "graphics/drawer.h"
#include "graphics/font.h"
#include "graphics/text_line_layout.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/controls/scroller.h"
#include "gui_core/control_content.h"
#include "gui_core/windows.h"
#include "io/clipboard.h"
#include "support/gui_core/gui_fixture.h"
#include "support/io/fake_clipboard.h"
#include "support/styles/shipped_style_test.h"

namespace {

class MessageBoxes : public RGuiTest {
protected:
    /// The box that is open now.
    RMessageDialogWindow& Box() {
        // Searches the top windows afresh on each call, since a box exists just for the time of
        // its modal call. The reference must not be kept beyond the step that asked for it.
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            if (auto* box = dynamic_cast<RMessageDialogWindow*>(window)) return *box;
        }
        // Thrown inside a step, this ends the test with a clear message where a null pointer would
        // crash it.
        throw std::logic_error("no box is open");
    }

    // Tells a box with a second one over it from a box alone, which Box() cannot do because it
    // stops at the first match.
    int32_t CountBoxes() {
        const auto windows = RWindows::Get().GetTopWindows();
        return static_cast<int32_t>(std::count_if(windows.begin(), windows.end(), [](RControl* window) {
            return dynamic_cast<RMessageDialogWindow*>(window) != nullptr;
        }));
    }

    const RShared<RContentData> Message = RContentData::CreateFromText("Something happened.");
};

TEST_F(MessageBoxes, EachAnswersForItsButtonsEnterAndEscape) {
    // Each row holds the action for an open question and the answer expected from it. Yes is the
    // default in all of them, so a false result cannot come from the default button.
    const struct {
        const char* Name;
        std::function<void()> Act;
        bool Answer;
    } questions[] = {
        {"Enter on the default Yes", [this] { System.PressKey(RKey::Enter); }, true},
        {"Escape does nothing, then No",
         [this] {
             // A question has no neutral way out: Escape must leave it open, or the click that
             // follows would find no box.
             System.PressKey(RKey::Escape);
             System.Click(Box(), Box().GetButton(1).GetWindowPosition() + RPoint{3, 3});
         },
         false},
        {"Yes clicked",
         [this] {
             System.Click(Box(), Box().GetButton(0).GetWindowPosition() + RPoint{3, 3});
         },
         true},
        {"Closed by the system", [this] { Box().OnSystemClose(); }, false},
    };
    for (const auto& test : questions) {
        // Queued before the call, because Question does not return until something has answered
        // it.
        System.Script(test.Act);
        EXPECT_EQ(RMessageDialogWindow::Question(Message, nullptr, true), test.Answer) << test.Name;
        EXPECT_EQ(System.GetPendingSteps(), 0u) << test.Name;
    }

    for (bool error : {false, true}) {
        // A box that just tells something has one outcome, so here Escape closes it as well as
        // Enter, unlike in a question.
        for (RKey key : {RKey::Enter, RKey::Escape}) {
            System.Script([this, key] { System.PressKey(key); });
            if (error) {
                RMessageDialogWindow::Error(Message);
            } else {
                RMessageDialogWindow::Information(Message);
            }
            EXPECT_EQ(System.GetPendingSteps(), 0u);
        }
    }
}

TEST_F(MessageBoxes, TheDefaultButtonHasTheFocusAndTitlesFallBack) {
    System.Script([this] {
        RMessageDialogWindow& box = Box();
        EXPECT_EQ(box.GetText(), RString("Question"));
        EXPECT_EQ(box.GetButtonCount(), 2);
        // The last argument of Question below is false, which makes No, button 1, both the default
        // and the focused one. Enter therefore answers false.
        EXPECT_TRUE(box.GetButton(1).IsActiveControl());
        EXPECT_TRUE(box.GetButton(1).IsDefault());
        EXPECT_EQ(box.GetButton(0).GetModalValue(), RModalValue::Yes);
        EXPECT_FALSE(box.HasFlag(RControlFlag::ResizableX));
        System.PressKey(RKey::Enter);
    });
    EXPECT_FALSE(RMessageDialogWindow::Question(Message, nullptr, false));

    System.Script([this] {
        // A title that is passed replaces the standard one. The single button of an error box
        // carries no text.
        EXPECT_EQ(Box().GetText(), RString("Trouble"));
        EXPECT_EQ(Box().GetButton(0).GetText(), RString());
        System.PressKey(RKey::Enter);
    });
    RMessageDialogWindow::Error(Message, nullptr, "Trouble");
}

TEST_F(MessageBoxes, APlainLineWrapsAndTheBoxGrowsDownwards) {
    RString text;
    // 200 times five characters make 1000, far more than one line of the box can hold.
    for (int32_t i = 0; i < 200; ++i) text += "word ";
    System.Script([this] {
        RMessageDialogWindow& box = Box();
        // The width stops at a quarter of the screen, so the rest of the text has to go into
        // further lines and shows up as height.
        const int32_t quarter = RControl::ComputeScreenRect(nullptr).GetWidth() / 4;
        EXPECT_EQ(box.GetWidth(), quarter);
        EXPECT_GT(box.GetHeight(), 300);
        EXPECT_FALSE(box.HasFlag(RControlFlag::ResizableY));
        System.PressKey(RKey::Enter);
    });
    RMessageDialogWindow::Information(RContentData::CreateFromText(text));

    // Other text flags stay as they are: a single line that is not centred vertically does not wrap.
    System.Script([this] {
        auto* info = dynamic_cast<RControlContent*>(Box().FindControl("Info"));
        ASSERT_NE(info, nullptr);
        const RShared<RContentData> shown = info->GetShownContent();
        EXPECT_EQ(shown->TextFlags, RTextFlags::SingleLine);
        EXPECT_EQ(shown->Alignment, RAlignment::Center);
        System.PressKey(RKey::Enter);
    });
    RMessageDialogWindow::Information(RContentData::CreateFromText(text, RTextFlags::SingleLine));
}

TEST_F(MessageBoxes, CtrlCCopiesAPlainMessageAndSaysWhenItCannot) {
    // Declared before the steps that capture it by reference, and alive until the last modal call
    // has returned.
    FakeClipboard clipboard;
    // Four steps serve one call: copy, check the text and copy again with a failing clipboard,
    // close the refusal, close the message. The third step runs inside the modal loop of the
    // refusal, which the second copy opened.
    System.Script([this] { System.PressKey(RKey{'C'}, RModifier::Ctrl); });
    System.Script([&] {
        EXPECT_EQ(RClipboard::GetText(), "2 of 3 were measured.\nTrack 3: none.");
        clipboard.Failure = platform::ClipboardResult::CannotOpen;
        System.PressKey(RKey{'C'}, RModifier::Ctrl);
    });
    // The refusal shows over the box, which stays open.
    System.Script([this] {
        EXPECT_EQ(CountBoxes(), 2);
        System.PressKey(RKey::Enter);
    });
    // One box is left, so the Enter before it went to the refusal and not to the message beneath.
    System.Script([this] {
        EXPECT_EQ(CountBoxes(), 1);
        System.PressKey(RKey::Enter);
    });
    RMessageDialogWindow::Information(RContentData::CreateFromText("2 of 3 were measured.\nTrack 3: none."));
    EXPECT_EQ(System.GetPendingSteps(), 0u);

    // A rich text has no plain text to give, and leaves the clipboard alone.
    clipboard.Failure = platform::ClipboardResult::Done;
    // A known text is put in first, so that an untouched clipboard can be told from one that was
    // emptied or overwritten.
    RClipboard::SetText("before");
    System.Script([this] { System.PressKey(RKey{'C'}, RModifier::Ctrl); });
    System.Script([this] {
        EXPECT_EQ(RClipboard::GetText(), "before");
        System.PressKey(RKey::Enter);
    });
    RMessageDialogWindow::Question(RContentData::CreateFromSTML("<b>Rich</b>"));
    EXPECT_EQ(System.GetPendingSteps(), 0u);
}

TEST_F(MessageBoxes, AForcedCursorIsLiftedWhileABoxIsOpen) {
    // The forced cursor belongs to the window system and not to a box, so the box has to put back
    // the value it found: none while it is open, Wait again afterwards.
    RWindows::Get().SetForcedCursor(RStdCursor::Wait);
    System.Script([this] {
        EXPECT_FALSE(RWindows::Get().GetForcedCursor());
        System.PressKey(RKey::Enter);
    });
    RMessageDialogWindow::Information(Message);
    EXPECT_EQ(RWindows::Get().GetForcedCursor(), RStdCursor::Wait);

    // Also when the box ends by an exception.
    System.Script([] { throw RException("Broken."); });
    EXPECT_THROW(RMessageDialogWindow::Information(Message), RException);
    EXPECT_EQ(RWindows::Get().GetForcedCursor(), RStdCursor::Wait);
    // Clears the shared setting again so that it does not outlast the test.
    RWindows::Get().SetForcedCursor({});
}

TEST_F(MessageBoxes, TheParentsWindowOwnsTheBoxAndMayDieMeanwhile) {
    auto owner = MakeWindow<RTestWindow>("Owner");
    owner->Show();
    System.Script([&] {
        EXPECT_EQ(Box().GetWindowState().GetOwner(), owner.get());
        // Destroying the owner ends the box that it owns. The answer is then false although Yes is
        // the default, so an interrupted question never counts as consent. The pointer passed as
        // parent is dangling from here on, and the service must not touch it after the box has
        // ended.
        owner.reset();
    });
    RMessageDialogService service;
    EXPECT_FALSE(service.Question(Message, owner.get(), true, {}));
}

}  // namespace

namespace {

/// Boxes at twice the size on a screen of 1024 x 768.
class MessageBoxesOnASmallScreen : public testing::Test {
protected:
    // The style start creates the window system, and System merely refers to it. The destructor
    // stops the windows, so each test begins with a new one.
    MessageBoxesOnASmallScreen() : System(*StartWithShippedStyle("Silver (standard sliders)", 200, kWorkArea)) {}
    ~MessageBoxesOnASmallScreen() override { RWindows::Stop(); }

    // The edges are inclusive: 0 to 1023 is a width of 1024.
    static constexpr RRect kWorkArea{0, 0, 1023, 767};

    /// Lays the message out in its control as it is drawn, and checks that every character that shows lies inside the
    /// control, and the control inside the part of the box that shows it.
    static void ExpectWholeMessage(RMessageDialogWindow& box, const std::string& name) {
        RControl& info = *box.FindControl("Info");
        const RShared<RContentData> content = dynamic_cast<RControlContent&>(info).GetShownContent();
        const std::unique_ptr<RDrawer> drawer = info.CreateMeasuringDrawer();
        // Font, margins and text flags are taken from the control and its content, so this layout
        // breaks the lines where the drawn one does. Other values here would measure a different
        // text.
        const RFont& font = *drawer->GetFont(content->Font);
        const RPoint margins{drawer->GetMetric(RStyleMetric::XBorderInRContent),
                             drawer->GetMetric(RStyleMetric::YBorderInRContent)};
        const RRect shown = RRect::FromSize(info.GetWindowPosition(), info.GetSize());
        // Inflating by negative margins shrinks the rectangle to the part that may hold text.
        const RRect text = shown.Inflated(-margins.X, -margins.Y);
        const RTextLineLayout layout(font, content->GetText(), text, content->TextFlags);
        EXPECT_LE(layout.GetTotalHeight(), text.GetHeight()) << name << ": " << layout.GetLineCount() << " lines";
        EXPECT_LE(layout.GetWidestLine(), text.GetWidth()) << name;
        int32_t glyphs = 0;
        // Starts inside out, so the first glyph sets all four edges and the later ones can only
        // widen it.
        RRect reach{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        layout.PlaceGlyphs([&](const RFontGlyph& glyph, RPoint pen) {
            // Glyphs without a mask draw nothing, as for a blank, and are left out. The count can
            // then be compared with the characters above the space: "a b" gives 2 both ways.
            if (glyph.Mask) ++glyphs;
            reach.Left = std::min(reach.Left, pen.X);
            reach.Top = std::min(reach.Top, pen.Y);
            // The right edge is inclusive, hence the 1 taken off: a pen at 10 with an advance of 8
            // covers 10 to 17.
            reach.Right = std::max(reach.Right, pen.X + glyph.Advance.X - 1);
            reach.Bottom = std::max(reach.Bottom, pen.Y + font.GetLineHeight() - 1);
        });
        const RString whole = content->GetText();
        // A smaller count would mean that characters were cut off, even if those that remain all
        // lie within the margins.
        EXPECT_EQ(glyphs, std::count_if(whole.begin(), whole.end(), [](char16_t c) { return c > u' '; })) << name;
        EXPECT_TRUE(text.Contains(reach)) << name << ": " << reach << " in " << text;
        // The scroller shows the message, or scrolls it.
        const auto* scroller = dynamic_cast<RScroller*>(box.FindControl("Scroller"));
        ASSERT_NE(scroller, nullptr) << name;
        const RRect view = RRect::FromSize(scroller->GetWindowPosition(), scroller->GetSize());
        EXPECT_TRUE(RRect::FromSize({}, box.GetSize()).Contains(view)) << name << ": " << view;
        // With a visible bar the message is taller than the view and cannot lie inside it, so this
        // holds for the unscrolled case alone.
        if (!scroller->GetVerticalBar().IsVisible()) {
            EXPECT_TRUE(view.Contains(shown)) << name << ": " << shown;
        }
    }

    ROffscreenWindowSystem& System;
};

TEST_F(MessageBoxesOnASmallScreen, EachLineShowsInsideTheWorkArea) {
    RString lines;
    // 12 lines have to fit without scrolling. The 60 lines below would get less than 13 pixels
    // each on a height of 768, too little for text at double size, so they must scroll.
    for (int32_t i = 1; i <= 12; ++i) lines += "Track " + RString::Number(i) + ": no partner was found.\n";
    RString tall;
    for (int32_t i = 1; i <= 60; ++i) tall += "Track " + RString::Number(i) + ": no partner was found.\n";
    // 201 characters without a place to break: the layout has to split inside the word, or the
    // widest line would exceed the text area.
    RString word = "A";
    for (int32_t i = 0; i < 200; ++i) word += "x";
    const struct {
        const char* Name;
        RString Text;
        bool Scrolls;
    } cases[] = {
        {"a path",
         "The manual has been written, but no program opened it. To read it in your web browser, open the page "
         "\"C:\\users\\somebody\\AppData\\Roaming\\Korvane\\Korvane Syncor\\Documentations\\Syncor_"
         "documentation.htm\".",
         false},
        {"a word without a separator", word + " and some more words after it.", false},
        {"many lines", lines, false},
        {"more lines than the screen holds", tall, true},
    };
    for (const auto& test : cases) {
        // Built and shown directly instead of through a static call, so nothing blocks and the box
        // can be measured in plain code after one round of messages.
        RMessageDialogWindow box(nullptr, "Information", RContentData::CreateFromText(test.Text),
                                 RContentData::CreateFromStdBitmap(RStdBitmap::Notice), 1, 0);
        box.GetButton(0).SetContent(RContentData::CreateFromIcon(RStdIcon::Ok));
        box.Show();
        System.ProcessMessages();
        System.SavePicture(box, std::string("message-on-small-screen-") + test.Name);
        const RRect onScreen = System.GetWindowRect(box);
        EXPECT_TRUE(kWorkArea.Contains(onScreen)) << test.Name << ": " << onScreen;
        // Equal sizes show that the box itself chose a size that fits, and was not trimmed on its
        // way to the screen.
        EXPECT_EQ(onScreen.GetSize(), box.GetSize()) << test.Name;
        ExpectWholeMessage(box, test.Name);
        const auto* scroller = dynamic_cast<RScroller*>(box.FindControl("Scroller"));
        // The ASSERT in ExpectWholeMessage returns from that function alone, so a missing scroller
        // has to be handled here again.
        if (!scroller) continue;
        const RScrollBar& bar = scroller->GetVerticalBar();
        EXPECT_EQ(bar.IsVisible(), test.Scrolls) << test.Name;
        if (test.Scrolls) {
            // The wheel reaches the last line.
            RControl& info = *box.FindControl("Info");
            const RRect view = RRect::FromSize(scroller->GetWindowPosition(), scroller->GetSize());
            // The last reachable position is maximum - page + 1: with a maximum of 999 and a page
            // of 400 it is 600. The limit of 1000 turns ends the loop if the wheel has no effect.
            for (int32_t turn = 0; turn < 1000 && bar.GetPosition() < bar.GetMaximum() - bar.GetPage() + 1; ++turn) {
                System.Wheel(box, {view.Left + view.GetWidth() / 2, view.Top + view.GetHeight() / 2}, -120);
            }
            // The message's last pixel row must have come up to the view's bottom edge or above
            // it, but by less than a tenth of the message's height. That rules out both a hidden
            // last line and scrolling far past the end.
            const int32_t bottom = info.GetWindowPosition().Y + info.GetHeight() - 1;
            EXPECT_LE(bottom, view.Bottom) << test.Name;
            EXPECT_GT(bottom, view.Bottom - info.GetHeight() / 10) << test.Name;
        }
        box.CloseWindow();
    }
}

}  // namespace
