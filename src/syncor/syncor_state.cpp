#include <algorithm>

#include "io/xml_item.h"
#include "syncor/syncor_audio_effect_plugin.h"

// The effect's keys beside its parameters. The measured delay travels as "RequestedDelay", in presets too.

namespace {

/// A missing key reads as 0, and a malformed one as what its leading digits give.
int64_t ReadInteger(const RXmlItem& item, const char* key) {
    return item.GetAttribute(key, "0"_s).ToInteger(10);
}

/// The key's value stored as a byte.
bool ReadFlag(const RXmlItem& item, const char* key) {
    return static_cast<uint8_t>(ReadInteger(item, key)) != 0;
}

}  // namespace

bool SyncorAudioEffectPlugin::SaveSettings(RXmlItem& item) {
    RAudioEffectMultiPlugin::SaveSettings(item);
    item.SetAttribute("RequestedDelay", ComputedDelay.Get());
    item.SetAttribute("MainTrack", MainTrack ? 1 : 0);
    item.SetAttribute("InvertPhase", InvertPhase ? 1 : 0);
    item.SetAttribute("GroupBypass", IsGroupBypassed() ? 1 : 0);
    return false;
}

bool SyncorAudioEffectPlugin::LoadSettings(RXmlItem& item) {
    const RSynchronizer::Locker own(GetLock());
    RAudioEffectMultiPlugin::LoadSettings(item);
    // A foreign state must not have the lines allocate gigabytes on the audio thread.
    const int64_t requested = ReadInteger(item, "RequestedDelay");
    ComputedDelay = static_cast<int32_t>(std::clamp<int64_t>(requested, -kMaxRequestedDelay, kMaxRequestedDelay));
    MainTrack = ReadFlag(item, "MainTrack");
    InvertPhase = ReadFlag(item, "InvertPhase");
    // The group that the parameters just loaded select.
    GetGroupRecord(GetGroup()).Bypass = ReadFlag(item, "GroupBypass");
    FormatLogView();
    return false;
}
