/*
 * Draws the preset window and the preset menu off screen, saves both as pictures and checks what
 * can be told without a person: the selected folder, where the scroll bars end and the number of
 * menu entries. SetUp starts the windows with the style and an offscreen system, then stores a
 * preset file where the manager looks for it. The menu holds up its caller while open, so its
 * checks are queued before the call that shows it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "gui/core/windows.h"
#include "gui/lists/menu.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "presets/preset_manager.h"
#include "presets/windows/preset_buttons.h"
#include "presets/windows/preset_view.h"
#include "presets/windows/preset_window.h"
#include "styles/textured_style.h"
#include "support/gui/core/gui_fixture.h"
#include "support/gui/core/offscreen_window_system.h"
#include "support/io/scratch.h"
#include "support/presets/preset_fixture.h"

namespace {

// Counted from 0 with a folder's own presets before its subfolders: Init 0, Wide room 1, Tight
// drums 2, Kick in and out 3, Pair 4. Vocals is an empty folder.
constexpr const char* kPresets = R"(<Syncorpresets><preset name="Init" Value="a"/><preset name="Wide room" Value="b"/>
    <preset name="Tight drums" Value="c"/><Directory Name="Drums"><Directory Name="Overheads">
    <preset name="Pair" Value="d"/></Directory><preset name="Kick in and out" Value="e"/></Directory>
    <Directory Name="Vocals"/></Syncorpresets>)";

/// The preset window and the preset menu in the shipped default style, for a person to look at in "pictures".
class PresetWindowPicture : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        // A relative path, so the result depends on the directory the test runs in.
        std::ifstream file("Korvane/RTexturedStyles/Default.rrf", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        auto style = std::make_unique<RTexturedStyle>();
        RMemoryStream stream(bytes);
        style->LoadResources(stream);
        auto system = std::make_unique<ROffscreenWindowSystem>();
        // Ownership moves to RWindows::Start below, so the plain pointer has to be taken before
        // the move.
        System = system.get();
        RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style), std::move(system));
        Manager.Owner = &Owner;
        Manager.KindWord = "PresetWindowPicture"_s;
        const RString path = Manager.GetPresetsFilePath();
        RFile::CreatePath(RFileName::GetDirectory(path));
        RMemoryStream text;
        text.Write(kPresets, static_cast<int32_t>(std::char_traits<char>::length(kPresets)));
        RXmlItem root;
        // Writing left the position at the end; loading has to begin at the start.
        text.Seek(0);
        root.LoadFromStream(text);
        root.SaveToFile(path);
    }
    void TearDown() override {
        // The manager lets go of its window while the windows still run, and the preset file is
        // deleted so that no later run finds it.
        Manager.SetOpenWindow(nullptr);
        RFile::Delete(Manager.GetPresetsFilePath());
        RWindows::Stop();
        ScratchTest::TearDown();
    }

    ROffscreenWindowSystem* System = nullptr;
    // Declared before Manager, which holds its address, and so destroyed after it.
    TextPresetOwner Owner;
    RPresetManagerT<TextPresetOwner> Manager;
};

TEST_F(PresetWindowPicture, WindowAndMenuDraw) {
    auto main = MakeWindow<RTestWindow>("Main", RSize{420, 300});
    main->Show();
    // Kick in and out, which lies directly in Drums; this is why the tree is expected to open on
    // that folder.
    Manager.CurrentIndex = 3;
    RPresetWindow* window = ShowPresetWindow(Manager, *main, RPresetView::ByName());
    ASSERT_NE(window, nullptr);
    System->ProcessMessages();
    System->SavePicture(*window, "preset_window-default");
    EXPECT_EQ(window->GetTree().GetCurrentItem()->Name, u"Drums");
    // The scroll bars end above the button rows instead of running down behind them.
    const auto barEndsAbove = [](const RControl& bar, const RControl& button) {
        return bar.GetRectInParent().Bottom <= button.GetRectInParent().Top;
    };
    EXPECT_TRUE(barEndsAbove(window->GetTree().GetScrollBar(), window->GetRenameButton()));
    EXPECT_TRUE(barEndsAbove(window->GetList().GetScrollBar(), window->GetLoadButton()));

    // Has to be queued before ShowPresetMenu, which returns only once this step has cancelled the
    // menu. The cancel is also why that call is expected to give false.
    System->Script([&] {
        RMenu* menu = nullptr;
        for (RControl* top : RWindows::Get().GetTopWindows()) {
            if (auto* found = dynamic_cast<RMenu*>(top); found && found->IsOpenAsDialog()) menu = found;
        }
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetCount(), 6);
        System->SavePicture(*menu, "preset_menu-default");
        menu->Cancel();
    });
    EXPECT_FALSE(ShowPresetMenu(Manager, *main, "Shows a preset editor providing additional features."_s,
                                "Closes this menu."_s, RPresetView::ByName()));
}

}  // namespace
