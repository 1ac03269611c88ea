#include "core/string.h"
#include "core/string_list.h"

namespace {

RStringList SplitIntoWords(const RString& name) {
    RStringList words = name.Split(u' ');
    words.NormalizeWords();
    return words;
}

/// Respects case, unlike the scoring of runs.
int32_t CountSharedWords(const RStringList& a, const RStringList& b) {
    const auto isInB = [&](const RString& word) {
        return std::any_of(b.begin(), b.end(),
                           [&](const RString& other) { return RString::CompareNoAccents(word, other) == 0; });
    };
    return static_cast<int32_t>(std::count_if(a.begin(), a.end(), isInB));
}

int32_t MeasureRun(const RStringList& a, int32_t i, const RStringList& b, int32_t j) {
    int32_t run = 0;
    while (i + run < a.GetCount() && j + run < b.GetCount() && a[i + run].EqualsNoCase(b[j + run])) ++run;
    return run;
}

}  // namespace

int32_t RString::WordSimilarity(const RString& a, const RString& b) {
    const RStringList wordsA = SplitIntoWords(a);
    const RStringList wordsB = SplitIntoWords(b);
    if (CountSharedWords(wordsA, wordsB) >= std::min(wordsA.GetCount(), wordsB.GetCount())) return INT32_MAX;

    int64_t score = 0;
    for (int32_t i = 0; i < wordsA.GetCount(); ++i) {
        for (int32_t j = 0; j < wordsB.GetCount();) {
            const int32_t run = MeasureRun(wordsA, i, wordsB, j);
            score += int64_t{run} * run;
            j += std::max(run, 1);
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX));
}
