/*
 * Finds parameter indices from remembered IDs, with tables built at the first search after
 * `Invalidate`. `FindByName` tries the exact ID, then the name with its parentheses moved, then
 * word similarity; the first two also try band 1. It calls `FindByID` with `Lock` held, so the
 * lock must be recursive.
 */
#include "plugin/automation/parameter_lookup.h"

#include <algorithm>

#include "plugin/audio_plugin.h"

namespace {

RString WithoutSeparators(RString id) {
    // Has to run first, since the next line would remove the separators it looks for. "Band 1 -
    // Shape - Shape" becomes "Band 1 Shape".
    id.ReplaceAll("- Shape - Shape", "Shape");
    id.ReplaceAll(" - ", " ");
    return id;
}

/// Settings from before a plug-in had bands mean its first one.
int32_t FindAlsoInFirstBand(const RStringHashMap<int32_t>& table, const RString& key) {
    const int32_t* index = table.Find(key);
    if (!index) index = table.Find("Band 1 " + key);
    return index ? *index : -1;
}

/// The start of the last capitalised word that begins before `position`, or 0.
int32_t FindWordBefore(const RString& name, int32_t position) {
    for (int32_t i = position - 1; i > 0; --i) {
        if (name[i - 1] <= u' ' && name[i] >= u'A' && name[i] <= u'Z') return i;
    }
    return 0;
}

/// "Band 1 Frequency (Low)" becomes "Band 1 Low Frequency".
RString MoveParenthesesForward(RString name) {
    for (;;) {
        const int32_t open = name.Find(u'(');
        const int32_t close = open < 0 ? -1 : name.Find(u')', open + 1);
        if (close < 0) return name;

        const int32_t target = FindWordBefore(name, open);
        const RString inner = name.Mid(open + 1, close - open - 1);
        // Also removes the character before the parenthesis, normally a space. In "Band 1
        // Frequency (Low)" the parenthesis is at 17 and the target at 7, so deleting from 16 does
        // not shift the target.
        const int32_t first = std::max(open - 1, 0);
        name.Delete(first, close - first + 1);
        name.Insert(target, inner + " ");
    }
}

}  // namespace

void RParameterLookup::Invalidate() {
    const RSynchronizer::Locker lock(Lock);
    Built = false;
}

int32_t RParameterLookup::FindByID(const RString& id) {
    // An empty ID means the first parameter, not a miss.
    if (id.IsEmpty()) return 0;
    const RSynchronizer::Locker lock(Lock);
    if (!Built) Build();
    return FindAlsoInFirstBand(ByID, id);
}

int32_t RParameterLookup::FindByName(const RString& name, RString* foundID) {
    const RSynchronizer::Locker lock(Lock);
    int32_t index = FindByID(name);
    if (index >= 0) return index;

    const RString rewritten = MoveParenthesesForward(name);
    index = FindAlsoInFirstBand(ByName, rewritten);
    if (index < 0) index = FindMostSimilar(rewritten);
    if (foundID) *foundID = Plugin.GetParameterID(index);
    return index;
}

void RParameterLookup::Build() {
    ByID.Clear();
    ByName.Clear();
    for (int32_t index = 0; index < Plugin.GetParameterCount(); ++index) {
        const RString id = Plugin.GetParameterID(index);
        ByID.Set(id, index);
        ByName.Set(WithoutSeparators(id), index);
    }
    // Set last, so a build that throws is repeated by the next search.
    Built = true;
}

int32_t RParameterLookup::FindMostSimilar(const RString& name) const {
    // The first parameter is not scored: it is the answer when no other is similar at all.
    int32_t best = 0;
    int32_t bestScore = 0;
    for (int32_t index = 1; index < Plugin.GetParameterCount(); ++index) {
        const int32_t score = RString::WordSimilarity(name, Plugin.GetParameterID(index));
        // Ties keep the lower index: scores of 3, 5 and 5 for indices 1 to 3 give 2.
        if (score <= bestScore) continue;
        best = index;
        bestScore = score;
    }
    return best;
}
