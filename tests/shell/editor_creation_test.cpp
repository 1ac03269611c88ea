/*
 * Checks that closing an editor keeps its window for the next opening, and that a second plug-in
 * gets its editor from the window system already running.
 */
#include <gtest/gtest.h>

#include "gui_core/windows.h"
#include "shell/header_bar.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

namespace {

class EditorCreation : public EditorTest {};

TEST_F(EditorCreation, TheFirstOpeningStartsTheGuiAndLaterOnesReuseTheWindow) {
    auto plugin = MakeTestPlugin();
    RCustomEditor* editor = OpenEditor(*plugin);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(System, nullptr);
    EXPECT_TRUE(editor->IsEmbedded());
    EXPECT_TRUE(plugin->IsEditorOpen());
    EXPECT_NE(editor->GetHeaderBar(), nullptr);

    CloseEditor(*plugin);
    EXPECT_FALSE(plugin->IsEditorOpen());
    // The closed editor still exists, so there is nothing to create and the result is false.
    EXPECT_FALSE(plugin->CreateEditor()) << "a second request makes no new editor";
    EXPECT_EQ(OpenEditor(*plugin), editor);

    ROffscreenWindowSystem* first = System;
    auto second = MakeTestPlugin();
    ASSERT_NE(OpenEditor(*second), nullptr);
    EXPECT_EQ(System, first) << "the window system starts once per process";
}

}  // namespace
