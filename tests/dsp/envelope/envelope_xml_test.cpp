/*
 * Checks how envelopes and their points pass through XML attributes. SerializePoint and
 * SaveSettings serve both directions: true in the braces writes the object into the item, false
 * fills the object from it. The early tests pin single rules, such as which defaults are left out
 * and how odd text is parsed; the last saves random envelopes and compares the loaded curves.
 */
#include "dsp/envelope/envelope.h"

#include "dsp/envelope/envelope_computer.h"
#include "io/xml_exchange.h"
#include "io/xml_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

std::vector<std::pair<std::string, std::string>> Attributes(const RXmlItem& item) {
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto& attribute : item.GetAttributes())
        list.emplace_back(attribute.Name.ToUtf8(), attribute.Value.ToUtf8());
    return list;
}

// Starts from a default point, so an attribute missing from the list shows what the reader falls
// back to.
REnvelopePoint Read(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    RXmlItem item("Point"_s);
    for (const auto& [name, value] : attributes) item.SetAttribute(RString(name), RString(value));
    REnvelopePoint point;
    REnvelope::SerializePoint(point, {false, item});
    return point;
}

TEST(EnvelopeXml, APointWritesOnlyWhatDiffersFromItsDefaults) {
    REnvelopePoint point;
    point.X = 0.25;
    RXmlItem item("Point"_s);
    REnvelope::SerializePoint(point, {true, item});
    using List = std::vector<std::pair<std::string, std::string>>;
    // Flags is written even though the test left it alone; x is there because 0.25 was set.
    EXPECT_EQ(Attributes(item), (List{{"Flags", "12"}, {"x", "0.25"}}));
    EXPECT_EQ(Read({{"Flags", "12"}, {"x", "0.25"}}), point);

    point.Curvature = 0.5;
    // Type 2 is what the reader assumes for a point with curvature and no Type, so it is left out;
    // type 1 needs its name, which counts from one: Mode 2.
    point.Type = 2;
    RXmlItem curved("Point"_s);
    REnvelope::SerializePoint(point, {true, curved});
    EXPECT_FALSE(curved.HasAttribute("Type"_s));
    point.Type = 1;
    REnvelope::SerializePoint(point, {true, curved});
    EXPECT_EQ(curved.GetAttribute("Type"_s), "Mode 2"_s);

    // Writing can change the point itself: SmoothX2 goes in as 0.7, gets no attribute and comes
    // back equal to SmoothX1.
    point.SmoothX1 = 0.3;
    point.SmoothX2 = 0.7;
    REnvelope::SerializePoint(point, {true, curved});
    EXPECT_FALSE(curved.HasAttribute("SmoothX2"_s));
    EXPECT_EQ(point.SmoothX2, 0.3);
}

TEST(EnvelopeXml, ReadingClampsCurvaturesAndKnowsOlderFlags) {
    const REnvelopePoint steep = Read({{"x", "1"}, {"c", "3"}});
    EXPECT_EQ(steep.Curvature, 1);
    EXPECT_EQ(steep.Type, 2);
    EXPECT_EQ(steep.Flags, 0x0Cu);
    // The fixed attribute adds bit 0 to the default 0x0C, giving 0x0D, while Flags replaces the
    // whole value. Of 257, which is 0x101, bit 8 is dropped.
    EXPECT_EQ(Read({{"fixed", "1"}}).Flags, 0x0Du);
    EXPECT_EQ(Read({{"Flags", "1"}}).Flags, 0x01u);
    EXPECT_EQ(Read({{"Flags", "257"}}).Flags, 0x01u);
    EXPECT_EQ(Read({{"Type", "sines"}}).Type, 11);
    EXPECT_EQ(Read({{"Type", "Wobble"}}).Type, 0);
    EXPECT_EQ(Read({{"x", "junk"}, {"cx", "-7"}}).CurvatureX, -1);
    EXPECT_EQ(Read({{"SmoothingType", "MODE 2"}}).SmoothingType, 1);
}

TEST(EnvelopeXml, SettingsKeepTheirDefaultsAndRangesOnlyWhenAsked) {
    REnvelope envelope;
    RXmlItem item("Envelope"_s);
    envelope.SaveSettings({true, item});
    EXPECT_TRUE(item.GetAttributes().empty());
    envelope.DrawingMode = 1;
    envelope.SnapToGridY = -3;
    envelope.MinX = 0.5;
    envelope.SaveSettings({true, item});
    EXPECT_EQ(item.GetAttribute("DrawingMode"_s), "1"_s);
    EXPECT_EQ(item.GetAttribute("SnapToGridY"_s), "-3"_s);
    // A changed range is not written until StoreRanges is set, and MaxX stays out even then
    // because it still has its default.
    EXPECT_FALSE(item.HasAttribute("MinX"_s));
    envelope.StoreRanges = true;
    envelope.SaveSettings({true, item});
    EXPECT_EQ(item.GetAttribute("MinX"_s), "0.5"_s);
    EXPECT_FALSE(item.HasAttribute("MaxX"_s));

    REnvelope read;
    // The item has no MaxY, so this 5 shows that reading resets an absent range instead of keeping
    // the old value.
    read.MaxY = 5;
    read.StoreRanges = true;
    item.SetAttribute("OverrideUnitsX"_s, "12abc"_s);
    item.SetAttribute("SnapToGridX"_s, "300"_s);
    read.SaveSettings({false, item});
    EXPECT_EQ(read.MinX, 0.5);
    EXPECT_EQ(read.MaxY, 1);  // absent: the default
    EXPECT_EQ(read.OverrideUnitsX, 12);
    EXPECT_EQ(read.SnapToGridX, 44);  // 300 in eight bits
    EXPECT_EQ(read.SnapToGridY, -3);

    // The item still holds MinX 0.5, but without StoreRanges the reader passes over it.
    REnvelope unranged;
    unranged.SaveSettings({false, item});
    EXPECT_EQ(unranged.MinX, 0);
}

TEST(EnvelopeXml, PointsOfAnyCaseAreReadAndOtherItemsIgnored) {
    RXmlItem item("Envelope"_s);
    item.AddSubItem("point"_s).SetAttribute("x"_s, "0.75"_s);
    item.AddSubItem("Other"_s).SetAttribute("x"_s, "0.5"_s);
    item.AddSubItem("POINT"_s).SetAttribute("x"_s, "0.25"_s);
    REnvelope envelope;
    // Three stale points, which would make the count five if loading appended.
    envelope.Points.resize(3);
    envelope.SaveSettings({false, item});
    // Cleared first and validated after: the point out of order moves just below its neighbour.
    ASSERT_EQ(envelope.Points.size(), 2u);
    EXPECT_DOUBLE_EQ(envelope.Points[0].X, 0.25 - 1e-10);
    EXPECT_EQ(envelope.Points[1].X, 0.25);
}

TEST(EnvelopeXml, ASavedEnvelopeLoadsToTheSameCurve) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int32_t round = 0; round < 50; ++round) {
        REnvelope envelope;
        envelope.StoreRanges = true;
        envelope.MinY = -1;
        std::vector<int32_t> xs(1000);
        std::iota(xs.begin(), xs.end(), 0);
        // Shuffled thousandths give six distinct x values in no particular order.
        std::shuffle(xs.begin(), xs.end(), random);
        for (int32_t i = 0; i < 6; ++i) {
            REnvelopePoint point;
            point.X = xs[i] / 1000.0;
            point.Y = static_cast<double>(random() % 1000) / 500 - 1;
            point.Curvature = static_cast<double>(random() % 200) / 100 - 1;
            point.CurvatureX = static_cast<double>(random() % 200) / 100 - 1;
            point.Type = static_cast<int32_t>(random() % 12);
            point.SmoothingType = static_cast<int32_t>(random() % 2);
            point.SmoothX1 = static_cast<double>(random() % 100) / 100;
            point.SmoothX2 = static_cast<double>(random() % 100) / 100;
            point.Flags = static_cast<uint32_t>(random() % 16);
            envelope.Points.push_back(point);
        }
        // Loading validates the points, so the original must be validated too before the curves
        // can match.
        envelope.ValidatePoints();
        RXmlItem item("Envelope"_s);
        item.AddSubItem("Point"_s).SetAttribute("x"_s, "0.5"_s);  // a used item: its old points go
        envelope.SaveSettings({true, item});
        REnvelope read;
        read.StoreRanges = true;
        read.SaveSettings({false, item});
        ASSERT_EQ(read.Points.size(), envelope.Points.size());
        for (int32_t i = 0; i <= 100; ++i) {
            const double x = i / 100.0;
            // Computed after the save, so a change that writing makes to a point is in both
            // curves. The tolerance is absolute up to 1 and relative above it.
            const double expected = envelope.GetValueAt(x);
            ASSERT_NEAR(read.GetValueAt(x), expected, 1e-6 * std::max(1.0, std::abs(expected))) << round << " at " << x;
        }
    }
}

}  // namespace
