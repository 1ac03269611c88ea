// What the delay analysis must reach on the multi-microphone corpus, asserted on the judge's own figures. Each job of
// the judge (corpus_jobs.h) is a test of its own, `Jobs/SyncorCorpusJob.Records/<job>`, that writes its records into
// the build folder; each goal is a test, `Goals/SyncorCorpus.Reached/<goal>`, that reads them all and lists what falls
// short of it. The jobs are the goals' fixture: ctest runs them first whichever goal it is asked for, and spreads them
// over its processes as it does every test.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/syncor/corpus_jobs.h"
#include "support/syncor/corpus_table.h"

namespace {

/// Where the captures of the short sets start, in seconds, as the judge has them by default.
constexpr double kStart = 0.3;

using Goal = CorpusTable::Goal;

std::vector<CorpusJob> GetJobs() {
    try {
        return MakeCorpusJobs({});
    } catch (const std::exception&) {
        // Without the corpus there is no job, and the goals say so.
        return {};
    }
}

std::string GetRecordsPath(const CorpusJob& job) {
    return std::string(SYNCOR_CORPUS_RECORDS) + "/" + GetCorpusJobName(job) + ".txt";
}

class SyncorCorpusJob : public testing::TestWithParam<CorpusJob> {};

TEST_P(SyncorCorpusJob, Records) {
    const std::string path = GetRecordsPath(GetParam());
    std::filesystem::create_directories(SYNCOR_CORPUS_RECORDS);
    std::filesystem::remove(path);
    const std::string records = RunCorpusJob(GetParam(), kStart);
    // Whole or not at all, for the goals that read it.
    std::ofstream(path + ".part", std::ios::binary) << records;
    std::filesystem::rename(path + ".part", path);
}

INSTANTIATE_TEST_SUITE_P(Jobs, SyncorCorpusJob, testing::ValuesIn(GetJobs()),
                         [](const auto& info) { return GetCorpusJobName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SyncorCorpusJob);

/// The records of every job, added up.
struct Corpus {
    CorpusTable Table;
    std::vector<std::string> Missing;
};

const Corpus& GetCorpus() {
    static const Corpus corpus = [] {
        Corpus read;
        const std::vector<CorpusJob> jobs = GetJobs();
        if (jobs.empty()) read.Missing.push_back("the corpus, which the native build makes");
        for (const CorpusJob& job : jobs) {
            std::ifstream file(GetRecordsPath(job), std::ios::binary);
            std::stringstream records;
            records << file.rdbuf();
            if (file) {
                read.Table.Add(records.str());
            } else {
                read.Missing.push_back(GetCorpusJobName(job));
            }
        }
        return read;
    }();
    return corpus;
}

/// The goals by the names of their tests.
constexpr std::pair<Goal, const char*> kGoals[] = {
    {Goal::Coverage, "EverySetWithEveryMainTrackAndTheNoiseRows"},
    {Goal::NoWrongDelay, "NoWrongDelay"},
    {Goal::ExactOnMost, "ExactOnAtLeast60PercentOfTheClearTracks"},
    {Goal::MoreThanTextbook, "ExactOnMoreTracksThanGccPhatAndThePlainPeak"},
    {Goal::TrueReasons, "EveryReasonTrueAndEveryTrackBeyondMaximumDelayToldItsDistance"},
    {Goal::SumNeverDeeper, "TheSumsNotchNeverDeeper"},
    {Goal::DrumSumNearTruth, "TheDrumSumsNotchNearTheTruthsAlignment"},
    {Goal::SameAnswer, "TheSameAnswerWhereverAnalyseIsPressed"},
    {Goal::NoWrongDelayAtAnyPress, "NoWrongDelayWhereverAnalyseIsPressed"},
    {Goal::Noise, "ExactAgainstNoiseDownToWhereThePlainPeakIsAndNeverWrong"},
};

/// The goals that the analysis does not reach yet, and how many shortfalls each has today: its test fails where there
/// are more, so that nothing falls back while the rest is built. A goal leaves this table once it is reached.
// clang-format off
constexpr std::pair<Goal, size_t> kOpenGoals[] = {
    {Goal::TrueReasons, 18},
    {Goal::DrumSumNearTruth, 1},
    {Goal::SameAnswer, 13},
};
// clang-format on

/// The shortfalls that `goal` may have today.
size_t GetAllowedShortfalls(Goal goal) {
    const auto open =
        std::find_if(std::begin(kOpenGoals), std::end(kOpenGoals), [&](auto& g) { return g.first == goal; });
    return open == std::end(kOpenGoals) ? 0 : open->second;
}

class SyncorCorpus : public testing::TestWithParam<Goal> {};

TEST_P(SyncorCorpus, Reached) {
    const Goal goal = GetParam();
    const Corpus& corpus = GetCorpus();
    std::string missing;
    for (const std::string& name : corpus.Missing) missing += "\n    " + name;
    ASSERT_TRUE(corpus.Missing.empty()) << "No records of these jobs, whose tests failed or did not run:" << missing;
    const std::vector<std::string> shortfalls = corpus.Table.Check(goal);
    std::string lines;
    for (const std::string& line : shortfalls) lines += "\n    " + line;
    const size_t allowed = GetAllowedShortfalls(goal);
    EXPECT_LE(shortfalls.size(), allowed)
        << "Not reached: " << CorpusTable::GetGoalName(goal) << ", " << shortfalls.size()
        << (shortfalls.size() == 1 ? " shortfall" : " shortfalls") << " where " << allowed
        << (allowed == 1 ? " was" : " were") << " left before:" << lines;
}

INSTANTIATE_TEST_SUITE_P(Goals, SyncorCorpus, testing::ValuesIn(CorpusTable::GetGoals()), [](const auto& info) {
    return std::string(
        std::find_if(std::begin(kGoals), std::end(kGoals), [&](auto& g) { return g.first == info.param; })->second);
});

}  // namespace
