// New settings crossed from stored presets drawn at random.

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/exception.h"
#include "core/library.h"
#include "io/xml_item.h"
#include "presets/preset_manager_base.h"
#include "presets/preset_names.h"

namespace {

constexpr RString kRandomizerFolder = "Randomizer"_s;
constexpr RString kRandomizerMultiFolder = "Randomizer Multi"_s;
constexpr int32_t kMaxMultiCrossings = 8;
constexpr int32_t kMaxCrossings = 5;
/// Not quite a third, so that a cube such as 27 gives one crossing less than its root.
constexpr double kCrossingExponent = 0.3333;
constexpr uint32_t kCrossingChoices = 8;

bool Coin() {
    return (RLibrary::NextRandom() & 1) != 0;
}

/// How many presets are crossed into the first of a pool of `count`.
int32_t CountCrossings(int32_t count, bool multi) {
    // Half the pool, so 9 presets give 4 crossings and 16 or more give 8. One preset is drawn as
    // the base before the crossings, and count / 2 + 1 never exceeds a count of at least 2, so the
    // pool can't run dry.
    if (multi) return std::clamp(count / 2, 1, kMaxMultiCrossings);
    return std::clamp(static_cast<int32_t>(std::pow(count, kCrossingExponent)), 1, kMaxCrossings);
}

/// Takes the preset at a random place out of the pool.
RXmlItem* Draw(std::vector<RXmlItem*>& pool) {
    // The pool must not be empty, since its size is the divisor. Erasing the drawn entry keeps one
    // preset from being crossed in twice.
    const auto place = pool.begin() + RLibrary::NextRandom() % pool.size();
    RXmlItem* preset = *place;
    pool.erase(place);
    return preset;
}

}  // namespace

int32_t RPresetManagerBase::RandomizePreset() {
    RXmlItem root(GetDocumentTag());
    try {
        root.LoadFromFile(GetPresetsFilePath());
    } catch (const RException&) {
        return 0;
    }

    RXmlItem* folder = root.FindSubItemByAttribute(kDirectoryTag, kFolderNameAttribute, kRandomizerFolder);
    bool multi = false;
    // The coin is tossed only when the first folder exists; without it the multi folder is taken
    // if present. With neither, the whole file is the pool.
    if (!folder || Coin()) {
        if (RXmlItem* many = root.FindSubItemByAttribute(kDirectoryTag, kFolderNameAttribute, kRandomizerMultiFolder)) {
            folder = many;
            multi = true;
        }
    }
    // The pool points into `root`, which must stay alive and unchanged until the last draw.
    std::vector<RXmlItem*> pool;
    CollectPresets(folder ? *folder : root, pool);
    const auto count = static_cast<int32_t>(pool.size());
    if (count < 2) return 0;

    RXmlItem mix;
    ExpandPresetItem(*Draw(pool), mix);
    for (int32_t crossing = CountCrossings(count, multi); crossing > 0; --crossing) {
        // A fresh copy for each crossing, because mixing deletes sub-items from its source.
        RXmlItem scratch;
        ExpandPresetItem(*Draw(pool), scratch);
        MixPresetItems(mix, scratch);
    }
    mix.GetOrCreateSubItem("ActivePreset"_s).SetAttribute("Edit"_s, "1"_s);

    if (!CallOwnerLoad(mix, RefreshControl)) return 0;
    NotifyApplied();
    // Squared in 64 bits, then capped: 20 presets give 400, while 50000 would overflow 32 bits.
    const int64_t result = multi ? static_cast<int64_t>(count) * count : count;
    return static_cast<int32_t>(std::min<int64_t>(result, std::numeric_limits<int32_t>::max()));
}

void RPresetManagerBase::MixPresetItems(RXmlItem& target, RXmlItem& source) {
    if (Coin()) target.SetText(source.GetText());

    for (int32_t index = 0; index < target.GetSubItemCount(); ++index) {
        RXmlItem& mine = target.GetSubItem(index);
        RXmlItem* theirs = source.FindSubItem(mine.GetName());
        if (!theirs) continue;
        // One in eight keeps the target's item, one in eight takes the source's whole, and the
        // other six mix the pair recursively.
        switch (RLibrary::NextRandom() % kCrossingChoices) {
            case 0: break;
            case 1: mine.Assign(*theirs); break;
            default: MixPresetItems(mine, *theirs); break;
        }
        // A later sub-item of the same tag meets the next one of the source.
        theirs->Delete();
    }

    // Only items that found no partner are left in the source. Half of them come in, with text and
    // attributes but without their own sub-items.
    for (const RXmlItem& rest : source.SubItems()) {
        if (!Coin()) continue;
        RXmlItem& added = target.AddSubItem(rest.GetName());
        added.SetText(rest.GetText());
        for (const RAttribute& attribute : rest.GetAttributes()) added.SetAttribute(attribute.Name, attribute.Value);
    }
    for (const RAttribute& attribute : source.GetAttributes()) {
        if (Coin()) target.SetAttribute(attribute.Name, attribute.Value);
    }
}
