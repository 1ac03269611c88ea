#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

/// The judge's figures over the records of its jobs (corpus_jobs.h), and whether they reach what the product must reach
/// on the corpus.
class CorpusTable {
public:
    /// Adds a job's records.
    void Add(const std::string& records);

    /// Prints the tables of verdicts, sums, agreement and noise; with `verbose`, every note first.
    void Print(bool verbose) const;

    /// What the product must reach on the corpus.
    enum class Goal {
        /// At least 40 sets of every scene kind, each analysed with every main track that it has; 8 long sets pressed
        /// 10 times with each; the noise rows of every material.
        Coverage,
        /// Every track within a sample of its truth with its polarity, or left out keeping its delay.
        NoWrongDelay,
        /// In every scene kind, exact on at least 60 % of the tracks whose truth is clear.
        ExactOnMost,
        /// In every scene kind, exact on more of those tracks than GCC-PHAT and than the plain peak search.
        MoreThanTextbook,
        /// Every left-out track's reason true of it; a track beyond "Maximum delay" says so with its distance.
        TrueReasons,
        /// In no run is the sum's deepest comb notch deeper after the analysis than before.
        SumNeverDeeper,
        /// Over the drum sets, the mean of that notch after the analysis within 1 dB of the truth's alignment.
        DrumSumNearTruth,
        /// The same delays and polarities, or the same tracks left out, wherever "Analyse" is pressed.
        SameAnswer,
        /// No wrong delay at any of the presses over the steady passages either, not only the one that the verdicts
        /// judge.
        NoWrongDelayAtAnyPress,
        /// With independent noise on every track: exact at every level down to where the plain peak search is exact
        /// (-6 dB for drums and speech, -10 dB for white noise), and never wrong below it.
        Noise,
    };
    static std::span<const Goal> GetGoals();
    static const char* GetGoalName(Goal goal);

    /// What falls short of `goal`, a line each with the notes that show it; empty where the goal is reached.
    std::vector<std::string> Check(Goal goal) const;
    /// Prints each goal as reached or not, with its shortfalls where `verbose`. Without `whole`, the records cover
    /// part of the corpus, and the goals that ask for all of it are left out.
    void PrintGoals(bool whole, bool verbose) const;

private:
    int64_t Get(const std::vector<std::string>& key) const;
    std::vector<std::string> Roles(const std::string& kind) const;
    /// Calls `print` with each kind and role, in the tables' order, for which `rows` holds a row, and that row.
    template <typename TableRow, typename PrintRow>
    void ForEachRow(const std::map<std::pair<std::string, std::string>, TableRow>& rows, PrintRow print) const;
    std::vector<std::string> GetNotes(const std::string& topic, const std::string& key) const;

    std::vector<std::string> CheckCoverage() const;
    std::vector<std::string> CheckExactOnMost() const;
    std::vector<std::string> CheckMoreThanTextbook() const;
    std::vector<std::string> CheckSums() const;
    std::vector<std::string> CheckDrumSums() const;
    std::vector<std::string> CheckSameAnswer() const;
    std::vector<std::string> CheckWrongAtPresses() const;
    std::vector<std::string> CheckNoise() const;

    void PrintVerdicts() const;
    void PrintSums() const;
    void PrintSumBound() const;
    void PrintSteadiness() const;
    void PrintNoise() const;

    /// By kind, role, method and what is counted.
    std::map<std::vector<std::string>, int64_t> Tally;
    /// The records of each type other than the counts and notes, by type.
    std::map<std::string, std::vector<std::vector<std::string>>> Rows;
    /// Their topic, key and text.
    std::vector<std::vector<std::string>> Notes;
};
