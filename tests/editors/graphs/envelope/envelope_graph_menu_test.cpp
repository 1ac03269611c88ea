/*
 * Checks the point menu of an envelope graph: its title and controls, the handlers that change the
 * listed points, and the pictures of the curve types. Most tests fill the envelope, open the menu
 * for a list of point indices and call a handler directly; one opens it by a right click and
 * inspects it from a queued script. The menu changes the graph's own envelope and keeps its list
 * as indices, so whatever sorts, adds or removes points also has to bring that list up to date.
 */
#include "editors/graphs/envelope/envelope_graph_menu.h"

#include "core/library.h"
#include "editors/graphs/envelope/envelope_graph_fixture.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/selector.h"

namespace {

class EnvelopeGraphMenu : public EnvelopeGraphTest {
protected:
    REnvelopePoints& Points() { return Graph.GetEnvelope().Points; }
    // Hides the base class method of the same name: tests here give X values only, and the points
    // share Y = 0.5.
    void AddPoints(std::initializer_list<double> xs) {
        for (const double x : xs) Points().push_back(REnvelopePoint{.X = x, .Y = 0.5});
    }
    RWindowPtr<REnvelopeGraphMenu> Open(std::vector<int32_t> listed, bool allowInsert = true) {
        return MakeWindow<REnvelopeGraphMenu>(*Editor, Graph, RPoint{100, 100}, std::move(listed), allowInsert);
    }
    std::vector<double> Xs() {
        std::vector<double> xs;
        for (const REnvelopePoint& p : Points()) xs.push_back(p.X);
        return xs;
    }
};

TEST_F(EnvelopeGraphMenu, TitleNamesWhatTheMenuActsOn) {
    AddPoints({0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9});
    struct Case {
        std::vector<int32_t> Listed;
        const char* Title;
    };
    for (const Case& c : {Case{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "Properties of all points"},
                          Case{{4}, "Point properties"}, Case{{1, 4, 7}, "Properties of 3 points"}}) {
        EXPECT_EQ(Open(c.Listed)->GetText(), RString(c.Title));
    }
}

TEST_F(EnvelopeGraphMenu, AnEmptyEnvelopeOffersOnlyTheGlobalCommands) {
    const auto menu = Open({});
    // No points listed out of none counts as all of them, and the Locked box reads On although
    // there is no point to be locked.
    EXPECT_EQ(menu->GetText(), "Properties of all points"_s);
    ASSERT_NE(menu->GetCheckBox("Locked"_s), nullptr);
    EXPECT_EQ(menu->GetCheckBox("Locked"_s)->GetState(), RCheckBoxState::On);
    for (const char* id : {"Distribute", "Randomize", "Clear", "Curvature", "Smoothing"})
        EXPECT_EQ(menu->FindControl(RString(id)), nullptr) << id;
    EXPECT_NE(menu->FindControl("StepSequencer"_s), nullptr);
    // A snap box needs grid lines on its axis, and none were set on this editor.
    EXPECT_EQ(menu->FindControl("SnaptogridX"_s), nullptr);
}

TEST_F(EnvelopeGraphMenu, DistributeSpacesTheListAndLeavesTheEnvelopeInOrder) {
    AddPoints({0, 0.1, 0.9, 1});
    Open({0, 1, 2, 3})->OnDistribute();
    const std::vector<double> xs = Xs();
    ASSERT_EQ(xs.size(), 4u);
    // Four points from 0 to 1 leave three equal gaps, so the inner two go from 0.1 and 0.9 to 1/3
    // and 2/3.
    EXPECT_NEAR(xs[1], 1.0 / 3, 1e-12);
    EXPECT_NEAR(xs[2], 2.0 / 3, 1e-12);

    // An unlisted point between listed ones is overtaken: the envelope is sorted again, and the list follows.
    Points().clear();
    AddPoints({0, 0.1, 0.2, 0.9});
    const auto menu = Open({0, 1, 3});
    menu->OnDistribute();
    // The listed points span 0 to 0.9, so the one at 0.1 goes to 0.45 and passes the unlisted one
    // at 0.2. After sorting it has index 2 instead of 1, and the list has to say so.
    EXPECT_EQ(Xs(), (std::vector<double>{0, 0.2, 0.45, 0.9}));
    EXPECT_EQ(menu->GetPoints(), (std::vector<int32_t>{0, 2, 3}));
}

TEST_F(EnvelopeGraphMenu, RandomizeMovesByATenthAtMostWithinTheLimitsAndTheListFollows) {
    RLibrary::RandomSeed = 12345;
    AddPoints({0.1, 0.3, 0.5, 0.7, 0.9});
    // The first and last points start on the limits, so a move outwards has to be clamped for the
    // range check below to hold.
    Points()[0].Y = 0.0;
    Points()[4].Y = 1.0;
    const REnvelopePoints before = Points();
    const auto menu = Open({0, 2, 4});
    menu->OnRandomize();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_LE(std::abs(Points()[i].Y - before[i].Y), 0.1 + 1e-12);
        EXPECT_TRUE(Points()[i].Y >= 0 && Points()[i].Y <= 1);
    }
    EXPECT_EQ(Points()[1].Y, 0.5);
    // Neighbours are 0.2 apart, so even a move of a tenth in X would not carry a listed point past
    // an unlisted one, and the indices stay the same.
    EXPECT_EQ(menu->GetPoints(), (std::vector<int32_t>{0, 2, 4}));
}

TEST_F(EnvelopeGraphMenu, HandlersChangeTheListedPointsAndSkipThoseNoLongerThere) {
    AddPoints({0.1, 0.5, 0.9});
    const auto menu = Open({1, 2});
    int32_t& changes = Count(Graph.OnChange);
    // The box gets its new value first, because the handler called by hand on the next line works
    // from it.
    menu->GetCheckBox("Locked"_s)->AttachValue(RValueStorage<int8_t>(1));
    menu->OnLockChange();
    // The queue is emptied before counting, so a change notice that is posted rather than sent at
    // once is counted too.
    System.ProcessMessages();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(Points()[0].Has(kEnvelopeLocked));
    EXPECT_TRUE(Points()[1].Has(kEnvelopeLocked) && Points()[2].Has(kEnvelopeLocked));

    // Automation took the last point away meanwhile: the handler leaves the rest alone.
    Points().pop_back();
    // The list still holds indices 1 and 2 while the envelope has only 0 and 1. The handler has to
    // check each index against the current size, or it would write past the end.
    menu->GetCurvatureSelector()->AttachValue(RValueStorage<int32_t>(7), false);
    menu->OnCurvatureChange();
    EXPECT_EQ(Points()[1].Type, 7);
    EXPECT_EQ(Points().size(), 2u);
}

TEST_F(EnvelopeGraphMenu, ClearPointsKeepsFixedOnesAndRemovesLockedOnes) {
    AddPoints({0, 0.3, 0.6, 1});
    Points()[0].Flags |= kEnvelopeFixedX;
    Points()[1].Flags |= kEnvelopeLocked;
    Points()[3].Flags |= kEnvelopeFixedY;
    Open({0, 1, 2, 3})->ApplyResult(REnvelopeGraphMenu::kClearResult);
    // A point fixed on either axis survives: 0 is fixed in X and 1 in Y. The lock at 0.3 gives no
    // protection from clearing, and 0.6 has no flag at all.
    EXPECT_EQ(Xs(), (std::vector<double>{0, 1}));
}

TEST_F(EnvelopeGraphMenu, TheUnitPopupSetsTheAxisOfTheEditor) {
    AddPoints({0.5});
    const auto menu = Open({0});
    // The first argument picks the axis, false for X and true for Y. Eight units give eight marks,
    // and the editor is pointed at the graph's own axis renderer; zero units take that override
    // away again.
    menu->ApplyUnits(false, 8);
    EXPECT_EQ(Graph.GetEnvelope().OverrideUnitsX, 8);
    EXPECT_EQ(Editor->OverrideXRenderer, &Graph.GetXAxisRenderer());
    EXPECT_EQ(Graph.GetXAxisRenderer().GetMarks().size(), 8u);
    EXPECT_EQ(Editor->OverrideYRenderer, nullptr);
    menu->ApplyUnits(false, 0);
    EXPECT_EQ(Graph.GetEnvelope().OverrideUnitsX, 0);
    EXPECT_EQ(Editor->OverrideXRenderer, nullptr);
    menu->ApplyUnits(true, 2);
    // On the Y axis the request for 2 units ends up as 0, so it sets no override there.
    EXPECT_EQ(Graph.GetEnvelope().OverrideUnitsY, 0);
}

TEST_F(EnvelopeGraphMenu, InsertIsRefusedAtTheMaximumAndClearAtTheMinimum) {
    AddPoints({0.2, 0.8});
    // Both limits equal the present count of two, so a point can be neither added nor removed. The
    // buttons are disabled rather than left out, which is why FindControl still returns them.
    Graph.MaximumPoints = 2;
    Graph.MinimumPoints = 2;
    const auto menu = Open({}, true);
    EXPECT_FALSE(menu->FindControl("Insert"_s)->IsEnabled());
    const auto some = Open({0});
    EXPECT_FALSE(some->FindControl("Clear"_s)->IsEnabled());
}

TEST_F(EnvelopeGraphMenu, ARightClickOnASelectedPointOpensTheMenuForTheSelection) {
    AddPoints({0.1, 0.3, 0.5, 0.7, 0.9});
    for (const int32_t i : {1, 2, 3}) Points()[i].Flags |= kEnvelopeSelected;
    Points()[2].Type = static_cast<int32_t>(REnvelopeControlType::Sines);
    // With grid lines on X alone, the menu has a snap box for X and none for Y.
    Editor->GridX = {0.5};
    const RPoint point = Editor->GetWindowPosition() + RPoint{REnvelopeGraph::RoundPixel(Graph.XToPixel(0.5)),
                                                              REnvelopeGraph::RoundPixel(Graph.YToPixel(0.5))};
    bool opened = false;
    // The checks are queued before the click because the menu is open only while the click is
    // being handled. The Escape at the end closes it, so that Click can return.
    System.Script([&] {
        auto* menu = dynamic_cast<REnvelopeGraphMenu*>(System.GetActiveControl());
        // A failed ASSERT leaves only the lambda, so the flag set below tells the outer test that
        // the menu was found.
        ASSERT_NE(menu, nullptr);
        opened = true;
        EXPECT_EQ(menu->GetText(), "Properties of 3 points"_s);
        EXPECT_EQ(menu->FindControl("Insert"_s), nullptr);
        EXPECT_NE(menu->FindControl("SnaptogridX"_s), nullptr);
        EXPECT_EQ(menu->FindControl("SnaptogridY"_s), nullptr);
        EXPECT_EQ(menu->GetCurvatureSelector()->GetSelected(), 1);
        EXPECT_NE(menu->FindControl("SnaptogridX"_s)->FindControl("Menu"_s), nullptr);
        System.PressKey(RKey::Escape);
    });
    System.Click(*Window, point, RModifier::RightButton);
    EXPECT_TRUE(opened);
    // No step may be left over, which shows that the script ran during the click.
    EXPECT_EQ(System.GetPendingSteps(), 0u);
}

TEST_F(EnvelopeGraphMenu, AfterTheStepSequencerTheListHoldsOnlyPointsStillThere) {
    AddPoints({0.1, 0.5, 0.9});
    // The hook is static and shared by all menus, so it is set back to nullptr after use and
    // cannot reach into other tests. This one removes the first point and appends a new one.
    REnvelopeGraphMenu::OpenStepSequencer = [](REnvelopeGraphMenu& menu) {
        REnvelopePoints& points = menu.GetGraph().GetEnvelope().Points;
        points.erase(points.begin());
        points.push_back(REnvelopePoint{.X = 1, .Y = 0});
    };
    const auto menu = Open({0, 2});
    menu->OnStepSequencer();
    REnvelopeGraphMenu::OpenStepSequencer = nullptr;
    // The list held the points at 0.1 and 0.9. The first is gone, the second has slid from index 2
    // to 1, and the new point at X = 1 was never listed, so only index 1 remains.
    EXPECT_EQ(menu->GetPoints(), (std::vector<int32_t>{1}));
    EXPECT_EQ(Points()[1].X, 0.9);
    for (const REnvelopePoint& p : Points()) EXPECT_EQ(p.Flags & ~0xFFu, 0u);
}

}  // namespace

namespace {

/// The rightmost column of a picture that any line touches; -1 for none.
int32_t LastDrawnColumn(const RBitmap& picture) {
    for (int32_t x = picture.GetWidth() - 1; x >= 0; --x) {
        for (int32_t y = 0; y < picture.GetHeight(); ++y) {
            if (picture.GetPixel(x, y).Alpha != 0) return x;
        }
    }
    return -1;
}

bool SamePicture(const RBitmap& a, const RBitmap& b) {
    // Walks over the size of the first picture only, so the second must be at least as large.
    for (int32_t y = 0; y < a.GetHeight(); ++y) {
        for (int32_t x = 0; x < a.GetWidth(); ++x) {
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
        }
    }
    return true;
}

}  // namespace

TEST_F(EnvelopeGraphMenu, CurveTypePicturesFollowTheirFixedDrawings) {
    AddPoints({0.2});
    const auto menu = Open({0});
    using Type = REnvelopeControlType;
    // The return type is spelled out to hand back a reference; without it the lambda would return
    // a copy of the bitmap.
    const auto preview = [&](Type type) -> const RBitmap& { return menu->GetPreview(static_cast<int32_t>(type)); };
    ASSERT_EQ(preview(Type::Mode1).GetWidth(), 48);
    EXPECT_EQ(preview(Type::Mode1).GetPixel(0, 0).Alpha, 0);
    EXPECT_TRUE(SamePicture(preview(Type::Smooth1), preview(Type::Smooth2)));
    // Sampled curves stop at x = 41/42; "Mode 3" closes to the corner, the polylines reach the right edge.
    struct Case {
        Type Kind;
        int32_t LastColumn;
    };
    // The drawing starts at column 3 and spans 42 columns: x = 41/42 falls on 3 + 41 = 44, and the
    // right edge on 3 + 42 = 45.
    for (const Case& c : {Case{Type::Mode1, 44}, Case{Type::Sines, 44}, Case{Type::Saw, 44}, Case{Type::Mode3, 45},
                          Case{Type::Stairs, 45}, Case{Type::Pulses, 45}})
        EXPECT_EQ(LastDrawnColumn(preview(c.Kind)), c.LastColumn) << static_cast<int32_t>(c.Kind);
    // The pulses rise at once from the left bottom corner; the stairs start along the bottom.
    EXPECT_NE(preview(Type::Pulses).GetPixel(3, 24).Alpha, 0);
    EXPECT_EQ(preview(Type::Stairs).GetPixel(3, 24).Alpha, 0);
    EXPECT_NE(preview(Type::Stairs).GetPixel(8, 45).Alpha, 0);
    // The "Free 1" dot sits at its fixed pixel, away from the curve.
    EXPECT_NE(preview(Type::Free1).GetPixel(45, 37).Alpha, 0);
}
