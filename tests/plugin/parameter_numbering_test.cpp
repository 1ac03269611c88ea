/*
 * Checks how runs of parameters get their indices and how an index leads back to a run and a
 * position within it. The plug-in lists four runs out of tag order, and each run records the calls
 * that reach it, so the tests can see both the numbering and the routing.
 */
#include <gtest/gtest.h>

#include <array>

#include "plugin/parameters/automation_adapter.h"
#include "support/core/printers.h"

namespace {

/// Runs of values that remember what was set, and where.
class StoredRun : public RAudioPlugin::AutomationAdapter {
public:
    void SetValue(int32_t sub, double value, bool /*quiet*/) override {
        LastSub = sub;
        Value = value;
        ++Sets;
    }
    // A run keeps one value for all its positions; LastSub tells which of them was set last.
    double GetValue(int32_t /*sub*/) const override { return Value; }
    RString GetName(int32_t sub) const override { return Id + RString::Number(sub); }

    double Value = 0.5;
    int32_t LastSub = -1;
    int32_t Sets = 0;
};

/// A plug-in whose runs are listed in the order "b", "a", "c", "t", numbered by their tags.
class RunsPlugin : public RAudioPlugin {
public:
    RunsPlugin() {
        const struct {
            const char* Id;
            int32_t Count;
            int32_t Tag;
            bool Temporary;
        } kRuns[] = {{"b", 3, 1, false}, {"a", 1, 0, false}, {"c", 2, 1, false}, {"t", 4, 2, true}};
        // Count and tag have to be set before UpdateAutomationAdapters, which works out the
        // numbering from them.
        for (size_t index = 0; index < Runs.size(); ++index) {
            StoredRun& run = Runs[index];
            run.Id = kRuns[index].Id;
            run.Count = kRuns[index].Count;
            run.DescriptionTag = kRuns[index].Tag;
            run.Temporary = kRuns[index].Temporary;
            AddAutomationAdapter(run);
        }
        UpdateAutomationAdapters();
    }
    ~RunsPlugin() override { ReleaseParameters(); }

    void Process(float**, float**, int32_t) override {}

    std::array<StoredRun, 4> Runs;
};

TEST(ParameterNumberingTest, RunsAreNumberedInTheOrderOfTheirTags) {
    RunsPlugin plugin;
    StoredRun& b = plugin.Runs[0];
    StoredRun& a = plugin.Runs[1];
    StoredRun& c = plugin.Runs[2];
    // Tag 0 comes first. "b" and "c" share tag 1 and keep their listed order, so "b" takes 1 to 3,
    // "c" 4 and 5, and "t" 6 to 9.
    EXPECT_EQ(a.FirstIndex, 0);
    EXPECT_EQ(b.FirstIndex, 1);
    EXPECT_EQ(c.FirstIndex, 4);
    EXPECT_EQ(plugin.Runs[3].FirstIndex, 6);
    // The temporary run is reachable but not counted for the host.
    EXPECT_EQ(plugin.GetParameterCount(), 6);
    EXPECT_EQ(plugin.GetParameterName(9), "t3");

    // Index 3 less the first index of "b", 1, is position 2 in that run.
    plugin.SetParameter(3, 0.25);
    EXPECT_EQ(b.LastSub, 2);
    EXPECT_EQ(b.Value, 0.25);
    EXPECT_EQ(plugin.GetParameterName(5), "c1");
}

TEST(ParameterNumberingTest, OnlyAChangeAboveTheHostsRoundingIsSet) {
    RunsPlugin plugin;
    StoredRun& a = plugin.Runs[1];
    a.Value = 0.5;
    plugin.SetParameterIfChanged(0, 0.5 + 1e-7);
    EXPECT_EQ(a.Sets, 0);
    // The ignored call left the value at 0.5, so the difference here is 2e-7 and not 1e-7; the
    // threshold lies between the two.
    plugin.SetParameterIfChanged(0, 0.5 + 2e-7);
    EXPECT_EQ(a.Sets, 1);
}

}  // namespace
