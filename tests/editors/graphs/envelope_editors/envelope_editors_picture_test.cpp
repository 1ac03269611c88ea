#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/exception.h"
#include "editors/graphs/envelope_editors/adsr_editor.h"
#include "editors/graphs/envelope_editors/envelope_editor.h"
#include "editors/graphs/envelope_editors/envelope_editor_control.h"
#include "graphics/bitmap.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/layout_side.h"
#include "io/file.h"
#include "io/xml_item.h"
#include "preset_windows/preset_buttons.h"
#include "presets/preset_manager_base.h"
#include "support/gui_core/gui_fixture.h"
#include "support/scratch_folder.h"
#include "support/styles/shipped_style_test.h"

namespace {

class EnvelopeEditorsPicture : public RShippedStyleTest {
protected:
    static REnvelope MakeEnvelope() {
        REnvelope envelope;
        envelope.MinY = -1;
        envelope.Points = {
            REnvelopePoint{.X = 0, .Y = -0.6}, REnvelopePoint{.X = 0.25, .Y = 0.8, .Curvature = 0.5, .SmoothX1 = 0.4},
            REnvelopePoint{.X = 0.6, .Y = -0.2, .Flags = kEnvelopeSelected}, REnvelopePoint{.X = 1, .Y = 0.4}};
        return envelope;
    }
};

// The envelope editor inside a window, and the same envelope in the Ok/Cancel window.
TEST_P(EnvelopeEditorsPicture, TheEnvelopeEditors) {
    REnvelope envelope = MakeEnvelope();
    auto window = MakeWindow<RTestWindow>("Envelope", RSize{520, 340});
    window->AddLayout<RLayoutClient>(0)
        .Add<REnvelopeEditorControl>("Envelope", &envelope)
        .SetText("Shape"_s, RCaptionType::Small);
    window->Show();
    System->ProcessMessages();
    System->SavePicture(*window, PictureName("envelope_editor_control"));
    window.reset();

    REnvelopeEditor editor("CustomShape", "Custom shape", envelope);
    bool shown = false;
    System->Script([&] {
        shown = true;
        System->SavePicture(editor, PictureName("envelope_editor_window"));
        editor.GetButtonRow().Second->Press({});
    });
    EXPECT_EQ(editor.ShowModal(nullptr), RModalValue::Cancel);
    EXPECT_TRUE(shown);
}

TEST_P(EnvelopeEditorsPicture, TheADSRCurve) {
    RADSR adsr;
    adsr.Delay = 0.05;
    adsr.Attack = 0.1;
    adsr.Hold = 0.05;
    adsr.Decay = 0.2;
    adsr.Sustain = 0.6;
    adsr.Release = 0.3;
    adsr.AttackShape = 0.4;
    adsr.ReleaseShape = -0.4;
    adsr.UpdateEnvelope();
    auto window = MakeWindow<RTestWindow>("ADSR", RSize{420, 240});
    window->AddLayout<RLayoutClient>(0).Add<RADSREditor>("ADSR", adsr);
    window->Show();
    System->ProcessMessages();
    System->SavePicture(*window, PictureName("adsr_editor"));
}

// The preset menu of the envelope editor: a ramp, a dip and an empty preset with their pictures, one of other limits
// by its name alone, and an unnamed one by its picture alone; an unnamed one of other limits is left out.
TEST_P(EnvelopeEditorsPicture, PresetPreviewsInThePresetMenu) {
    const ScratchFolder scratch;
    REnvelope envelope = MakeEnvelope();
    envelope.MinY = 0;
    auto window = MakeWindow<RTestWindow>("Envelope", RSize{520, 340});
    auto& editor = window->AddLayout<RLayoutClient>(0).Add<REnvelopeEditorControl>("Envelope", &envelope);
    REnvelopeGraphPresetManager& manager = editor.GetPresetManager();
    // A kind word of the test's own keeps the user's envelope presets out of it, and one for each style keeps the
    // other style's run, which may write and delete its file at the same time, out of this one.
    manager.KindWord = "EnvelopePreviewPicture"_s + RString(GetParam()).Left(1);
    RXmlItem root(manager.GetDocumentTag());
    const auto add = [&](const char* name, REnvelopePoints points, double maximumY) {
        REnvelope shape;
        shape.MaxY = maximumY;
        shape.Points = std::move(points);
        REnvelopeGraph source;
        source.SetEnvelope(&shape, nullptr);
        RXmlItem& preset = root.AddSubItem("preset"_s);
        source.SavePresetData(preset);
        if (name) preset.SetAttribute("name"_s, RString(name));
    };
    add("Ramp", {REnvelopePoint{.X = 0, .Y = 0}, REnvelopePoint{.X = 1, .Y = 1}}, 1);
    add("Dip",
        {REnvelopePoint{.X = 0, .Y = 0.9}, REnvelopePoint{.X = 0.5, .Y = 0.1, .Curvature = 0.6},
         REnvelopePoint{.X = 1, .Y = 0.9}},
        1);
    add("Empty", {}, 1);
    add("Wide", {REnvelopePoint{.X = 0, .Y = 0}, REnvelopePoint{.X = 1, .Y = 2}}, 2);
    // As "Add" stores them: without a name.
    add(nullptr, {REnvelopePoint{.X = 0, .Y = 1}, REnvelopePoint{.X = 0.3, .Y = 0.2}, REnvelopePoint{.X = 1, .Y = 0}},
        1);
    add(nullptr, {REnvelopePoint{.X = 0, .Y = 0}, REnvelopePoint{.X = 1, .Y = 2}}, 2);
    try {
        RPresetManagerBase::WritePresetFile(manager.GetPresetsFilePath(), root);
    } catch (const RException& error) {
        FAIL() << error.Message.ToAscii();
    }
    window->Show();
    System->ProcessMessages();

    bool shown = false;
    System->Script([&] {
        auto* menu = dynamic_cast<RMenu*>(System->GetActiveControl());
        ASSERT_NE(menu, nullptr);
        shown = true;
        System->SavePicture(*menu, PictureName("envelope_preset_menu"));
        System->PressKey(RKey::Escape);
    });
    OnPresetsButtonMenu(manager, editor, REnvelopePresetView(editor.GetGraph()));
    EXPECT_TRUE(shown);
    RFile::Delete(manager.GetPresetsFilePath());
}

INSTANTIATE_TEST_SUITE_P(Styles, EnvelopeEditorsPicture, R_SHIPPED_STYLES);

}  // namespace
