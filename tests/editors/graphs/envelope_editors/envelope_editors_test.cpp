/*
 * Runs the envelope and ADSR editors in test windows and checks three things: what they show, how
 * they treat an envelope they borrow, and how presets are previewed. The editors work directly on
 * the caller's envelope, under the caller's lock if one is lent, so edits are visible in the
 * caller's object at once. The modal window also remembers the envelope as it was at construction
 * and puts it back on Cancel. Modal tests hand over a script before showing the window, because
 * the call that shows it returns only after the script has pressed a button.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "dsp/generator/signal_generator.h"
#include "editors/graphs/envelope/envelope_preset_view.h"
#include "editors/graphs/envelope_editors/adsr_editor.h"
#include "editors/graphs/envelope_editors/envelope_editor.h"
#include "editors/graphs/envelope_editors/envelope_editor_control.h"
#include "editors/graphs/graph_editor.h"
#include "graphics/bitmap.h"
#include "gui_controls/controls/button.h"
#include "gui_core/layout_side.h"
#include "io/xml_item.h"
#include "support/gui_core/gui_fixture.h"

namespace {

class EnvelopeEditorsTest : public RGuiTest {
protected:
    static std::vector<RString> MarkTexts(const RAxisRenderer* renderer) {
        std::vector<RString> texts;
        // A null renderer and one of another type both end here as a null pointer and give an
        // empty list, so callers check the size before they take the first text.
        const auto* list = dynamic_cast<const RAxisRendererList*>(renderer);
        if (!list) return texts;
        for (const auto& mark : list->GetMarks()) texts.push_back(mark->Content->GetText());
        return texts;
    }

    /// An attack of 0.1, a decay of 0.2 down to `sustain` and a release of 0.4, with the curve made.
    static void Shape(RADSR& adsr, double sustain) {
        adsr.Attack = 0.1;
        adsr.Decay = 0.2;
        adsr.Sustain = sustain;
        adsr.Release = 0.4;
        adsr.UpdateEnvelope();
    }
};

TEST_F(EnvelopeEditorsTest, PercentAxesFollowTheLimitsAndStayBounded) {
    struct Case {
        double Minimum, Maximum;
        RString First, Last;
        size_t Count;
    };
    // Marks are 20% apart: 0 to 100% makes 6 and -100% to 100% makes 11. Limits of 0.4% and 99.6%
    // still read as 0% and 100%. A count of 0 means that only the upper bound is checked: a range
    // of 1e300 in steps of 20% could not be listed.
    const Case cases[] = {
        {0, 1, "0%", "100%", 6},
        {-1, 1, "-100%", "100%", 11},
        {0.004, 0.996, "0%", "100%", 6},
        {0, 1e300, "0%", "", 0},
    };
    auto window = MakeWindow<RTestWindow>("Editors", RSize{420, 320});
    for (const Case& test : cases) {
        REnvelope envelope;
        // Both axes get the same limits, so their texts must agree and the checks below can look
        // at X alone.
        envelope.MinX = envelope.MinY = test.Minimum;
        envelope.MaxX = envelope.MaxY = test.Maximum;
        REnvelopeEditorControl control(window.get(), "Envelope", &envelope);
        const std::vector<RString> x = MarkTexts(control.GetGraphEditor().XRenderer);
        const std::vector<RString> y = MarkTexts(control.GetGraphEditor().YRenderer);
        ASSERT_FALSE(x.empty());
        EXPECT_EQ(x, y);
        EXPECT_EQ(x.front(), test.First);
        if (test.Count > 0) {
            EXPECT_EQ(x.size(), test.Count);
            EXPECT_EQ(x.back(), test.Last);
        } else {
            // The list stays within 1001 marks however wide the range is, and the control remains
            // usable.
            EXPECT_LE(x.size(), 1001u);
        }
        EXPECT_TRUE(control.IsEnabled());
    }
}

// The level of an ADSR reads in round percents, not in sevenths of the range, and its time in round steps from 0 that
// follow the length of the curve.
TEST_F(EnvelopeEditorsTest, TheADSRIsMarkedInRoundPercentsAndTimes) {
    auto window = MakeWindow<RTestWindow>("Editors", RSize{420, 320});
    RADSR adsr;
    Shape(adsr, 0);
    RADSREditor editor(window.get(), "ADSR", adsr);
    const RGraphEditor& graph = editor.GetGraphEditor();
    EXPECT_EQ(MarkTexts(graph.YRenderer), (std::vector<RString>{"0%"_s, "20%"_s, "40%"_s, "60%"_s, "80%"_s, "100%"_s}));
    const auto times = [&] {
        std::vector<double> values;
        for (const auto& mark : dynamic_cast<const RAxisRendererList&>(*graph.XRenderer).GetMarks()) {
            // A mark's value is a share of the whole curve, so it is multiplied by the envelope's
            // MaxX to get a time. The marks are read afresh at each call, since a change of the
            // ADSR replaces or moves them.
            values.push_back(mark->Value * adsr.Envelope.MaxX);
        }
        return values;
    };
    // At least three marks are needed for the spacing check to mean anything, and the second one
    // gives the step.
    ASSERT_GE(times().size(), 3u);
    EXPECT_LE(times().size(), 6u);
    EXPECT_EQ(MarkTexts(graph.XRenderer).front(), "0 ms"_s);
    const double step = times()[1];
    // Mark i must lie at i steps, which also pins the first one to 0.
    for (size_t i = 1; i < times().size(); ++i) EXPECT_NEAR(times()[i], step * double(i), 1e-9) << i;
    EXPECT_LE(times().back(), adsr.Envelope.MaxX + 1e-9);

    // A release four times as long stretches the curve, and the marks follow it.
    adsr.Release = 1.6;
    // The envelope is not updated by hand here as Shape does it; Changed alone has to rebuild the
    // curve and then the marks. The step must grow, because the old one would put too many marks
    // on the longer curve.
    editor.Changed();
    EXPECT_GT(times()[1], step);
    EXPECT_LE(times().size(), 6u);
}

// The ADSR's settings make its curve: the curve shows no point, handle or smoothing controller to drag, takes no press
// and explains none of the curve gestures in its help.
TEST_F(EnvelopeEditorsTest, TheADSRCurveShowsNoHandlesAndTakesNoInput) {
    auto window = MakeWindow<RTestWindow>("Editors", RSize{420, 320});
    RADSR adsr;
    Shape(adsr, 0.6);
    auto& editor = window->AddLayout<RLayoutClient>(0).Add<RADSREditor>("ADSR", adsr);
    window->Show();
    System.ProcessMessages();
    RGraphEditor& graphEditor = editor.GetGraphEditor();
    ASSERT_EQ(graphEditor.GetGraphs().size(), 1u);
    const auto& graph = dynamic_cast<const REnvelopeGraph&>(*graphEditor.GetGraphs().front());
    // A copy, not a reference: it is compared with the live envelope after the mouse input.
    const REnvelopePoints points = adsr.Envelope.Points;
    // The flat sustain runs between the last two points but one; its handle would sit halfway.
    ASSERT_GE(points.size(), 3u);
    // The last point ends the release and the one before it ends the sustain, so the sustain
    // starts at the third from the end.
    const REnvelopePoint& start = points[points.size() - 3];
    const REnvelopePoint& end = points[points.size() - 2];
    ASSERT_EQ(start.Y, end.Y);
    const int32_t from = REnvelopeGraph::RoundPixel(graph.XToPixel(start.X));
    const int32_t to = REnvelopeGraph::RoundPixel(graph.XToPixel(end.X));
    const int32_t row = REnvelopeGraph::RoundPixel(graph.YToPixel(start.Y));
    // The sustain must be wide enough on screen for its middle to lie clear of both end points, or
    // the checks would not tell a handle from a point.
    ASSERT_GT(to - from, 20);
    const RBitmap image = System.Capture(*window);
    const auto pixel = [&](int32_t x, int32_t y) {
        // Graph pixels count from the graph editor's corner while the captured image covers the
        // window, so the editor's position is added.
        const RPoint at = graphEditor.GetWindowPosition() + RPoint{x, y};
        return image.GetPixel(at.X, at.Y);
    };
    // Just above the line lies what lies further up: no handle's rim and no controller's tick.
    for (int32_t x = from + 1; x < to; ++x) EXPECT_EQ(pixel(x, row - 3), pixel(x, row - 7)) << x;

    // First a click on the point where the sustain starts, then a drag of 40 pixels upwards from
    // the middle of the line, where a curvature handle would be taken.
    System.Click(*window, graphEditor.GetWindowPosition() + RPoint{from, row});
    System.Press(*window, graphEditor.GetWindowPosition() + RPoint{(from + to) / 2, row});
    System.MoveMouse(*window, graphEditor.GetWindowPosition() + RPoint{(from + to) / 2, row - 40});
    System.Release(*window, graphEditor.GetWindowPosition() + RPoint{(from + to) / 2, row - 40});
    System.ProcessMessages();
    ASSERT_EQ(adsr.Envelope.Points.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(adsr.Envelope.Points[i].X, points[i].X) << i;
        EXPECT_EQ(adsr.Envelope.Points[i].Y, points[i].Y) << i;
        EXPECT_EQ(adsr.Envelope.Points[i].Curvature, points[i].Curvature) << i;
    }

    RXmlItem help("help"_s);
    graphEditor.BuildHelp(help);
    for (const RXmlItem& line : help.SubItems()) EXPECT_FALSE(line.GetText().Contains("curvature"_s));
}

TEST_F(EnvelopeEditorsTest, TheControlEditsInPlaceAndDetaches) {
    auto window = MakeWindow<RTestWindow>("Editors", RSize{420, 320});
    RLock lock;
    REnvelope envelope;
    // Makes two end points, so the double click below, at 0.9 and well above the line at X 0.5,
    // brings the count to three.
    envelope.AddEndPoints(0.2, 0.8);
    auto& control = window->AddLayout<RLayoutClient>(0).Add<REnvelopeEditorControl>("Envelope", &envelope, &lock);
    int32_t notified = 0;
    control.OnNotify.Connect([&] { ++notified; });
    EXPECT_EQ(&control.GetGraph().GetEnvelope(), &envelope);
    EXPECT_EQ(control.GetGraph().GetLock(), &lock);
    EXPECT_EQ(control.GetPresetManager().KindWord, "renvelope");
    window->Show();
    System.ProcessMessages();

    const RGraphEditor& editor = control.GetGraphEditor();
    REnvelopeGraph& graph = control.GetGraph();
    const RPoint at = editor.GetWindowPosition() + RPoint{REnvelopeGraph::RoundPixel(graph.XToPixel(0.5)),
                                                          REnvelopeGraph::RoundPixel(graph.YToPixel(0.9))};
    System.DoubleClick(*window, at);
    System.ProcessMessages();
    EXPECT_EQ(envelope.Points.size(), 3u);
    EXPECT_GT(notified, 0);

    // Detaching gives the graph an envelope other than the caller's, so GetEnvelope still returns
    // a valid reference. The caller's points stay as edited.
    control.SetEnvelope(nullptr, nullptr);
    EXPECT_FALSE(control.IsEnabled());
    EXPECT_EQ(control.GetGraph().GetLock(), nullptr);
    EXPECT_NE(&control.GetGraph().GetEnvelope(), &envelope);
    EXPECT_EQ(envelope.Points.size(), 3u);
    // The window goes while it is shown: the graph editor must go before the graph it borrows.
    window.reset();
    EXPECT_EQ(envelope.Points.size(), 3u);
}

/// A generator whose envelope is edited in the window, with the window's changes recomputing it as an owner would.
class EnvelopeEditorWindowTest : public EnvelopeEditorsTest {
protected:
    EnvelopeEditorWindowTest() {
        RSignalGenerator::FillShapeNames();
        Generator.EnvelopeDepth = 1;
        Generator.Envelope.MinY = -1;
        Generator.Envelope.Points = {REnvelopePoint{.X = 0, .Y = -1}, REnvelopePoint{.X = 0.5, .Y = 1},
                                     REnvelopePoint{.X = 1, .Y = -1}};
        // The table is computed before it is copied, so Before and Table describe the same state
        // and can serve as the reference after Cancel.
        Generator.Compute();
        Before = Generator.Envelope;
        Table = Generator.Table;
    }

    /// Edits through the window, then presses `button` and returns the result.
    RModalValue Run(REnvelopeEditor& editor, bool ok) {
        // The script runs inside ShowModal. It captures the editor by reference, which holds
        // because ShowModal does not return before the button is pressed.
        System.Script([&, ok] {
            REnvelope& envelope = editor.GetGraph().GetEnvelope();
            {
                // The lock covers the edits and ends with this block, so NotifyChanged calls its
                // listeners without this lock being held by the script.
                const auto lock = editor.GetGraph().LockEnvelope();
                envelope.Points[1].Y = 0.2;
                envelope.Points.push_back(REnvelopePoint{.X = 0.75, .Y = 0.5});
                // One point is added and one removed, so the count is three again. Index 1 was
                // changed before the erase; afterwards it would be another point.
                envelope.Points.erase(envelope.Points.begin());
                envelope.DrawingMode = 1;
                envelope.OverrideUnitsX = 8;
                // The point at 0.75 was appended behind the one at 1, and the envelope has to be
                // in X order before anyone else reads it.
                envelope.SortPoints();
            }
            editor.GetGraph().NotifyChanged();
            System.ProcessMessages();
            const RDialogButtonRow& buttons = editor.GetButtonRow();
            (ok ? buttons.First : buttons.Second)->Press({});
        });
        return editor.ShowModal(nullptr);
    }

    RSignalGenerator Generator;
    REnvelope Before;
    std::array<float, RSignalGenerator::kTableLength + 1> Table{};
};

TEST_F(EnvelopeEditorWindowTest, CancelRestoresTheEnvelopeAndTheWaveformFollows) {
    REnvelopeEditor editor("CustomShape", "Custom shape", Generator.Envelope, Generator.Synchronizer);
    EXPECT_EQ(editor.GetGraph().GetLock(), Generator.Synchronizer);
    int32_t changes = 0;
    // The listener plays the owner: it recomputes the waveform on every change, so the table
    // follows the edits and must be brought back after Cancel.
    editor.OnNotify.Connect([&] {
        ++changes;
        Generator.Compute();
    });
    EXPECT_EQ(Run(editor, false), RModalValue::Cancel);
    EXPECT_GT(changes, 0);
    EXPECT_EQ(Generator.Envelope, Before);
    // The owner recomputes after any result.
    Generator.Compute();
    EXPECT_EQ(Generator.Table, Table);
}

TEST_F(EnvelopeEditorWindowTest, OkKeepsTheEditsAndSoDoesDestroyingTheWindow) {
    {
        REnvelopeEditor editor("CustomShape", "Custom shape", Generator.Envelope, Generator.Synchronizer);
        EXPECT_EQ(Run(editor, true), RModalValue::Ok);
    }
    // The point count alone would not show that the edits survived, since it was three before as
    // well; the drawing mode and the units do.
    EXPECT_EQ(Generator.Envelope.Points.size(), 3u);
    EXPECT_EQ(Generator.Envelope.DrawingMode, 1);
    EXPECT_EQ(Generator.Envelope.OverrideUnitsX, 8);
}

TEST_F(EnvelopeEditorWindowTest, CancelAfterAPresetRestoresTheStateAtConstruction) {
    REnvelopeEditor editor("CustomShape", "Custom shape", Generator.Envelope, Generator.Synchronizer);
    RXmlItem preset("preset"_s);
    {
        // The source envelope and graph live only in this block; what is loaded below comes from
        // the XML item alone.
        REnvelope flat;
        flat.MinY = -1;
        flat.AddEndPoints(0.5, 0.5);
        REnvelopeGraph source;
        source.SetEnvelope(&flat, nullptr);
        source.SavePresetData(preset);
    }
    EXPECT_TRUE(editor.GetGraph().LoadPresetData(preset));
    // The preset's two end points have replaced the generator's three. Cancel must undo this too,
    // going back to the state at construction and not to the one before the last edit.
    EXPECT_EQ(Generator.Envelope.Points.size(), 2u);
    editor.OnCancel();
    EXPECT_EQ(Generator.Envelope, Before);
}

TEST_F(EnvelopeEditorWindowTest, CancelWaitsForTheGeneratorsLock) {
    REnvelopeEditor editor("CustomShape", "Custom shape", Generator.Envelope, Generator.Synchronizer);
    // The edit comes after the editor has taken its copy and before any thread starts, so two
    // points mean edited and three mean restored.
    Generator.Envelope.Points.pop_back();
    // The first flag says that the host thread has the lock, so Cancel cannot get there first; the
    // second tells the host to let go.
    std::atomic<bool> held = false;
    std::atomic<bool> release = false;
    std::thread host([&] {
        const RSynchronizer::Locker lock(Generator.Synchronizer);
        held = true;
        while (!release) std::this_thread::yield();
        // Under the lock the points are the edited ones, whole.
        EXPECT_EQ(Generator.Envelope.Points.size(), 2u);
    });
    while (!held) std::this_thread::yield();
    // Cancel runs on a thread of its own because it blocks on the lock, and the test's thread must
    // stay free to set the release flag.
    std::thread cancel([&] { editor.OnCancel(); });
    // Time for Cancel to reach the lock; without the lock it would change the points under the host's feet.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release = true;
    host.join();
    // Both threads are joined before the envelope is read, so the comparison sees the finished
    // restore.
    cancel.join();
    EXPECT_EQ(Generator.Envelope, Before);
}

// Pictures of envelope presets for the preset lists.
class EnvelopePresetPreviewTest : public EnvelopeEditorsTest {
protected:
    EnvelopePresetPreviewTest() { Window = MakeWindow<RTestWindow>("Presets", RSize{200, 150}); }

    bool Preview(const RXmlItem& preset) {
        // Fresh text content for every call, so a picture from an earlier preview cannot be
        // mistaken for a new one.
        Content = RContentData::CreateFromText("Ramp"_s);
        return REnvelopeGraph::DrawPresetPreview(Graph, preset, Content, Picture, *Window);
    }

    RWindowPtr<RTestWindow> Window;
    REnvelopeGraph Graph;
    RShared<RContentData> Content;
    // Owns the bitmap; the content refers to it by a plain pointer, so the bitmap has to live as
    // long as the content's picture is used.
    std::unique_ptr<RBitmap> Picture;
};

TEST_F(EnvelopePresetPreviewTest, PresetsOfTheEnvelopesLimitsGetAPicture) {
    RXmlItem preset("preset"_s);
    RXmlItem& point = preset.AddSubItem("Point"_s);
    point.SetAttribute("x"_s, 0.0);
    point.SetAttribute("y"_s, 0.0);
    RXmlItem& last = preset.AddSubItem("Point"_s);
    last.SetAttribute("x"_s, 1.0);
    last.SetAttribute("y"_s, 1.0);
    ASSERT_TRUE(Preview(preset));
    ASSERT_TRUE(Picture);
    EXPECT_EQ(Picture->GetSize(), (RSize{48, 48}));
    EXPECT_EQ(std::get<const RBitmap*>(Content->Picture), Picture.get());
    EXPECT_EQ(Content->GetText(), "Ramp");
    // Something of the curve is drawn over the transparent background.
    int32_t drawn = 0;
    // Counts the inner 46 x 46 pixels, leaving out the one-pixel border. A line from corner to
    // corner touches about one pixel per column, hence the bound of 40.
    for (int32_t y = 1; y < 47; ++y) {
        for (int32_t x = 1; x < 47; ++x) drawn += Picture->GetPixel(x, y).Alpha > 0 ? 1 : 0;
    }
    EXPECT_GT(drawn, 40);
    EXPECT_GT(Picture->GetPixel(0, 0).Alpha, 0);
    // The preview must not load the preset into the graph it is drawn for.
    EXPECT_EQ(Graph.GetEnvelope().Points.size(), 0u);

    RXmlItem empty("preset"_s);
    ASSERT_TRUE(Preview(empty));
    int32_t inside = 0;
    for (int32_t y = 1; y < 47; ++y) {
        for (int32_t x = 1; x < 47; ++x) inside += Picture->GetPixel(x, y).Alpha > 0 ? 1 : 0;
    }
    // An empty preset still gets a picture, but with less inside the border than the ramp.
    EXPECT_LT(inside, drawn);
}

TEST_F(EnvelopePresetPreviewTest, OtherLimitsGetNone) {
    RXmlItem preset("preset"_s);
    // An upper limit of 2 differs from that of the graph's envelope, so the curve would be drawn
    // to another scale; the content keeps its text and gets no picture.
    preset.SetAttribute("maxy"_s, "2"_s);
    const RShared<RContentData> before = RContentData::CreateFromText("Ramp"_s);
    EXPECT_FALSE(Preview(preset));
    EXPECT_FALSE(Picture);
    EXPECT_FALSE(Content->HasPicture());
}

TEST_F(EnvelopePresetPreviewTest, UnnamedPresetsAreListedByTheirPictureAlone) {
    const REnvelopePresetView view(Graph);
    RXmlItem fitting("preset"_s);
    RXmlItem other("preset"_s);
    other.SetAttribute("maxx"_s, "4"_s);
    RShared<RContentData> content;
    EXPECT_TRUE(view.PaintPresetContent(fitting, content, *Window, Picture));
    EXPECT_TRUE(Picture);
    EXPECT_FALSE(content->HasText() && !content->GetText().IsEmpty());
    // With neither a fitting picture nor a name there is nothing to list, so the result is false.
    // The picture left by the call before must be cleared as well.
    EXPECT_FALSE(view.PaintPresetContent(other, content, *Window, Picture));
    EXPECT_FALSE(Picture);
    // A name alone is enough to list the preset, as text without a picture.
    other.SetAttribute("name"_s, "Wide"_s);
    EXPECT_TRUE(view.PaintPresetContent(other, content, *Window, Picture));
    EXPECT_EQ(content->GetText(), "Wide");
    EXPECT_FALSE(content->HasPicture());
}

}  // namespace
