#include "values/enum_names.h"

#include "core/thread_priority.h"
#include "support/core/printers.h"
#include "values/locale.h"
#include "values/name_hash.h"

namespace {

/// A table that has slipped against its enumeration shows at the last member.
template <typename E>
void ExpectTable(E last, const char* lastName) {
    EXPECT_EQ(REnum<E>::GetName(last), lastName);
    ASSERT_EQ(REnum<E>::GetCount(), static_cast<int32_t>(last) + 1) << lastName;
    for (int32_t i = 0; i < REnum<E>::GetCount(); ++i) {
        const RString name = REnum<E>::GetName(static_cast<E>(i));
        EXPECT_EQ(REnum<E>::FromName(name.ToUpper()), static_cast<E>(i)) << name;
    }
}

}  // namespace

TEST(EnumNames, EveryNameIsFoundAgain) {
    ExpectTable(RColorOp::AddAndOverflow, "AddAndOverflow");
    ExpectTable(RAlignment::RightBottom, "right,bottom");
    ExpectTable(RBitmapFill::Pattern, "Pattern");
    ExpectTable(RStdBitmap::Exclamation, "exclamation");
    ExpectTable(RStdIcon::Phone, "phone");
    ExpectTable(RStdCursor::Hollow, "hollow");
    ExpectTable(RStdFont::Large4, "large4");
    ExpectTable(RStdColor::Blue, "blue");
    ExpectTable(RControlType::MenuBar, "menubar");
    ExpectTable(RCaptionType::Large, "large");
    ExpectTable(RStyleMetric::WindowBorderSizeY, "windowbordersizey");
    ExpectTable(RModalValue::No, "no");
    ExpectTable(RCheckBoxState::Grayed, "grayed");
    ExpectTable(RHorizontalObjectLayout::Right, "Right");
    ExpectTable(RVerticalObjectLayout::Bottom, "Bottom");
    ExpectTable(RThreadPriority::TimeCritical, "Critical");
    ExpectTable(RRangeMode::Interval, "Interval");
    ExpectTable(RNoteControllerMode::SwitchAllOctaves, "Switch (all octaves)");
    ExpectTable(RChannelMode::Surround, "Surround");
    ExpectTable(REditorMode::Buttons, "Buttons");
    ExpectTable(REnvelopeControlType::Sines, "Sines");
    ExpectTable(REnvelopeSmoothingType::Mode2, "Mode 2");
    ExpectTable(RSignalGeneratorMode::Harmonics, "Harmonics");
    ExpectTable(RLocale::Language::Nynorsk, "Nynorsk");
    ExpectTable(RLocale::Country::Zimbabwe, "Zimbabwe");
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
