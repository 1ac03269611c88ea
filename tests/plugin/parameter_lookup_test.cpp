/*
 * Looks up parameters by identifier and by name in a small plug-in whose eight identifiers are
 * picked to collide or nearly match. The search by identifier is strict and reports -1 on failure,
 * while the search by name settles for the closest match and gives an index whatever the text.
 */
#include <gtest/gtest.h>

#include <array>

#include "plugin/parameters/automation_adapter.h"
#include "support/core/printers.h"

namespace {

/// A plug-in whose parameters have only identifiers.
class NamedParameters : public RAudioPlugin {
public:
    NamedParameters() {
        constexpr std::array<const char*, 8> kIds = {"Gain",
                                                     "Band 1 Frequency",
                                                     "Band 1 Low Frequency",
                                                     "mix",
                                                     "Osc - Shape - Shape Depth",
                                                     "Delay Time",
                                                     "Filter Cutoff",
                                                     "MIX"};
        // Each adapter holds a single parameter, so the indices expected in the tests are the
        // positions in the list above.
        for (size_t index = 0; index < kIds.size(); ++index) {
            Adapters[index].Id = kIds[index];
            AddAutomationAdapter(Adapters[index]);
        }
        UpdateAutomationAdapters();
    }
    // The adapters are members of this class and are destroyed before the base is, so they are
    // released while they still exist.
    ~NamedParameters() override { ReleaseParameters(); }

    void Process(float**, float**, int32_t) override {}

    std::array<RAudioPlugin::AutomationAdapter, 8> Adapters;
};

TEST(ParameterLookupTest, FindsAnIdExactlyOrBehindTheFirstBand) {
    NamedParameters plugin;
    EXPECT_EQ(plugin.FindParameterByID(""), 0);
    EXPECT_EQ(plugin.FindParameterByID("Filter Cutoff"), 6);
    // Matches "Band 1 Frequency" with its "Band 1 " left out.
    EXPECT_EQ(plugin.FindParameterByID("Frequency"), 1);
    EXPECT_EQ(plugin.FindParameterByID("Resonance"), -1);
    // Letter case does not count, and the later of two equal identifiers wins.
    EXPECT_EQ(plugin.FindParameterByID("Mix"), 7);
    EXPECT_EQ(plugin.FindParameterByID("mix"), 7);
}

TEST(ParameterLookupTest, FindsANameFromAnOlderVersionAndNeverFails) {
    NamedParameters plugin;
    // A word in brackets may stand before the last word instead, so "Frequency (Low)" finds "Low
    // Frequency", here behind the band as well. When nothing resembles the name the answer is
    // index 0, so the index alone does not tell a fallback from a hit; the found identifier does.
    const struct {
        const char* Name;
        int32_t Index;
        const char* FoundID;
    } kCases[] = {
        {"Band 1 Frequency (Low)", 2, "Band 1 Low Frequency"},
        {"Frequency (Low)", 2, "Band 1 Low Frequency"},
        {"Osc Shape Depth", 4, "Osc - Shape - Shape Depth"},
        {"Time", 5, "Delay Time"},
        {"Nothing alike", 0, "Gain"},
    };
    for (const auto& item : kCases) {
        // Starts with a marker text so that a search which leaves it unwritten shows up.
        RString found = "untouched";
        EXPECT_EQ(plugin.FindParameterByName(item.Name, &found), item.Index) << item.Name;
        EXPECT_EQ(found, item.FoundID) << item.Name;
    }

    // An identifier answers at once and leaves the found text alone.
    RString found = "untouched";
    EXPECT_EQ(plugin.FindParameterByName("Delay Time", &found), 5);
    EXPECT_EQ(found, "untouched");
}

}  // namespace
