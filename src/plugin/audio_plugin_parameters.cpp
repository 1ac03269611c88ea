/*
 * Routes parameter calls, which use one flat index, to the automation adapter that covers that
 * index, and passes changes made by the plug-in on to the host adapter. Queries go through `Ask`,
 * which finds the adapter, turns the index into a local one and guards the call. Adapters that
 * were added cannot be found by index until `UpdateAutomationAdapters` has numbered them and
 * refreshed the ramps, the update thread and the lookup.
 */
#include <cmath>

#include "core/entry_guard.h"
#include "core/thread_checks.h"
#include "plugin/audio_plugin.h"
#include "plugin/automation/parameter_lookup.h"
#include "plugin/automation/parameter_table.h"
#include "plugin/automation/update_request_thread.h"
#include "plugin/parameters/automation_adapter.h"
#include "plugin/processing/audio_path.h"

namespace {

using Adapter = RAudioPlugin::AutomationAdapter;

/// Hosts keep values in single precision, so smaller differences are only their rounding.
constexpr double kLeastChange = 1e-7;

/// What `question` answers for the adapter of a host index and the index within it.
template <typename Result, typename Question>
Result Ask(const char* entry, const RParameterTable& table, int32_t index, Result neutral, Question question) {
    // An adapter with `FirstIndex` 4 and `Count` 3 covers indices 4 to 6, so index 6 reaches it as
    // local index 2. An index that no adapter covers gets `neutral`.
    Adapter* adapter = table.Find(index);
    if (!adapter) return neutral;
    return RGuardEntry(entry, neutral, [&]() -> Result { return question(*adapter, index - adapter->FirstIndex); });
}

}  // namespace

// Temporary adapters are not counted. Their indices start at this count, and the other calls here
// still accept them.
int32_t RAudioPlugin::GetParameterCount() const {
    return Parameters->GetHostCount();
}

void RAudioPlugin::SetParameter(int32_t index, double value, bool quiet) {
    RGuardEntry("RAudioPlugin::SetParameter", [&] {
        // An unknown index is ignored without any report.
        if (Adapter* adapter = Parameters->Find(index)) adapter->SetValue(index - adapter->FirstIndex, value, quiet);
    });
}

void RAudioPlugin::SetParameterIfChanged(int32_t index, double value, bool quiet) {
    // One guarded step: a value that cannot be read is not overwritten either.
    RGuardEntry("RAudioPlugin::SetParameterIfChanged", [&] {
        Adapter* adapter = Parameters->Find(index);
        if (!adapter) return;
        const int32_t local = index - adapter->FirstIndex;
        // With 0.5 in place, 0.50000003 is skipped and 0.500001 is set. A NaN fails the comparison
        // and is therefore never written.
        if (std::abs(adapter->GetValue(local) - value) > kLeastChange) adapter->SetValue(local, value, quiet);
    });
}

double RAudioPlugin::GetParameter(int32_t index) const {
    return Ask("RAudioPlugin::GetParameter", *Parameters, index, 0.0, std::mem_fn(&Adapter::GetValue));
}

RString RAudioPlugin::GetParameterName(int32_t index) const {
    return Ask("RAudioPlugin::GetParameterName", *Parameters, index, RString(), std::mem_fn(&Adapter::GetName));
}

RString RAudioPlugin::GetParameterID(int32_t index) const {
    return Ask("RAudioPlugin::GetParameterID", *Parameters, index, RString(), [](Adapter& adapter, int32_t sub) {
        // The name is part of the ID, so renaming a parameter also changes the ID that settings
        // remember.
        return JoinIdentity(JoinIdentity(adapter.IdPrefix, adapter.GetID(sub)), adapter.GetName(sub));
    });
}

RString RAudioPlugin::GetParameterValueName(int32_t index) const {
    return Ask("RAudioPlugin::GetParameterValueName", *Parameters, index, RString(),
               std::mem_fn(&Adapter::GetValueName));
}

RString RAudioPlugin::GetParameterValueNameFrom01(int32_t index, double value) const {
    return Ask("RAudioPlugin::GetParameterValueNameFrom01", *Parameters, index, RString(),
               [&](Adapter& adapter, int32_t sub) { return adapter.GetValueNameFrom01(sub, value); });
}

double RAudioPlugin::ParseParameterValueName(int32_t index, const RString& text) const {
    return Ask("RAudioPlugin::ParseParameterValueName", *Parameters, index, 0.0,
               [&](Adapter& adapter, int32_t sub) { return adapter.ParseValueName(sub, text); });
}

RString RAudioPlugin::GetParameterUnitsName(int32_t index) const {
    return Ask("RAudioPlugin::GetParameterUnitsName", *Parameters, index, RString(),
               std::mem_fn(&Adapter::GetUnitsName));
}

RParameterType RAudioPlugin::GetParameterType(int32_t index) const {
    return Ask("RAudioPlugin::GetParameterType", *Parameters, index, RParameterType::Float,
               std::mem_fn(&Adapter::GetType));
}

double RAudioPlugin::GetParameterDefaultValue(int32_t index) const {
    // An unknown index gives 0.5 here, unlike the 0.0 of `GetParameter`.
    return Ask("RAudioPlugin::GetParameterDefaultValue", *Parameters, index, 0.5,
               std::mem_fn(&Adapter::GetDefaultValue));
}

// Part of the documented interface of `RAudioPlugin`; the product does not call it.
int32_t RAudioPlugin::FindParameterByID(const RString& id) {
    return Lookup->FindByID(id);
}

// Unlike `FindParameterByID`, this does not answer -1: when nothing matches, it falls back to the
// most similar parameter, or to index 0. `foundID` is written only when the name was not found as
// an ID.
int32_t RAudioPlugin::FindParameterByName(const RString& name, RString* foundID) {
    return Lookup->FindByName(name, foundID);
}

void RAudioPlugin::SendAutomationToHost(int32_t index, double value) {
    if (HostAdapter) HostAdapter->SendAutomation(index, value);
}

void RAudioPlugin::SendAllAutomation() {
    // Temporary parameters are left out, because the loop ends at the host's count.
    for (int32_t index = 0; index < GetParameterCount(); ++index) SendAutomationToHost(index, GetParameter(index));
}

void RAudioPlugin::NeedUpdateEditor(AutomationAdapter& adapter) {
    // Only queues the adapter for the update thread. The queue refers to the adapter itself, so it
    // has to be cleared before an adapter is destroyed.
    RGuardEntry("RAudioPlugin::NeedUpdateEditor", [&] { AutomationUpdateThread->Add(adapter); });
}

// The table takes ownership and deletes the adapter when it is removed.
void RAudioPlugin::AddAutomationAdapter(std::unique_ptr<AutomationAdapter> adapter) {
    adapter->Plugin = this;
    Parameters->Add(std::move(adapter));
}

// The table does not own this one. The caller must keep it alive until it has been removed from
// the table.
void RAudioPlugin::AddAutomationAdapter(AutomationAdapter& borrowed) {
    borrowed.Plugin = this;
    Parameters->Add(borrowed);
}

const std::vector<Adapter*>& RAudioPlugin::GetAutomationAdapters() const {
    return Parameters->GetAdapters();
}

// `Render` holds the same lock for its whole block, so audio never runs with half-renumbered
// parameters. The order matters: sorting decides the numbering, and the ramps are rebuilt from the
// numbered list. The lookup maps IDs to indices, so its old tables are void afterwards.
void RAudioPlugin::UpdateAutomationAdapters() {
    const RSynchronizer::Locker lock(ParameterLock);
    if (SortAutomationAdapters) Parameters->Sort();
    Parameters->Number();
    Audio->Ramps.Rebuild(GetAutomationAdapters());
    AutomationUpdateThread->Reserve(GetAutomationAdapters().size());
    Lookup->Invalidate();
}

void RAudioPlugin::RemoveAutomationAdapters(const std::function<bool(const AutomationAdapter&)>& chosen) {
    // Held across removal and renumbering, so no block runs in between; `UpdateAutomationAdapters`
    // takes it a second time.
    const RSynchronizer::Locker lock(ParameterLock);
    // Must come before the removal, which may delete adapters that are still queued.
    AutomationUpdateThread->Clear();
    Parameters->Remove(chosen);
    UpdateAutomationAdapters();
}

// Part of the documented interface of `RAudioPlugin`; the product does not call it.
void RAudioPlugin::DestroyTemporaryAutomationAdapters() {
    RGuardEntry("RAudioPlugin::DestroyTemporaryAutomationAdapters",
                [&] { RemoveAutomationAdapters(std::mem_fn(&Adapter::Temporary)); });
}

void RAudioPlugin::ReleaseParameters() {
    // The thread stops first, so it cannot be working on an adapter while all of them are removed.
    AutomationUpdateThread->Stop();
    RemoveAutomationAdapters([](const Adapter&) { return true; });
}

void RAudioPlugin::ConnectEditors() {
    R_ASSERT_GUI_THREAD();
    for (Adapter* adapter : GetAutomationAdapters()) adapter->ConnectEditor();
}
