/*
 * Checks that the header bar's style command writes the style file and asks the host for the
 * editor's size, and that a failed write still does the latter and reports an error. A recording
 * message service and a recording host replace the real ones for each test, and the style file is
 * removed before and after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui_core/gui_services.h"
#include "io/file.h"
#include "io/xml_item.h"
#include "shell/header_bar.h"
#include "shell/style_configuration.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

namespace {

/// Keeps the errors that would be shown.
class RecordingMessages : public RMessageService {
public:
    void Information(const RShared<RContentData>&, RControl*, const RString&) override {}
    void Error(const RShared<RContentData>& message, RControl*, const RString& title) override {
        Errors.push_back(message->GetText());
        Titles.push_back(title);
    }
    // Answers at once with the default, so no question can hold up a test.
    bool Question(const RShared<RContentData>&, RControl*, bool defaultYes, const RString&) override {
        return defaultYes;
    }

    std::vector<RString> Errors;
    std::vector<RString> Titles;
};

class EditStylePreferences : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ForgetStyleFile();
        // The service is a member of the fixture, so TearDown has to uninstall it before the
        // fixture is destroyed.
        RMessageService::Install(&Messages);
        Plugin = MakeTestPlugin();
        Plugin->HostAdapter = &Host;
    }
    void TearDown() override {
        ForgetStyleFile();
        Plugin.reset();
        RMessageService::Install(nullptr);
        EditorTest::TearDown();
    }

    RecordingMessages Messages;
    EditorHost Host;
    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin;
};

TEST_F(EditStylePreferences, KeepsTheStyleEvenAfterCancelAndHasTheHostFollowTheEditor) {
    RCustomEditor& editor = *OpenEditor(*Plugin);
    // Drops the requests made while opening, so that the count below covers the style command
    // only.
    Host.SizeRequests.clear();
    editor.GetHeaderBar()->OnEditStyle();

    RXmlItem written;
    ASSERT_TRUE(written.LoadFromFile(RStyleConfiguration::GetFileName()));
    EXPECT_EQ(written.GetName(), "StyleConfiguration"_s);
    EXPECT_EQ(written.GetAttribute("Style"_s), "Silver (standard sliders)"_s);
    EXPECT_EQ(written.GetAttribute("maincolor0"_s), "5072877C"_s);
    ASSERT_EQ(Host.SizeRequests.size(), 1u);
    EXPECT_EQ(Host.SizeRequests[0], editor.GetSize());
    EXPECT_TRUE(Messages.Errors.empty());
}

TEST_F(EditStylePreferences, AFileThatCannotBeWrittenStillResizesTheFrameAndSaysWhy) {
    RCustomEditor& editor = *OpenEditor(*Plugin);
    // A folder in the file's place cannot be replaced by a file.
    RFile::CreatePath(RStyleConfiguration::GetFileName());
    Host.SizeRequests.clear();
    editor.GetHeaderBar()->OnEditStyle();
    // The size request must come even though saving failed, and exactly once.
    ASSERT_EQ(Host.SizeRequests.size(), 1u);
    EXPECT_EQ(Host.SizeRequests[0], editor.GetSize());
    ASSERT_EQ(Messages.Errors.size(), 1u);
    EXPECT_FALSE(Messages.Errors[0].IsEmpty());
    EXPECT_EQ(Messages.Titles[0], "Error"_s);
}

}  // namespace
