#include <gtest/gtest.h>

#include "editors/help/context_help.h"
#include "editors/help/viewer_window.h"
#include "gui_core/windows.h"
#include "io/xml_item.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"
#include "support/styles/shipped_style_test.h"

namespace {

/// A knob-like control that also explains how its kind is used.
class Described : public RTestControl {
public:
    Described(RControl* parent, const RString& id, RRect rect) : RTestControl(parent, id, rect, RControlType::Knob) {
        SetHelp(
            "<name>Delay</name> adds <range>-32 to 32</range> samples to the measured delay. Use it to move a "
            "track by ear, for example when the <reference>Analyse</reference> result sounds too far.");
    }

    void BuildHelp(RXmlItem& item) override {
        RControl::BuildHelp(item);
        item.SetAttribute("controlname", "Knob");
        item.SetAttribute("control", "A knob sets one value.");
        item.AddSubItem("controlitem").SetText("<control>Drag up or down</control> to change the value.");
        item.AddSubItem("controlitem").SetText("<control>Right click</control> to reset it to its default.");
    }
};

/// The help window in each shipped style, for a person to look at in the build folder's "pictures".
class ShippedHelp : public RShippedStyleTest {
protected:
    ShippedHelp() { RHelpService::Install(&Service); }
    ~ShippedHelp() override { RHelpService::Install(nullptr); }

    RHelpWindowService Service;
};

TEST_P(ShippedHelp, TheHelpWindowShowsTheControlsHelpAndUsage) {
    auto window = MakeWindow<RTestWindow>("Editor", RSize{300, 200});
    auto& knob = window->Add<Described>("Delay", RRect{20, 20, 69, 69});
    window->Show();
    System->ProcessMessages();
    const std::string name = PictureName("help");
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
    EXPECT_EQ(System->GetPendingSteps(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedHelp, R_SHIPPED_STYLES);

}  // namespace
