/*
 * Draws the preset window and its menu offscreen in the default textured style, saves the
 * pictures, and checks that controls lie inside their frames and stay reachable on small or
 * strongly scaled screens. The fixture loads the style, starts the window system and writes a
 * preset file, in that order; the tests then open the window through ShowPresetWindow. The fixture
 * for screens changes only the work area and the factor, which have to be set before the base
 * SetUp reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "gui_controls/controls/button.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "preset_windows/preset_buttons.h"
#include "preset_windows/preset_view.h"
#include "preset_windows/preset_window.h"
#include "presets/preset_manager.h"
#include "styles/textured_style.h"
#include "support/gui_controls/controls/frame_fit.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/offscreen_window_system.h"
#include "support/io/scratch.h"
#include "support/presets/preset_fixture.h"

namespace {

// A folder's own presets count before those of its subfolders, whatever their order in the text:
// Init 0, Wide room 1, Tight drums 2, Kick in and out 3, Pair 4.
constexpr const char* kPresets = R"(<Syncorpresets><preset name="Init" Value="a"/><preset name="Wide room" Value="b"/>
    <preset name="Tight drums" Value="c"/><Directory Name="Drums"><Directory Name="Overheads">
    <preset name="Pair" Value="d"/></Directory><preset name="Kick in and out" Value="e"/></Directory>
    <Directory Name="Vocals"/></Syncorpresets>)";

/// The preset window and the preset menu in the shipped default style, for a person to look at in "pictures".
class PresetWindowPicture : public ScratchTest {
protected:
    // WorkArea and Factor are read here, so a derived fixture sets them before it calls this. The
    // style gets its factors before RWindows::Start, as it takes them over when it starts.
    void SetUp() override {
        ScratchTest::SetUp();
        // The path is relative, so the test depends on the working directory it is run from.
        std::ifstream file("Korvane/RTexturedStyles/Default.rrf", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        auto style = std::make_unique<RTexturedStyle>();
        RMemoryStream stream(bytes);
        style->LoadResources(stream);
        // The style takes its size factor from its definition when it starts.
        style->GetResources().SetAttribute("ResizeX"_s, Factor);
        style->GetResources().SetAttribute("ResizeY"_s, Factor);
        auto system = std::make_unique<ROffscreenWindowSystem>(WorkArea);
        // Kept as a plain pointer because the ownership moves into RWindows::Start on the next
        // line. It must not be used after RWindows::Stop.
        System = system.get();
        RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style), std::move(system));
        Manager.Owner = &Owner;
        Manager.KindWord = "PresetWindowPicture"_s;
        const RString path = Manager.GetPresetsFilePath();
        RFile::CreatePath(RFileName::GetDirectory(path));
        RMemoryStream text;
        text.Write(kPresets, static_cast<int32_t>(std::char_traits<char>::length(kPresets)));
        RXmlItem root;
        // Writing leaves the position at the end of the text; without the step back, loading would
        // find nothing to read.
        text.Seek(0);
        root.LoadFromStream(text);
        root.SaveToFile(path);
    }
    void TearDown() override {
        // The window goes while the window system still runs; RWindows::Stop comes after it.
        Manager.SetOpenWindow(nullptr);
        RFile::Delete(Manager.GetPresetsFilePath());
        RWindows::Stop();
        ScratchTest::TearDown();
    }

    RRect WorkArea{0, 0, 1279, 1023};
    double Factor = 1.0;
    ROffscreenWindowSystem* System = nullptr;
    TextPresetOwner Owner;
    RPresetManagerT<TextPresetOwner> Manager;
};

TEST_F(PresetWindowPicture, WindowAndMenuDraw) {
    auto main = MakeWindow<RTestWindow>("Main", RSize{420, 300});
    main->Show();
    // Index 3 is "Kick in and out", so the window is expected to open on Drums, although Overheads
    // and its preset stand earlier in the file.
    Manager.CurrentIndex = 3;
    RPresetWindow* window = ShowPresetWindow(Manager, *main, RPresetView::ByName());
    ASSERT_NE(window, nullptr);
    System->ProcessMessages();
    System->SavePicture(*window, "preset_window-default");
    ExpectControlsInsideFrames(*window, "preset_window-default");
    EXPECT_EQ(window->GetTree().GetCurrentItem()->Name, u"Drums");
    // The scroll bars end above the button rows instead of running down behind them.
    const auto barEndsAbove = [](const RControl& bar, const RControl& button) {
        return bar.GetRectInParent().Bottom <= button.GetRectInParent().Top;
    };
    EXPECT_TRUE(barEndsAbove(window->GetTree().GetScrollBar(), window->GetRenameButton()));
    EXPECT_TRUE(barEndsAbove(window->GetList().GetScrollBar(), window->GetLoadButton()));

    // The menu runs as a dialog inside ShowPresetMenu, so the step that finds, checks and cancels
    // it has to be queued before that call. Without the Cancel the call would not come back.
    System->Script([&] {
        RMenu* menu = nullptr;
        for (RControl* top : RWindows::Get().GetTopWindows()) {
            if (auto* found = dynamic_cast<RMenu*>(top); found && found->GetWindowState().IsOpenAsDialog())
                menu = found;
        }
        ASSERT_NE(menu, nullptr);
        // The three presets of the root and three entries of the menu's own; presets inside
        // folders are not listed.
        EXPECT_EQ(menu->GetCount(), 6);
        System->SavePicture(*menu, "preset_menu-default");
        ExpectControlsInsideFrames(*menu, "preset_menu-default");
        menu->Cancel();
    });
    EXPECT_FALSE(ShowPresetMenu(Manager, *main, "Shows a preset editor providing additional features."_s,
                                "Closes this menu."_s, RPresetView::ByName()));
}

// One case of the screen test: the size of the work area and the factor given to the style as
// ResizeX and ResizeY.
struct Screen {
    RSize Size;
    double Factor;
};

class PresetWindowOnScreen : public PresetWindowPicture, public testing::WithParamInterface<Screen> {
protected:
    // Both members are set first, because the base SetUp builds the style and the window system
    // from them. Set afterwards, they would leave each case on the default screen.
    void SetUp() override {
        WorkArea = RRect::FromSize({0, 0}, GetParam().Size);
        Factor = GetParam().Factor;
        PresetWindowPicture::SetUp();
    }
};

// Opens the window on each screen, checks that it fits the work area, then scrolls to four of its
// buttons in turn and expects each to lie wholly in the visible part of the scroller.
TEST_P(PresetWindowOnScreen, EveryButtonCanBeReached) {
    auto main = MakeWindow<RTestWindow>("Main", RSize{420, 300});
    main->Show();
    RPresetWindow* window = ShowPresetWindow(Manager, *main, RPresetView::ByName());
    ASSERT_NE(window, nullptr);
    System->ProcessMessages();
    // Names the picture and the messages by case: 1366 by 768 at factor 1.5 gives
    // "preset_window-1366x768-150".
    const std::string name = "preset_window-" + std::to_string(GetParam().Size.Width) + "x" +
                             std::to_string(GetParam().Size.Height) + "-" +
                             std::to_string(static_cast<int>(Factor * 100));
    System->SavePicture(*window, name);
    ExpectControlsInsideFrames(*window, name);
    EXPECT_TRUE(WorkArea.Contains(System->GetWindowRect(*window))) << name;
    EXPECT_LE(window->GetWidth(), WorkArea.GetWidth()) << name;
    EXPECT_LE(window->GetHeight(), WorkArea.GetHeight()) << name;
    const RControl& close = *window->FindControl("closebutton"_s);
    EXPECT_LE(close.GetWindowPosition().Y + close.GetHeight(), window->GetHeight()) << name;

    auto& scroller = dynamic_cast<RScroller&>(*window->FindControl("scroller"_s));
    // The client rectangle is moved into window coordinates, the same in which the buttons'
    // rectangles are built below. Compared in different coordinates, Contains would mean nothing.
    const RRect visible = scroller.GetClientRect().Moved(scroller.GetWindowPosition());
    for (RButton* button : {&window->GetRenameButton(), &window->GetDeleteFolderButton(), &window->GetLoadButton(),
                            &window->GetDeletePresetButton()}) {
        // Scrolled as far as the button's corner lies in view, or as far as each bar goes.
        const RPoint at = button->GetWindowPosition() - scroller.GetContainer().GetWindowPosition();
        for (auto [bar, offset] :
             {std::pair(&scroller.GetHorizontalBar(), at.X), std::pair(&scroller.GetVerticalBar(), at.Y)}) {
            // A bar can go no further than its maximum less one page. With a maximum of 500 and a
            // page of 300, an offset of 350 is held at 200, and the button then shows somewhere
            // inside the view instead of at its corner.
            if (bar->IsVisible()) bar->SetPosition(std::clamp(offset, 0, bar->GetMaximum() - bar->GetPage()), true);
        }
        window->Repaint();
        // Read only after the scrolling, since the button's position in the window changes with
        // the bars.
        const RRect shown = RRect::FromSize(button->GetWindowPosition(), button->GetSize());
        EXPECT_TRUE(visible.Contains(shown))
            << name << ": " << button->GetId().ToUtf8() << " at " << shown << " in " << visible;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PresetWindowOnScreen,
                         testing::Values(Screen{{1366, 768}, 0.8}, Screen{{1366, 768}, 1.0}, Screen{{1366, 768}, 1.5},
                                         Screen{{1366, 768}, 2.0}, Screen{{1024, 768}, 1.0}, Screen{{1024, 768}, 2.0}));

/// A state that the window saved before its panes could scroll still applies, and a state of today has its form.
TEST_F(PresetWindowPicture, AnEarlierStateStillApplies) {
    auto main = MakeWindow<RTestWindow>("Main", RSize{420, 300});
    main->Show();
    RPresetWindow* window = ShowPresetWindow(Manager, *main, RPresetView::ByName());
    ASSERT_NE(window, nullptr);
    System->ProcessMessages();
    RXmlItem saved("state");
    ASSERT_TRUE(window->SaveState(saved));
    // The panes' state lies where it always did, and the scroller adds nothing.
    ASSERT_NE(saved.FindSubItem("splitter"_s), nullptr);
    EXPECT_EQ(saved.FindSubItem("scroller"_s), nullptr);

    // A state of the earlier form, with its own width for the folders, gives that width back.
    RXmlItem earlier("state");
    // A state with nothing but the splitter is enough for LoadState. The width goes in as the
    // number 37 and is compared as text after the second save.
    earlier.AddSubItem("splitter"_s).SetAttribute("columns0"_s, 37);
    window->LoadState(earlier);
    RXmlItem again("state");
    ASSERT_TRUE(window->SaveState(again));
    ASSERT_NE(again.FindSubItem("splitter"_s), nullptr);
    EXPECT_EQ(again.FindSubItem("splitter"_s)->GetAttribute("columns0"_s), "37"_s);
}

}  // namespace
