#include "values/enum_names.h"

#include "core/thread_priority.h"
#include "support/core/printers.h"
#include "support/values/enum_table_checks.h"
#include "values/locale.h"
#include "values/name_hash.h"

TEST(EnumNames, EveryNameIsFoundAgain) {
    ExpectTable<RColorOp>("AddAndOverflow");
    ExpectTable<RAlignment>("right,bottom");
    ExpectTable<RBitmapFill>("Pattern");
    ExpectTable<RStdBitmap>("exclamation");
    ExpectTable<RStdIcon>("phone");
    ExpectTable<RStdFont>("large4");
    ExpectTable<RStdColor>("blue");
    ExpectTable<RStyleMetric>("windowbordersizey");
    ExpectTable<RHorizontalObjectLayout>("Right");
    ExpectTable<RVerticalObjectLayout>("Bottom");
    ExpectTable<RThreadPriority>("Critical");
    ExpectTable<RRangeMode>("Interval");
    ExpectTable<RNoteControllerMode>("Switch (all octaves)");
    ExpectTable<RChannelMode>("Surround");
    ExpectTable<REditorMode>("Buttons");
    ExpectTable<REnvelopeControlType>("Sines");
    ExpectTable<REnvelopeSmoothingType>("Mode 2");
    ExpectTable<RSignalGeneratorMode>("Harmonics");
    ExpectTable<RLocale::Language>("Nynorsk");
    ExpectTable<RLocale::Country>("Zimbabwe");
}

TEST(EnumNames, EmptyAndUnknownNames) {
    EXPECT_EQ(REnum<RColorOp>::FromName(""), RColorOp::Alphablend);
    EXPECT_EQ(REnum<RAlignment>::FromName(""), RAlignment::Center);
    EXPECT_EQ(REnum<RStdIcon>::FromName("phones"), RStdIcon::Left);
    EXPECT_EQ(REnum<RStdIcon>::GetName(RStdIcon{53}), "");

    EXPECT_EQ(ThrownMessage([] { REnum<RColorOp>::FromName("x"); }), "Invalid RColorOp identifier to parse (x).");
    EXPECT_EQ(ThrownMessage([] { REnum<RAlignment>::FromName("center"); }),
              "Invalid RAlignment identifier to parse (center).");
    EXPECT_EQ(ThrownMessage([] { REnum<RBitmapFill>::FromName("None"); }),
              "Invalid RBitmapFill identifier to parse (None).");
}

TEST(EnumNames, AccentsAreIgnoredBehindTheHashedPrefix) {
    // Ten characters of a country are hashed.
    EXPECT_EQ(REnum<RLocale::Country>::FromName(u"Liechtenst\u00E9in"), RLocale::Country::Liechtenstein);
    EXPECT_EQ(REnum<RLocale::Country>::FromName(u"Switzerla\u00F1d"), RLocale::Country::Default);
}

TEST(EnumNames, HashReadsAsFewCharactersAsSpreadTheNames) {
    const auto prefixLength = [](std::initializer_list<const char*> names) {
        const RNameHash hash({names.begin(), names.size()});
        for (int32_t i = 0; i < std::ssize(names); ++i) EXPECT_EQ(hash.Find(names.begin()[i]), i);
        return hash.GetPrefixLength();
    };
    EXPECT_EQ(prefixLength({"Left", "Center", "Right"}), 1);
    EXPECT_EQ(prefixLength({"Up and down", "Full range", "Up only", "Down only", "Interval"}), 2);
    EXPECT_EQ(prefixLength({"None", "Alphablend", "Modulate", "Copy", "Overlay", "Color", "Invert", "Add", "Subtract",
                            "Lighten", "Darken", "Difference", "IncContrast", "DecContrast", "LightenByContrast",
                            "DarkenByContrast", "AddAndOverflow"}),
              8);
    EXPECT_EQ(prefixLength({"center,center", "left,center", "right,center", "yyy", "center,top", "left,top",
                            "right,top", "xxx", "center,bottom", "left,bottom", "right,bottom"}),
              8);
    EXPECT_EQ(prefixLength({"a", ""}), 1);
}
