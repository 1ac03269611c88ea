/*
 * Builds controls, layouts and values from XML definitions and checks the resulting objects, their
 * defaults and the errors raised for bad input. A definition is parsed into an item, which a
 * control then reads, adding children and layouts to itself as the elements come. Values take a
 * shorter way: the loader makes one directly from a single element. The last test runs a
 * definition with many layouts at two window sizes and recomputes each rectangle by hand, taking
 * each layout's share from what the earlier ones left.
 */
#include <gtest/gtest.h>

#include "core/exception.h"
#include "gui_core/control_loader.h"
#include "gui_core/layout_corner.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "support/gui_core/gui_fixture.h"
#include "support/io/bytes.h"
#include "values/value_enum.h"
#include "values/value_units.h"

namespace {

// Holds one window that definitions are read into, and finds the controls made from them by their
// ids.
class ControlLoaderTest : public RGuiTest {
protected:
    /// Reads `definition` into the test window.
    void Read(std::string_view definition) {
        // A failed assertion here leaves only this helper; the calling test goes on, and then
        // usually ends at the exception thrown by Find.
        ASSERT_TRUE(LoadXmlText(Item, definition));
        Window->ReadDefinition(Item);
    }
    // Throws for an unknown id, so callers can use the reference without a check of their own.
    RControl& Find(const char* id) const {
        RControl* control = Window->FindControl(id);
        if (!control) throw RException(RString("no control ") + id);
        return *control;
    }
    // The edges are inclusive: a control 20 high at Top ends at Top + 19, which explains the "- 1"
    // and the odd-looking 11, 19 and 39 in expected rectangles.
    RRect Rect(const char* id) const {
        const RControl& control = Find(id);
        return RRect::FromSize(control.GetPosition(), control.GetSize());
    }
    // The caller owns the value, or gets null when the type is unknown. The parsed item is gone by
    // then, so the value must not rely on it.
    std::unique_ptr<RValue> Value(std::string_view definition) {
        RXmlItem item;
        EXPECT_TRUE(LoadXmlText(item, definition));
        return RControl::RXmlLoader::CreateValue(item);
    }

    RXmlItem Item;
    RWindowPtr<RTestWindow> Window = MakeWindow<RTestWindow>();
};

TEST_F(ControlLoaderTest, BuildsChildrenDepthFirstIntoTheNewestLayout) {
    // Element names are matched without regard to case, as VERTICAL and Control show.
    Read(R"(<window>
        <top><control id="a"/><VERTICAL><Control id="b"/></VERTICAL><control id="c"/></top>
        <panel id="free"><control id="inner"/><unknown/><double/></panel>
        <control id="filler" clientlayout="1"/>
        <container id="box"/>
    </window>)");
    const auto& layouts = Window->GetLayouts();
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_NE(dynamic_cast<RLayoutTop*>(layouts[0].get()), nullptr);
    EXPECT_EQ(layouts[0]->GetControls(), std::vector<RControl*>{&Find("a")});
    // The nested element opens a second layout, and "c" joins it too, although it comes after that
    // element's end and inside the first one: a control goes to the layout opened last.
    EXPECT_EQ(layouts[1]->GetControls(), (std::vector<RControl*>{&Find("b"), &Find("c")}));
    // The panel stands directly under the window, outside the layout elements, and is held by no
    // layout.
    EXPECT_EQ(Find("free").GetHoldingLayout(), nullptr);
    EXPECT_EQ(Find("inner").GetParent(), &Find("free"));
    // Only "inner" became a child: an unknown element is skipped, and one that names a value type
    // makes no control.
    EXPECT_EQ(Find("free").GetChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<RPanel*>(&Find("free")), nullptr);
    EXPECT_EQ(Find("free").GetControlType(), RControlType::Panel);
    // A container is an empty-looking panel whose children's help counts as its own.
    EXPECT_NE(dynamic_cast<RContainer*>(&Find("box")), nullptr);
    EXPECT_EQ(Find("box").GetControlType(), RControlType::Empty);
    EXPECT_TRUE(Find("box").HasFlag(RControlFlag::HelpSection));
    EXPECT_FALSE(Find("free").HasFlag(RControlFlag::HelpSection));
    EXPECT_EQ(Window->GetClientLayoutControl(), &Find("filler"));

    // Reading again registers nothing twice.
    const size_t creators = RControl::RXmlLoader::GetCreatorCount();
    RControl::RXmlLoader::Initialize();
    EXPECT_EQ(RControl::RXmlLoader::GetCreatorCount(), creators);
    // The count covers the registered value types, so it has to change along with them.
    EXPECT_EQ(RControl::RXmlLoader::GetValueCreatorCount(), 30u);
}

TEST_F(ControlLoaderTest, LayoutsReadTheirControlsAttributes) {
    Read(R"(<window>
        <grid columns="3"><control id="wide" hspan="2"/><control id="next"/></grid>
        <vertical><control id="spaced" space="10"/></vertical>
        <corner><control id="scroll" target="BOTTOM"/></corner>
    </window>)");
    // The casts are unchecked and rely on the layouts standing in the order of their elements:
    // grid, vertical, corner.
    auto& grid = static_cast<RLayoutGrid&>(*Window->GetLayouts()[0]);
    // "wide" spans columns 0 and 1 of the first row, so the next control lands in column 2.
    EXPECT_EQ(grid.GetCell(0, 2), &Find("next"));
    EXPECT_EQ(Find("spaced").Placement.Cell.Space, 10);
    auto& corner = static_cast<RLayoutCorner&>(*Window->GetLayouts()[2]);
    EXPECT_EQ(corner.GetBottomEdge().GetControls(), std::vector<RControl*>{&Find("scroll")});

    // Pairs a definition that must be refused with a piece of text its error message must contain,
    // so that an error of another kind does not pass.
    struct Case {
        const char* Definition;
        const char* Message;
    };
    for (const Case& c : {Case{"<w><occupyborder><control/></occupyborder></w>", "not implemented"},
                          Case{"<w><corner><control/></corner></w>", "required attribute"},
                          Case{"<w><corner><control target=\"middle\"/></corner></w>", "Invalid target"},
                          Case{"<w><grid columns=\"33\"/></w>", "33"}, Case{"<w><grid rows=\"99999999\"/></w>", "rows"},
                          Case{"<w><grid columns=\"2\"><control hspan=\"2000000000\"/></grid></w>", "span"}}) {
        RXmlItem item;
        ASSERT_TRUE(LoadXmlText(item, c.Definition));
        try {
            Window->ReadDefinition(item);
            // Reached only when the reading did not throw. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << c.Definition;
        } catch (const RException& error) {
            EXPECT_NE(error.Message.ToUtf8().find(c.Message), std::string::npos)
                << c.Definition << ": " << error.Message.ToUtf8();
        }
    }
}

TEST_F(ControlLoaderTest, ReadsTheCommonAttributes) {
    Read(R"(<window><control id="c" posx="-20" posy="7" sizex="x" sizey="33" controltype="PANEL" caption="Title"
        layoutratiox="0" layoutratioy="-3" layoutborderx="4" layoutplacement="right,bottom" collapsable="1"
        tabstop="2" font="bold" help="Some help"/>
        <control id="d" caption="Small" captiontype="small" controltype="nothing"/></window>)");
    const RControl& c = Find("c");
    EXPECT_EQ(c.GetPosition(), (RPoint{-20, 7}));
    // A size that is no number reads as 0, so "x" and "33" give 0 by 33.
    EXPECT_EQ(c.GetNormalSize(), (RSize{0, 33}));
    EXPECT_EQ(c.GetControlType(), RControlType::Panel);
    EXPECT_EQ(c.GetText(), "Title");
    // A caption without a type gets the normal one.
    EXPECT_EQ(c.GetCaptionType(), RCaptionType::Normal);
    EXPECT_EQ(c.Placement.Ratio, (RPoint{0, -3}));
    // Only the horizontal border is given, and the vertical one stays 0.
    EXPECT_EQ(c.Placement.Border, (RPoint{4, 0}));
    EXPECT_EQ(c.Placement.Alignment, RAlignment::Right | RAlignment::Bottom);
    EXPECT_TRUE(c.HasFlag(RControlFlag::Collapsable));
    EXPECT_FALSE(c.HasFlag(RControlFlag::TabStop));  // Only bit 0 counts.
    EXPECT_EQ(c.GetFont(), RStdFont::Bold);
    EXPECT_EQ(c.GetHelp(), "Some help");
    // Nothing in the definition asks for the button; giving the control a help text is enough.
    EXPECT_TRUE(c.GetCaptionButtons().Has(RCaptionOption::Help));
    EXPECT_EQ(Find("d").GetCaptionType(), RCaptionType::Small);
    // An unknown control type falls back to Empty and raises no error, unlike an unknown
    // alignment.
    EXPECT_EQ(Find("d").GetControlType(), RControlType::Empty);

    // A placement that is no alignment stops the reading before the children.
    RXmlItem bad;
    ASSERT_TRUE(LoadXmlText(bad, "<control id=\"e\" layoutplacement=\"sideways\"><control id=\"child\"/></control>"));
    RControl& e = Window->Add<RControl>();
    EXPECT_THROW(e.ReadDefinition(bad), RException);
    EXPECT_TRUE(e.GetChildren().empty());
}

TEST_F(ControlLoaderTest, CreatesValuesByTheirType) {
    // An unknown type gives null, but a missing type attribute is an error.
    EXPECT_EQ(Value("<value type=\"nothing\"/>"), nullptr);
    EXPECT_THROW(Value("<value/>"), RException);

    const auto percents = Value("<value type=\"PERCENTS\"/>");
    auto* fraction = dynamic_cast<RValuePercents*>(percents.get());
    ASSERT_NE(fraction, nullptr);
    EXPECT_EQ(fraction->GetMaximum(), 1.0);
    EXPECT_DOUBLE_EQ(fraction->IncrementSize, 0.001);
    // Without an id the value is named "value".
    EXPECT_EQ(fraction->Name, "value");

    const auto pitch = Value("<value type=\"pitch\" id=\"ratio\"/>");
    // The step is a hundredth of the range: (4 - 0.25) / 100 = 0.0375.
    EXPECT_DOUBLE_EQ(static_cast<RValuePitch&>(*pitch).IncrementSize, 0.0375);
    EXPECT_EQ(pitch->Name, "ratio");

    const auto type = Value("<value type=\"controltype\" value=\"panel\"/>");
    EXPECT_EQ(static_cast<RValueEnum<RControlType>&>(*type).GetMember(), RControlType::Panel);

    for (const char* kind : {"int", "int32"}) {
        const auto number = Value(std::string("<value type=\"") + kind + "\" min=\"10\"/>");
        auto* integer = dynamic_cast<RValueNumber<int32_t>*>(number.get());
        ASSERT_NE(integer, nullptr) << kind;
        // A minimum from the definition does not move the starting number, which stays 0 although
        // the range begins at 10.
        EXPECT_EQ(integer->GetNumber(), 0);
        EXPECT_EQ(integer->GetMinimum(), 10);
    }
}

TEST_F(ControlLoaderTest, EachValueTypeStartsWithItsDefaults) {
    struct Number {
        const char* Type;
        double Initial, Minimum, Maximum, Increment, MaxIncrement;
    };
    // The logarithmic frequency holds base-10 logarithms: its limits are those of 20 and 20000,
    // and its start of 2 stands for 100, not the 1000 of the other two. Several steps follow from
    // the range, such as 19980 / 1000 = 19.98 for the linear frequency.
    for (const Number& n : {
             // Steps written as float constants are widened in the table on purpose: 0.1f differs
             // from 0.1 by about 1.5e-9, more than the tolerance of 1e-9 used below.
             Number{"double", 0, 0, 100, 0.1, 1},
             Number{"stepdouble", 0, 0, 100, 0.1, 1},
             Number{"percents", 0, 0, 1, 0.001, 0.01},
             Number{"signalgeneratorshape", 5, 0, 15, 0.015, 0.15},
             Number{"frequency", 1000, 20, 20000, 1, 100},
             Number{"frequencylog", 2, 1.3010299956639813, 4.301029995663981, 0.003, 0.03},
             Number{"frequencylinear", 1000, 20, 20000, 19.98, 199.8},
             Number{"volume", 1, 0, 1, double{0.0004f}, double{0.1f}},
             Number{"panorama", 0, -1, 1, double{0.01f}, double{0.1f}},
             Number{"pitch", 1, 0.25, 4, 0.0375, 0.375},
             Number{"timems", 1, 0, 1, double{0.001f}, double{0.01f}},
         }) {
        const auto value = Value(std::string("<value type=\"") + n.Type + "\"/>");
        // The checked cast also proves the number type: a value built on float or an integer would
        // give null here.
        const auto* number = dynamic_cast<const RValueNumber<double>*>(value.get());
        ASSERT_NE(number, nullptr) << n.Type;
        EXPECT_DOUBLE_EQ(number->GetNumber(), n.Initial) << n.Type;
        EXPECT_DOUBLE_EQ(number->GetMinimum(), n.Minimum) << n.Type;
        EXPECT_DOUBLE_EQ(number->GetMaximum(), n.Maximum) << n.Type;
        EXPECT_NEAR(number->IncrementSize, n.Increment, 1e-9) << n.Type;
        EXPECT_NEAR(number->MaxIncrementSize, n.MaxIncrement, 1e-9) << n.Type;
    }
    const auto single = Value("<value type=\"float\"/>");
    // A cast to a reference throws when the type is wrong. The value is kept in a variable because
    // this reference is used over several statements.
    const auto& floating = dynamic_cast<const RValueNumber<float>&>(*single);
    EXPECT_EQ(floating.GetMaximum(), 100.0f);
    EXPECT_EQ(floating.IncrementSize, 0.1f);
    EXPECT_EQ(dynamic_cast<const RValueNumber<int64_t>&>(*Value("<value type=\"int64\"/>")).MaxIncrementSize, 10);
    EXPECT_EQ(dynamic_cast<const RValueNumber<int16_t>&>(*Value("<value type=\"int16\"/>")).GetMaximum(), 100);

    struct Enumeration {
        const char* Type;
        int32_t Items;
    };
    // The item counts follow the members of each enumeration, so adding or removing a member means
    // changing its number here.
    for (const Enumeration& e :
         {Enumeration{"stdicon", 53}, Enumeration{"stdbitmap", 5}, Enumeration{"stdcursor", 14},
          Enumeration{"stdfont", 8}, Enumeration{"stdcolor", 8}, Enumeration{"horizontalobjectlayout", 3},
          Enumeration{"verticalobjectlayout", 3}, Enumeration{"language", 142}, Enumeration{"country", 241},
          Enumeration{"threadpriority", 7}, Enumeration{"controltype", 22}, Enumeration{"captiontype", 4},
          Enumeration{"modalvalue", 5}, Enumeration{"checkboxstate", 3}}) {
        const auto value = Value(std::string("<value type=\"") + e.Type + "\"/>");
        ASSERT_NE(value, nullptr) << e.Type;
        EXPECT_EQ(value->GetItemCount(), e.Items) << e.Type;
        // Without a value attribute the enumeration starts at the low end of its range.
        EXPECT_EQ(value->GetNormalized(), 0.0) << e.Type;
    }
}

/// One definition with every kind of layout, at two window sizes.
TEST_F(ControlLoaderTest, OneDefinitionWithEveryLayoutFitsEachSize) {
    // The order of the elements matters, since each layout works on the space the ones before it
    // have left. A ratio of 0 keeps a control's own size in that direction; otherwise it may be
    // stretched.
    Read(R"(<window>
        <occupyborder x1="2" y1="3" x2="4"/>
        <top><control id="title" sizex="10" sizey="20" layoutratioy="0"/></top>
        <bottom><control id="ok" sizex="40" sizey="12" layoutratiox="0"/>
                <control id="cancel" sizex="40" sizey="12" layoutratiox="0"/></bottom>
        <left><control id="side" sizex="30" sizey="10" layoutratiox="0"/></left>
        <grid columns="2">
            <control id="label" sizex="40" sizey="12" layoutratiox="0" layoutratioy="0"/>
            <control id="field" sizex="10" sizey="12" layoutratioy="0"/>
            <control id="wide" sizex="50" sizey="10" layoutratiox="0" layoutratioy="0" hspan="2"/>
        </grid>
        <corner><control id="scroll" sizex="5" sizey="6" layoutratioy="0" target="bottom"/></corner>
        <overlay><control id="page" sizex="20" sizey="15" layoutratiox="0" layoutratioy="0"/></overlay>
        <vertical><control id="upper" sizex="5" sizey="5" layoutratioy="1"/>
                  <control id="lower" sizex="5" sizey="5" layoutratioy="3"/></vertical>
    </window>)");
    constexpr int32_t s = RFlatStyle::kLayoutSpace;
    // Two sizes make sure the rectangles follow the window and do not just happen to fit one of
    // them.
    for (const RSize size : {RSize{300, 240}, RSize{420, 333}}) {
        Window->SetSize(size);
        Window->UpdateClientAreas();
        const RRect full = Window->GetFullClientRect();
        // Three borders are given, and the missing bottom one takes the value of the top, 3.
        RRect rest{full.Left + 2, full.Top + 3, full.Right - 4, full.Bottom - 3};
        // The title keeps its height of 20 but is stretched over the whole width, in spite of its
        // own 10.
        EXPECT_EQ(Rect("title"), (RRect{rest.Left, rest.Top, rest.Right, rest.Top + 19}));
        rest.Top += 20 + s;
        EXPECT_EQ(Rect("ok"), (RRect{rest.Left, rest.Bottom - 11, rest.Left + 39, rest.Bottom}));
        EXPECT_EQ(Rect("cancel"), (RRect{rest.Left + 40 + s, rest.Bottom - 11, rest.Left + 79 + s, rest.Bottom}));
        // From here on rest shrinks by what each layout used plus one spacing, in the order of the
        // definition.
        rest.Bottom -= 12 + s;
        EXPECT_EQ(Rect("side"), (RRect{rest.Left, rest.Top, rest.Left + 29, rest.Bottom}));
        rest.Left += 30 + s;
        EXPECT_EQ(Rect("label"), (RRect{rest.Left, rest.Top, rest.Left + 39, rest.Top + 11}));
        // The field takes the width left beside the label, as its horizontal ratio is not 0, while
        // the label keeps its 40.
        EXPECT_EQ(Rect("field"), (RRect{rest.Left + 40 + s, rest.Top, rest.Right, rest.Top + 11}));
        // The second grid row starts one spacing below the first, whose controls are 12 high. Both
        // columns are spanned, but the control keeps its width of 50.
        EXPECT_EQ(Rect("wide"), (RRect{rest.Left, rest.Top + 12 + s, rest.Left + 49, rest.Top + 21 + s}));
        rest.Top += 12 + s + 10 + s;
        // The corner's bottom edge is as high as the scroll bar and its spacing, and the middle stops a spacing above.
        EXPECT_EQ(Rect("scroll"), (RRect{rest.Left, rest.Bottom - 6, rest.Right, rest.Bottom - 1}));
        // The scroll bar's 6 and its spacing make up the edge, and the second spacing separates it
        // from the middle.
        rest.Bottom -= 6 + s + s;
        EXPECT_EQ(Rect("page"), (RRect{rest.Left, rest.Top, rest.Left + 19, rest.Top + 14}));
        // The overlay's control takes space on both axes, so the next layout starts to the right
        // of it and below it.
        rest.Left += 19 + s;
        rest.Top += 14 + s;
        // The spacing between the two controls is taken off first, and the remainder is shared 1
        // to 3. With 101 pixels free, the upper one gets 101 / 4 = 25 and the lower one the other
        // 76, so the rounding goes to the last control and it ends exactly at the bottom.
        const int32_t free = rest.GetHeight() - s;
        EXPECT_EQ(Rect("upper"), (RRect{rest.Left, rest.Top, rest.Right, rest.Top + free / 4 - 1}));
        EXPECT_EQ(Rect("lower"), (RRect{rest.Left, rest.Top + free / 4 + s, rest.Right,
                                        rest.Top + free - free / 4 + free / 4 + s - 1}));
    }
}

}  // namespace
