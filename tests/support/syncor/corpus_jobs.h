#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/syncor/multimic_corpus.h"

/// The judge's work on the multi-microphone corpus, in pieces that each run in a process of their own, since the
/// plug-in's groups belong to the process: one set analysed with each of its main tracks, one long set's presses of
/// "Analyse" over its steady passage with one main track, or one material of the noise rows. A job's words are
/// {"set", NAME}, {"steady", NAME, N} with N the main track's place in `MainTrackChoices`, or {"noise", MATERIAL}.
///
/// A job gives its findings as records, one a line, fields separated by tabs, which `CorpusTable` adds up:
///     count KIND ROLE METHOD NAME N      N more of what NAME counts, such as "exact" or "left: beyond"
///     sums KIND ROLE SET NOTCH... LEVEL...   the sum's deepest notch and level before, after and aligned to the truth
///     steady SET ROLE AGREEING PRESSES WRONG UNTRUE   how many of the presses over a steady passage agree, and
///                                        the wrong delays and untrue reasons over all of them
///     noise MATERIAL DB METHOD EXACT WRONG TRACKS REASONS
///     note TOPIC KEY TEXT                what --verbose prints; TOPIC says which criterion it belongs to, KEY where
using CorpusJob = std::vector<std::string>;

/// The methods that the judge holds against each other, the analysis first.
inline constexpr const char* kCorpusMethods[] = {"Syncor", "GCC-PHAT", "plain peak"};
inline constexpr const char* kCorpusKinds[] = {"drums", "choir", "single", "hardkit"};
inline constexpr const char* kCorpusMaterials[] = {"drums", "speech", "noise"};
/// Presses of "Analyse" over the steady passage of a long set.
inline constexpr int32_t kSteadyStarts = 10;

/// The topics of the notes.
namespace CorpusNote {
/// A delay applied off the truth; KEY is the method.
inline constexpr const char* kWrong = "wrong";
/// A reason untrue of the track that it was given to.
inline constexpr const char* kUntrue = "untrue";
/// A track beyond "Maximum delay" that was not told so with its distance.
inline constexpr const char* kBeyondUnsaid = "beyond unsaid";
/// What one press over a steady passage applied; KEY is the set and the role.
inline constexpr const char* kPress = "press";
/// What one analysis of a set applied, track by track; KEY is the set.
inline constexpr const char* kOutcome = "outcome";
/// The reference that an analysis without a main track chose.
inline constexpr const char* kReference = "reference";
}  // namespace CorpusNote

/// The jobs of the sets whose names hold one of the texts of `filter`, or of every set where it is empty, and of the
/// noise rows where it is empty or holds "noise"; the longest first.
std::vector<CorpusJob> MakeCorpusJobs(const std::vector<std::string>& filter);
/// The job's words joined by underscores, of letters, digits and underscores only.
std::string GetCorpusJobName(const CorpusJob& job);

/// Does `job`, the short sets with their captures starting `start` seconds in, and returns its records; the close main
/// track is the microphone that `closeRole` names, where it names one (`MainTrackChoices`). Throws
/// `std::runtime_error` when a set is missing or its captures do not complete.
std::string RunCorpusJob(const CorpusJob& job, double start, const std::string& closeRole = "");

/// The truth's choices in a line, as the notes give them.
std::string DescribeTruth(const MultimicTruth& truth);

// The records' fields.
std::string JoinRecord(const std::vector<std::string>& fields);
std::vector<std::string> SplitRecord(const std::string& line, char separator = '\t');
/// With three decimals, in the C locale.
std::string RecordNumber(double value);
double ReadRecordNumber(const std::string& text);
