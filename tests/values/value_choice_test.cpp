#include <cmath>

#include "support/core/printers.h"
#include "support/io/bytes.h"
#include "values/value_enum.h"
#include "values/value_list.h"

namespace {

constexpr const char* kItems[] = {"One", "Two", "Three", "Four", "Five"};

}  // namespace

TEST(ValueList, MapsPositionsAndStepsToItems) {
    RValueList list(9, kItems);
    EXPECT_EQ(list.Default, 4);
    EXPECT_EQ(list.GetTextAt(0.12), "One");
    EXPECT_TRUE(list.SetNormalized(0.13));
    EXPECT_EQ(list.GetDisplayText(), "Two");
    EXPECT_EQ(list.GetNormalized(), 0.25);

    EXPECT_TRUE(list.Increment(-1, 5));
    EXPECT_FALSE(list.Step(-1));
    EXPECT_TRUE(list.Step(INT32_MAX));
    EXPECT_EQ(list.GetIndex(), 4);
}

TEST(ValueList, SelectsAndPersistsByText) {
    const RStringList items = {"Tea", u"Caf\u00E9", "Beyond the count"};
    RValueList list(0, items, 2);
    EXPECT_FALSE(list.SetFromDisplayText("Beyond the count"));
    EXPECT_TRUE(list.SetFromDisplayText("CAFE"));

    RXmlItem item;
    list.SaveToXml(item);
    EXPECT_EQ(item.GetAttribute("value"), items[1]);
    list.LoadFromXml(RXmlItem());
    EXPECT_EQ(list.GetIndex(), 0);
    list.LoadFromXml(item);
    EXPECT_EQ(list.GetIndex(), 1);
}

TEST(ValueList, NeverReadsOutsideItsItems) {
    int32_t index = 0;
    RValueList list(&index, kItems);
    index = 99;
    EXPECT_EQ(list.GetValueText(), "Five");
    EXPECT_EQ(list.GetNormalized(), 1);
    EXPECT_EQ(list.GetItemText(-1), "One");
    EXPECT_EQ(list.GetTextAt(1e300), "Five");
    EXPECT_EQ(list.GetTextAt(NAN), "One");
    list.SelectItem(5);
    EXPECT_EQ(index, 4);

    for (const size_t count : {0, 1}) {
        RValueList tiny(3, std::span(kItems).first(count));
        tiny.SetNormalized(1);
        EXPECT_FALSE(tiny.Step(1));
        EXPECT_EQ(tiny.GetNormalized(), 0);
        EXPECT_EQ(tiny.GetValueText(), count == 0 ? "" : "One");
    }
}

TEST(ValueEnum, EditsItsOwnersVariableByName) {
    RRangeMode mode{77};
    RValueEnum<RRangeMode> value(&mode);
    EXPECT_EQ(mode, RRangeMode::Interval);
    EXPECT_TRUE(value.SetFromDisplayText("up ONLY"));
    EXPECT_EQ(mode, RRangeMode::UpOnly);

    RXmlItem item;
    value.SaveToXml(item);
    EXPECT_EQ(item.GetAttribute("value"), "Up only");
    item.SetAttribute("value", "unknown");
    value.LoadFromXml(item);
    EXPECT_EQ(mode, RRangeMode::UpAndDown);
    value.LoadFromXml(RXmlItem());
    EXPECT_EQ(mode, RRangeMode::Interval);
}

TEST(ValueEnum, ReadsItsDefinition) {
    const std::tuple<std::string, RStdIcon, RStdIcon> cases[] = {
        {"", RStdIcon::Add, RStdIcon::Add},
        {"value=phone", RStdIcon::Phone, RStdIcon::Phone},
        {"default=mail", RStdIcon::Mail, RStdIcon::Mail},
        {"default=mail value=unknown", RStdIcon::Left, RStdIcon::Mail},
    };
    for (const auto& [attributes, member, fallback] : cases) {
        RXmlItem item;
        LoadXmlText(item, "<value id=icon " + attributes + "/>");
        RValueEnum<RStdIcon> value(RStdIcon::Add);
        value.LoadDefinition(item);
        EXPECT_EQ(value.Name, "icon");
        EXPECT_EQ(value.GetMember(), member) << attributes;
        EXPECT_EQ(value.Default, fallback) << attributes;
    }
}
