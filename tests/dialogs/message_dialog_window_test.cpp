#include "dialogs/message_dialog_window.h"

#include <algorithm>

#include "gui_controls/controls/button.h"
#include "gui_core/control_content.h"
#include "gui_core/windows.h"
#include "io/clipboard.h"
#include "support/gui_core/gui_fixture.h"
#include "support/io/fake_clipboard.h"

namespace {

class MessageBoxes : public RGuiTest {
protected:
    /// The box that is open now.
    RMessageDialogWindow& Box() {
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            if (auto* box = dynamic_cast<RMessageDialogWindow*>(window)) return *box;
        }
        throw std::logic_error("no box is open");
    }

    int32_t CountBoxes() {
        const auto windows = RWindows::Get().GetTopWindows();
        return static_cast<int32_t>(std::count_if(windows.begin(), windows.end(), [](RControl* window) {
            return dynamic_cast<RMessageDialogWindow*>(window) != nullptr;
        }));
    }

    const RShared<RContentData> Message = RContentData::CreateFromText("Something happened.");
};

TEST_F(MessageBoxes, EachAnswersForItsButtonsEnterAndEscape) {
    const struct {
        const char* Name;
        std::function<void()> Act;
        bool Answer;
    } questions[] = {
        {"Enter on the default Yes", [this] { System.PressKey(RKey::Enter); }, true},
        {"Escape does nothing, then No",
         [this] {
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
        System.Script(test.Act);
        EXPECT_EQ(RMessageDialogWindow::Question(Message, nullptr, true), test.Answer) << test.Name;
        EXPECT_EQ(System.GetPendingSteps(), 0u) << test.Name;
    }

    for (bool error : {false, true}) {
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
        EXPECT_TRUE(box.GetButton(1).IsActiveControl());
        EXPECT_TRUE(box.GetButton(1).IsDefault());
        EXPECT_EQ(box.GetButton(0).GetModalValue(), RModalValue::Yes);
        EXPECT_FALSE(box.HasFlag(RControlFlag::ResizableX));
        System.PressKey(RKey::Enter);
    });
    EXPECT_FALSE(RMessageDialogWindow::Question(Message, nullptr, false));

    System.Script([this] {
        EXPECT_EQ(Box().GetText(), RString("Trouble"));
        EXPECT_EQ(Box().GetButton(0).GetText(), RString());
        System.PressKey(RKey::Enter);
    });
    RMessageDialogWindow::Error(Message, nullptr, "Trouble");
}

TEST_F(MessageBoxes, APlainLineWrapsAndTheBoxGrowsDownwards) {
    RString text;
    for (int32_t i = 0; i < 200; ++i) text += "word ";
    System.Script([this] {
        RMessageDialogWindow& box = Box();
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
    FakeClipboard clipboard;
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
    System.Script([this] {
        EXPECT_EQ(CountBoxes(), 1);
        System.PressKey(RKey::Enter);
    });
    RMessageDialogWindow::Information(RContentData::CreateFromText("2 of 3 were measured.\nTrack 3: none."));
    EXPECT_EQ(System.GetPendingSteps(), 0u);

    // A rich text has no plain text to give, and leaves the clipboard alone.
    clipboard.Failure = platform::ClipboardResult::Done;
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
    RWindows::Get().SetForcedCursor({});
}

TEST_F(MessageBoxes, TheParentsWindowOwnsTheBoxAndMayDieMeanwhile) {
    auto owner = MakeWindow<RTestWindow>("Owner");
    owner->Show();
    System.Script([&] {
        EXPECT_EQ(Box().GetWindowState().GetOwner(), owner.get());
        owner.reset();
    });
    RMessageDialogService service;
    EXPECT_FALSE(service.Question(Message, owner.get(), true, {}));
}

}  // namespace
