/*
 * Checks the life of the editor window: its flags and refresh timer, resizing through the host,
 * rebuilding its contents, default sizes and a failed creation. The tests open the editor of a
 * fixture plug-in whose host adapter records size requests and can refuse them. Time moves only
 * through the offscreen window system, so timer ticks can be counted exactly. Where a rebuild or a
 * creation is tested, a second plug-in or a replaced shell supplies the comparison or the failure.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/event_base.h"
#include "gui_controls/controls/scroller.h"
#include "gui_core/layout.h"
#include "gui_core/panel.h"
#include "gui_core/windows.h"
#include "io/file_name.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "shell/header_bar.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

namespace {

// Turns an item into its XML text, so that two stored states can be compared as strings. The bytes
// are copied, because the stream ends with the function.
std::string Text(const RXmlItem& item) {
    RMemoryStream stream;
    item.Save(stream, true);
    const auto bytes = stream.GetBytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class EditorFrame : public TestPluginEditorTest {
protected:
    void SetUp() override {
        TestPluginEditorTest::SetUp();
        // Set before any editor is opened, so that the host also sees the sizes requested during
        // opening.
        Plugin->HostAdapter = &Host;
    }

    EditorHost Host;
};

TEST_F(EditorFrame, IsABorderlessChildThatKeepsNoStateAndTicksEveryFiftyMilliseconds) {
    RCustomEditor& editor = Open();
    EXPECT_TRUE(editor.HasFlag(RControlFlag::EditorWindow));
    for (const RControlFlag flag :
         {RControlFlag::AutoSaveState, RControlFlag::MoveToScreenCenter, RControlFlag::CloseOnEscape}) {
        EXPECT_FALSE(editor.HasFlag(flag)) << static_cast<int>(flag);
    }
    EXPECT_EQ(editor.GetPosition(), (RPoint{0, 0}));
    // Help is the only caption button; minimizing or closing is not offered.
    EXPECT_EQ(editor.GetCaptionButtons(), RCaptionOptions(RCaptionOption::Help));
    EXPECT_TRUE(editor.IsTimerRunning());
    EXPECT_TRUE(Plugin->IsEditorPrepared());

    TestEffect& effect = GetTestEffect(*Plugin);
    const int32_t before = effect.ProcessUpdates;
    // The refresh runs once per interval, so four intervals must give exactly four updates.
    System->AdvanceTime(4 * RCustomEditor::kRefreshInterval);
    EXPECT_EQ(effect.ProcessUpdates - before, 4);
    CloseEditor(*Plugin);
    const int32_t closed = effect.ProcessUpdates;
    System->AdvanceTime(4 * RCustomEditor::kRefreshInterval);
    EXPECT_EQ(effect.ProcessUpdates, closed) << "a closed frame refreshes nothing";
}

TEST_F(EditorFrame, OpeningChangesNoInstancesState) {
    // What a state file would hand over if the editor read one: all instances share the editor's id.
    RXmlItem state("ControlState"_s);
    // Each planted value differs from the plug-in's own state: bypass is off, the slot is 0 and
    // the compensation is off. Reading the file would therefore show in the checks below.
    state.SetAttribute("Bypass"_s, "1"_s);
    RXmlItem& bar = state.GetOrCreateSubItem("container"_s);
    bar.SetAttribute("selected"_s, "3"_s);
    bar.GetOrCreateSubItem("presets"_s).SetAttribute("selected"_s, "3"_s);
    bar.GetOrCreateSubItem("AGC"_s).SetAttribute("switched"_s, "1"_s);
    state.SaveToFile(RFileName::Combine(RModule::Get()->GetDataPath(), RModule::Get()->GetName() + ".winstate"_s));

    RXmlItem before("settings"_s);
    Plugin->Store(RStoreRequest::Save(before));
    RCustomEditor& editor = Open();
    // Lets work that was queued during opening run as well, since it too could change the state.
    for (int32_t round = 0; round < 4; ++round) RExecuteQueuedEvents();
    CloseEditor(*Plugin);
    RXmlItem after("settings"_s);
    Plugin->Store(RStoreRequest::Save(after));
    EXPECT_FALSE(Plugin->BypassFlag);
    EXPECT_FALSE(Plugin->AutoGainEnabled);
    EXPECT_EQ(Plugin->GetCurrentSettingsSlot(), 0);
    EXPECT_EQ(Text(before), Text(after));
    EXPECT_EQ(&editor, OpenEditor(*Plugin));
}

TEST_F(EditorFrame, ARefusedResizeLeavesTheWindowAlone) {
    RCustomEditor& editor = Open();
    const RSize size = editor.GetSize();
    Host.AcceptsSizes = false;
    // The host is asked first; its refusal makes the call return false before the window changes.
    EXPECT_FALSE(Plugin->ResizeEditor({size.Width + 40, size.Height + 30}));
    EXPECT_EQ(editor.GetSize(), size);
    Host.AcceptsSizes = true;
    EXPECT_TRUE(Plugin->ResizeEditor({size.Width + 40, size.Height + 30}));
    EXPECT_EQ(editor.GetSize(), (RSize{size.Width + 40, size.Height + 30}));
    EXPECT_EQ(Host.SizeRequests.back(), editor.GetSize()) << "the window tells the host of its new size too";
}

TEST_F(EditorFrame, ARebuildKeepsTheWindowAndBuildsItsContentsAnew) {
    RCustomEditor& editor = Open();
    // Kept to compare addresses only. The rebuild replaces the header, so the pointer must not be
    // followed afterwards.
    const RHeaderBar* header = editor.GetHeaderBar();
    const size_t captionButtons = editor.GetSpecialCaptionButtons().size();
    ASSERT_TRUE(Plugin->RebuildEditor());
    EXPECT_EQ(&Plugin->GetEditor()->GetWindow(), &editor);
    EXPECT_NE(editor.GetHeaderBar(), nullptr);
    EXPECT_NE(editor.GetHeaderBar(), header);
    // A rebuild that added its caption buttons to the old ones would raise this count.
    EXPECT_EQ(editor.GetSpecialCaptionButtons().size(), captionButtons);
    ASSERT_NE(editor.GetBody(), nullptr);
    // The header bar has to be the first control of the first layout again, not appended after the
    // rest.
    EXPECT_EQ(editor.GetBody()->GetContainer().GetLayouts().front()->GetControls().front(),
              editor.GetHeaderBar()->GetBar());
    EXPECT_TRUE(Plugin->IsEditorPrepared());

    auto fresh = MakeTestPlugin();
    EXPECT_TRUE(fresh->RebuildEditor()) << "without an editor a rebuild creates one";
    EXPECT_NE(fresh->GetEditor(), nullptr);
}

/// How wide the caption bar leaves its title.
int32_t TitleWidth(const RControl& editor) {
    // Gives 0 when there is no caption panel, which is why the test also asks for a width above 0.
    const RControl* panel = editor.FindControl("CaptionPanel"_s);
    return panel ? panel->GetActiveRect().GetWidth() : 0;
}

TEST_F(EditorFrame, ARebuildInAnotherModeComesOutAsAFreshEditorInThatMode) {
    // A stored default size would otherwise decide the size of the fresh editors.
    Plugin->ResetDefaultSize();
    Plugin->SetEditorMode(REditorMode::Sliders);
    RCustomEditor& editor = Open();
    // Starting from Sliders, each round is a real change: to Knobs, to Buttons and back to
    // Sliders.
    for (const REditorMode mode : {REditorMode::Knobs, REditorMode::Buttons, REditorMode::Sliders}) {
        Plugin->SetEditorMode(mode);
        ASSERT_TRUE(Plugin->RebuildEditor());
        const RSize rebuilt = editor.GetSize();
        const int32_t rebuiltTitle = TitleWidth(editor);
        if (mode == REditorMode::Knobs) System->SavePicture(editor, "editor-rebuilt-knobs");

        // The fresh plug-in is not given a mode itself; the comparison relies on the mode set
        // through Plugin reaching it too.
        auto fresh = MakeTestPlugin();
        RCustomEditor* other = OpenEditor(*fresh);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(rebuilt, other->GetSize()) << static_cast<int>(mode);
        EXPECT_EQ(rebuiltTitle, TitleWidth(*other)) << static_cast<int>(mode);
        EXPECT_GT(rebuiltTitle, 0);
        CloseEditor(*fresh);
    }
    // The mode reaches other instances, so the test puts it back even if the loop's order changes.
    Plugin->SetEditorMode(REditorMode::Sliders);
}

class EditorSizePreferences : public EditorFrame {};

TEST_F(EditorSizePreferences, TheStoredDefaultSizeGrowsToTheMinimalOne) {
    Plugin->ResetDefaultSize();
    RCustomEditor& editor = Open();
    const RSize minimal = editor.GetMinimalSize();
    const RSize laidOut = editor.GetSize();
    EXPECT_GE(laidOut.Width, minimal.Width);
    EXPECT_TRUE(Plugin->IsEditorPrepared());

    struct Case {
        RSize stored;
        RSize expected;
    };
    // Width and height are raised separately: a stored width 100 below the minimum becomes the
    // minimum, while the height 50 above it stays.
    for (const Case& c : {Case{{minimal.Width - 100, minimal.Height + 50}, {minimal.Width, minimal.Height + 50}},
                          Case{{minimal.Width + 120, minimal.Height - 20}, {minimal.Width + 120, minimal.Height}},
                          Case{{minimal.Width + 30, minimal.Height + 40}, {minimal.Width + 30, minimal.Height + 40}}}) {
        Plugin->SetDefaultSize(c.stored);
        Plugin->ResizeEditorToDefault();
        EXPECT_EQ(editor.GetSize(), c.expected);
        EXPECT_EQ(Host.SizeRequests.back(), c.expected);
    }
    Plugin->ResetDefaultSize();
    // Still the size of the last case, 30 wider and 40 higher than the minimum.
    const RSize kept = editor.GetSize();
    Plugin->ResizeEditorToDefault();
    EXPECT_EQ(editor.GetSize(), kept) << "without a stored size the window keeps its own";
}

/// Gives the plug-in an editor whose filling fails once.
class FailingShell : public REditorShell {
public:
    using REditorShell::REditorShell;

    std::unique_ptr<RPluginEditor> NewEditor(RKorvaneAudioEffectPlugin& plugin) override {
        auto editor = REditorShell::NewEditor(plugin);
        // The count is read before it drops: the first call sees 1 and gets the failing editor,
        // the second sees 0 and gets the real one.
        if (Failures-- > 0) return std::make_unique<Failing>(std::move(editor));
        return editor;
    }

    int32_t Failures = 1;

private:
    // Wraps a real editor, so a window already exists when CreateContents throws and there is
    // something to clean up. Access to the window, its size and the removal of contents are passed
    // on; the rest does nothing.
    struct Failing : RPluginEditor {
        explicit Failing(std::unique_ptr<RPluginEditor> inner) : Inner(std::move(inner)) {}
        RControl& GetWindow() override { return Inner->GetWindow(); }
        void CreateContents() override { throw std::runtime_error("out of handles"); }
        void DestroyContents() override { Inner->DestroyContents(); }
        void ShrinkToContents() override {}
        void Prepare(RSize, RSize) override {}
        RSize GetSize() const override { return Inner->GetSize(); }
        void SetSize(RSize size) override { Inner->SetSize(size); }
        void SetOpen(bool) override {}
        void Repaint() override {}
        // Owned, so destroying the wrapper destroys the real editor too.
        std::unique_ptr<RPluginEditor> Inner;
    };
};

TEST_F(EditorFrame, AFailedCreationLeavesNoEditorBehind) {
    // The factory stores the new window system in System, as the fixture's helpers work through
    // that pointer.
    FailingShell shell([this] {
        auto system = std::make_unique<ROffscreenWindowSystem>();
        System = system.get();
        return system;
    });
    RPluginShell::Install(&shell);
    EXPECT_FALSE(Plugin->CreateEditor());
    EXPECT_EQ(Plugin->GetEditor(), nullptr);
    EXPECT_FALSE(Plugin->IsEditorPrepared());
    EXPECT_TRUE(RWindows::Find()->GetTopWindows().empty()) << "the half-built window is gone";

    EXPECT_TRUE(Plugin->CreateEditor()) << "the next request builds an editor";
    // The plug-in's editor came from the local shell, so it goes first. The fixture's shell is
    // then put back before the local one leaves scope and the installed pointer would dangle.
    Plugin.reset();
    RPluginShell::Install(&Shell);
}

}  // namespace
