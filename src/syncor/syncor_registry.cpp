#include <algorithm>

#include "syncor/syncor_audio_effect_plugin.h"
#include "syncor/syncor_capture_maker.h"
#include "syncor/syncor_groups.h"

// Every instance is listed once in the process and belongs to one group, the one that its parameter selects: a change
// of the parameter moves it at its next block, or when a command gathers the group.

SyncorGroups& SyncorAudioEffectPlugin::GetGroups() {
    static SyncorGroups groups(Shared.Lock);
    return groups;
}

SyncorCaptureMaker& SyncorAudioEffectPlugin::GetCaptureMaker() {
    static SyncorCaptureMaker maker(GetGroups());
    return maker;
}

bool SyncorAudioEffectPlugin::IsMakingCaptures() {
    return GetCaptureMaker().IsMaking();
}

SyncorGroupRecord& SyncorAudioEffectPlugin::GetGroupRecord(int32_t group) {
    return GetGroups()[group].Record;
}

bool SyncorAudioEffectPlugin::IsAddingUpCoherence(int32_t group) {
    return GetGroups()[group].IsCombining();
}

bool SyncorAudioEffectPlugin::IsCoherenceBehind(int32_t group) {
    return GetGroups()[group].IsRecordBehind();
}

void SyncorAudioEffectPlugin::RegisterInstance() {
    SyncorGroups& groups = GetGroups();
    groups.AddInstance();
    GetCaptureMaker().AddInstance();
    const RSynchronizer::Locker own(GetLock());
    const RSynchronizer::Locker shared(Shared.Lock);
    Shared.Instances.push_back(this);
    groups.Reserve(Shared.Instances.size());
    JoinGroup();
    for (size_t i = 0; i + 1 < Shared.Instances.size(); ++i) Shared.Instances[i]->InstanceAdded(*this);
}

void SyncorAudioEffectPlugin::UnregisterInstance() {
    {
        const RSynchronizer::Locker own(GetLock());
        const RSynchronizer::Locker shared(Shared.Lock);
        SyncorGroup::Withdraw(*this);
        // The spectrum that the instance lent last, in this group or in one that it left, is read no more once it
        // goes.
        if (MemberRecord.Coherence.IsLent()) GetGroups().FinishCombining();
        std::vector<SyncorAudioEffectPlugin*>& instances = Shared.Instances;
        const auto found = std::find(instances.begin(), instances.end(), this);
        if (found != instances.end()) {
            const auto position = static_cast<int32_t>(found - instances.begin());
            instances.erase(found);
            if (instances.empty()) instances.shrink_to_fit();
            for (SyncorAudioEffectPlugin* instance : instances) instance->InstanceRemoved(*this, position);
        }
    }
    // The last instance joins the maker of the captures, before the worker lets the transform go: the maker may be
    // installing one. Then it joins the worker, which may be finishing an analysis under the lock.
    GetCaptureMaker().RemoveInstance();
    GetGroups().RemoveInstance();
}

SyncorGroup& SyncorAudioEffectPlugin::JoinGroup() {
    R_ASSERT_HELD(Shared.Lock);
    SyncorGroup& group = GetGroups()[GetGroup()];
    group.Enrol(*this);
    return group;
}

int32_t SyncorAudioEffectPlugin::SyncGroup(const RTimeInfo& time, const float* const* inputs, int32_t frames) {
    const float* const first = inputs && ChannelCount > 0 ? inputs[0] : nullptr;
    const bool hostBlockStart = !first || first != PieceEnd;
    PieceEnd = first ? first + std::max(frames, 0) : nullptr;
    const double position = GetBlockSample(time);
    const RSynchronizer::Locker own(GetLock());
    if (const std::optional<uint32_t> cycle = SyncSteady(position, frames, hostBlockStart, inputs)) {
        return static_cast<int32_t>(*cycle);
    }
    SyncorGroup* combining = nullptr;
    int32_t cycle = 0;
    {
        const RSynchronizer::Locker shared(Shared.Lock);
        SyncorGroup& group = JoinGroup();
        cycle = static_cast<int32_t>(group.Sync(*this, position, frames, hostBlockStart));
        // The frame as the closing call of the cycle that this instance was in left it, with the samples left to it.
        MemberRecord.Coherence.Follow();
        if (inputs && IsCapturing()) group.Capture(*this, time, inputs, frames, cycle);
        if (group.HasLentSpectra(*this)) combining = &group;
    }
    // The spectra of the cycle that this block closed are added up elsewhere, in the order of the cycle.
    if (combining) combining->HandOverSpectra();
    return cycle;
}

std::optional<uint32_t> SyncorAudioEffectPlugin::SyncSteady(double position, int32_t frames, bool hostBlockStart,
                                                            const float* const* inputs) {
    // Most blocks change nothing but their own track's part of its group, and pass beside each other's: the other
    // tracks' threads neither wait for this one nor take over the lines that it writes.
    // A closing call holds the lock for a while: the block waits for it, as it would for the lock, and then reads.
    const RReadMostlyLock::Reader reader(Shared.Lock, RReadMostlyLock::Wait::Once);
    SyncorGroup* group = MemberRecord.Member;
    if (!reader || !group || group != &GetGroups()[GetGroup()] || (inputs && IsCapturing())) return std::nullopt;
    const std::optional<uint32_t> cycle = group->SyncSteady(*this, position, frames, hostBlockStart);
    // As after `Sync`. Lent spectra are the closing call's alone.
    if (cycle) MemberRecord.Coherence.Follow();
    return cycle;
}

bool SyncorAudioEffectPlugin::HoldsAnalysisTransform() {
    return GetGroups().GetHandOver().HoldsTransform();
}

bool SyncorAudioEffectPlugin::IsAnalysing() const {
    // The groups last as long as the process.
    const SyncorGroup* group = MemberRecord.Member;
    return group && group->IsAnalysing();
}

bool SyncorAudioEffectPlugin::IsAnalysisPending() const {
    const SyncorGroup* group = MemberRecord.Member;
    return group && group->IsAnalysisPending();
}
