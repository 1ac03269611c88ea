/*
 * Opens the test plug-in's editor under a given style, saves pictures of it and checks that the
 * controls fit their frames. The tests write the style file before they make the plug-in and open
 * the editor, so the style is in place when the editor is built. Deleting the plug-in ends each
 * test body, and the fixture then removes the style file.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/style_configuration.h"
#include "support/gui_controls/controls/frame_fit.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

namespace {

/// Writes the user's style file; under Wine that file outlives the test, so it goes again afterwards.
class StyledEditorTest : public EditorTest {
protected:
    void TearDown() override {
        ForgetStyleFile();
        EditorTest::TearDown();
    }
};

class EditorPicture : public StyledEditorTest, public testing::WithParamInterface<const char*> {};

TEST_P(EditorPicture, ShowsTheFrameAroundTheTestEffect) {
    const std::string style = GetParam();
    WriteFile(RStyleConfiguration::GetFileName(), "<StyleConfiguration Style=\"" + style + "\"/>");
    auto plugin = MakeTestPlugin();
    RCustomEditor* editor = OpenEditor(*plugin);
    ASSERT_NE(editor, nullptr);
    // The first letter picks the picture's name: "Default" gives "editor-frame-default", anything
    // else "editor-frame-silver". A new style starting with another letter would overwrite the
    // silver pictures.
    const std::string name = "editor-frame-" + std::string(style[0] == 'D' ? "default" : "silver");
    System->SavePicture(*editor, name);
    ExpectControlsInsideFrames(*editor, name);
    // The width is handed back unchanged, so the second pair of checks sees a change of height
    // alone.
    editor->SetSize({editor->GetWidth(), 360});
    System->SavePicture(*editor, name + "-tall");
    ExpectControlsInsideFrames(*editor, name + "-tall");
    plugin.reset();
}

class EnlargedEditorPicture : public StyledEditorTest {};

TEST_F(EnlargedEditorPicture, ShowsTheFrameScaledByTheStyle) {
    WriteFile(RStyleConfiguration::GetFileName(),
              "<StyleConfiguration Style=\"Silver (standard sliders)\" ResizeX=\"1.5\" ResizeY=\"1.5\"/>");
    auto plugin = MakeTestPlugin();
    RCustomEditor* editor = OpenEditor(*plugin);
    ASSERT_NE(editor, nullptr);
    System->SavePicture(*editor, "editor-frame-enlarged");
    ExpectControlsInsideFrames(*editor, "editor-frame-enlarged");
    plugin.reset();
}

INSTANTIATE_TEST_SUITE_P(Styles, EditorPicture, testing::Values("Default", "Silver (standard sliders)"));

}  // namespace
