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
