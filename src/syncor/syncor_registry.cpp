#include <algorithm>
#include <cmath>

#include "syncor/syncor_audio_effect_plugin.h"

// The instances of a group meet once per host block. A cycle is the set of instances that processed one host
// position; the first instance of a cycle that brings a new position closes it and analyses it, before any instance
// processes the new block.

namespace {

/// Two positions closer than this, in samples, are the same block.
constexpr double kSamePosition = 0.5;

bool IsSamePosition(double a, double b) {
    return std::fabs(a - b) <= kSamePosition;
}

}  // namespace

SyncorAnalysisSpace::SyncorAnalysisSpace()
    : FrameTransform(kFrameSize),
      SumFrame(kFrameSize),
      MagnitudeSum(kFrameSize / 2),
      Ratio(kFrameSize / 2),
      Weighted(kFrameSize / 2) {
    FrameWindow.Generate(kFrameSize, RSignalWindow::Kind::Hann);
}

SyncorGroupRecord::Spectrum SyncorGroupRecord::CopySpectrum(int32_t index) {
    const RSynchronizer::Locker locker(Lock);
    return index == 0 ? CoherenceSpectrum : WeightedCoherenceSpectrum;
}

SyncorAudioEffectPlugin::Groups& SyncorAudioEffectPlugin::GetGroups() {
    static Groups groups;
    return groups;
}

SyncorGroupRecord& SyncorAudioEffectPlugin::GetGroupRecord(int32_t group) {
    return GetGroups().Records[std::clamp(group, 0, kGroupCount - 1)];
}

void SyncorAudioEffectPlugin::RegisterInstance() {
    const RSynchronizer::Locker own(GetLock());
    const RSynchronizer::Locker shared(Shared.Lock);
    Shared.Instances.push_back(this);
    GetGroups().CycleList.reserve(Shared.Instances.capacity());
    GetGroups().CaptureList.reserve(Shared.Instances.capacity());
    for (size_t i = 0; i + 1 < Shared.Instances.size(); ++i) Shared.Instances[i]->InstanceAdded(*this);
}

void SyncorAudioEffectPlugin::UnregisterInstance() {
    const RSynchronizer::Locker own(GetLock());
    const RSynchronizer::Locker shared(Shared.Lock);
    std::vector<SyncorAudioEffectPlugin*>& instances = Shared.Instances;
    const auto found = std::find(instances.begin(), instances.end(), this);
    if (found == instances.end()) return;
    const auto position = static_cast<int32_t>(found - instances.begin());
    instances.erase(found);
    if (instances.empty()) instances.shrink_to_fit();
    for (SyncorAudioEffectPlugin* instance : instances) instance->InstanceRemoved(*this, position);
}

int32_t SyncorAudioEffectPlugin::SyncGroup(const RTimeInfo& time) {
    const RSynchronizer::Locker own(GetLock());
    const RSynchronizer::Locker shared(Shared.Lock);
    const int32_t group = GetGroup();
    const double position = GetBlockSample(time);
    double& blockTime = Shared.GroupBlockTime[group];

    if (blockTime < 0.0) {
        blockTime = position;
    } else if (CountedInCycle && !IsSamePosition(blockTime, position)) {
        CloseCycle(group, position);
    }
    CountedInCycle = true;
    LastPosition = position;
    LastCycle = GetGroupRecord(group).Cycle;
    return static_cast<int32_t>(LastCycle);
}

void SyncorAudioEffectPlugin::CloseCycle(int32_t group, double position) {
    std::vector<SyncorAudioEffectPlugin*>& cycle = GetGroups().CycleList;
    cycle.clear();
    for (SyncorAudioEffectPlugin* instance : Shared.Instances) {
        if (!instance->CountedInCycle || instance->GetGroup() != group) continue;
        // One that the host called first with the new position belongs to the new cycle already.
        if (instance != this && IsSamePosition(instance->LastPosition, position)) continue;
        instance->CountedInCycle = false;
        cycle.push_back(instance);
    }
    if (!cycle.empty()) Analyse(cycle);

    Shared.GroupBlockTime[group] = position;
    ++GetGroupRecord(group).Cycle;
}
