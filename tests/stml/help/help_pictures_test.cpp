/*
 * Opens the context help of a test control under each of two style files and saves a picture of
 * the help window. The fixture loads the style, starts the windows on an offscreen system and
 * installs the help service. The test queues a step that finds, saves and closes the help window,
 * and only then asks for the help.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "gui/core/windows.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "io/xml_item.h"
#include "stml/help/context_help.h"
#include "stml/help/viewer_window.h"
#include "styles/textured_style.h"
#include "support/gui/core/gui_fixture.h"
#include "support/gui/core/offscreen_window_system.h"
#include "support/gui/core/test_controls.h"

namespace {

/// A knob-like control that also explains how its kind is used.
class Described : public RTestControl {
public:
    Described(RControl* parent, const RString& id, RRect rect) : RTestControl(parent, id, rect, RControlType::Knob) {
        SetHelp(
            "<name>Delay</name> adds <range>-32 to 32</range> samples to the measured delay. Use it to move a "
            "track by ear, for example when the <reference>Analyse</reference> result sounds too far.");
    }

    // Runs the base version first, then adds the usage to the same item, with one sub-item for
    // each gesture.
    void BuildHelp(RXmlItem& item) override {
        RControl::BuildHelp(item);
        item.SetAttribute("controlname", "Knob");
        item.SetAttribute("control", "A knob sets one value.");
        item.AddSubItem("controlitem").SetText("<control>Drag up or down</control> to change the value.");
        item.AddSubItem("controlitem").SetText("<control>Right click</control> to reset it to its default.");
    }
};

/// The help window in each shipped style, for a person to look at in the build folder's "pictures".
class ShippedHelp : public testing::TestWithParam<const char*> {
protected:
    ShippedHelp() {
        // The path is relative, so the working directory must hold that folder.
        std::ifstream file(std::string("Korvane/RTexturedStyles/") + GetParam() + ".rrf", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        auto style = std::make_unique<RTexturedStyle>();
        RMemoryStream stream(bytes);
        style->LoadResources(stream);
        auto system = std::make_unique<ROffscreenWindowSystem>();
        // Taken before the move below, which leaves `system` empty.
        System = system.get();
        RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style), std::move(system));
        RHelpService::Install(&Service);
    }
    // The service is a member that dies after this body, so it is uninstalled first.
    ~ShippedHelp() override {
        RHelpService::Install(nullptr);
        RWindows::Stop();
    }

    ROffscreenWindowSystem* System = nullptr;
    RHelpWindowService Service;
};

TEST_P(ShippedHelp, TheHelpWindowShowsTheControlsHelpAndUsage) {
    auto window = MakeWindow<RTestWindow>("Editor", RSize{300, 200});
    auto& knob = window->Add<Described>("Delay", RRect{20, 20, 69, 69});
    window->Show();
    System->ProcessMessages();
    // The first letter picks the picture's name: "Default" gives "help-default", the other style
    // "help-silver".
    const std::string name = std::string("help-") + (GetParam()[0] == 'D' ? "default" : "silver");
    // Must be queued before Show, as the step works on the window that Show opens.
    System->Script([&] {
        for (RControl* open : RWindows::Get().GetTopWindows()) {
            if (auto* help = dynamic_cast<RViewerWindow*>(open)) {
                System->SavePicture(*help, name);
                EXPECT_GE(help->GetWidth(), 400);
                help->RequestClose();
            }
        }
    });
    RContextHelp::Show(RHelpMode::Key, knob);
    // A step still pending would mean that the expectations above never ran.
    EXPECT_EQ(System->GetPendingSteps(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedHelp, testing::Values("Default", "Silver (standard sliders)"));

}  // namespace
