#pragma once

#include <cstdint>
#include <span>

#include "core/event_base.h"
#include "core/lock.h"
#include "plugin/effect/plugin_description.h"
#include "plugin/effect/plugin_interface.h"
#include "plugin/effect/store_request.h"

class RLayout;

/// Where an effect builds its own controls.
struct RPluginEditorContext {
    RControl* Container = nullptr;
    RLayout* Layout = nullptr;
};

/// The base of every effect: its description, its settings and its side of the effect interface.
class RPlugin : public REventTarget {
public:
    /// The index with which `ParameterChanged` reports a change of an automated object.
    static constexpr int32_t kObjectChanged = -1;

    /// Whether a settings key loses the blanks and digits at its end, so that the presets of "Band 1" fit "Band 2".
    enum class KeyForm { Whole, Stripped };

    /// Runs the operation of that opcode. After `Release` the object is gone.
    virtual int64_t Dispatch(RPluginOpcode opcode, RPluginArgs& args);
    /// Returns this object.
    virtual RPlugin* SetHostCallback(void* context, RPluginEntry callback);

    /// Once after creation, and after a preset was applied.
    virtual void SettingsChanged() {}
    /// Any thread, the audio thread included.
    virtual void ParameterChanged(int32_t /*index*/) {}
    /// Brings what is derived from the parameters up to date. Any thread, the audio thread included.
    virtual void Update() {}
    /// Lets the effect's smoothing of every floating-point parameter start from its value.
    virtual void SnapParameters();

    /// GUI thread.
    virtual void CreateEditor(RPluginEditorContext& /*context*/) {}
    /// GUI thread; the effect's controls are about to be deleted.
    virtual void EditorClosed(RPluginEditorContext& /*context*/) {}

    /// Writes every parameter, then calls `StoreSettings`. Returns false.
    virtual bool SaveSettings(RXmlItem& item);
    /// Reads every parameter, then calls `StoreSettings` under the lock, `ParametersLoaded`, `Update` and
    /// `SnapParameters`. Returns false.
    virtual bool LoadSettings(RXmlItem& item);
    /// For the effect's keys that are not parameters.
    virtual void StoreSettings(const RStoreRequest& /*request*/) {}
    /// The records from `firstIndex` up to the next group header, under stripped keys.
    virtual void SaveParameters(int32_t firstIndex, RXmlItem& item);
    virtual void LoadParameters(int32_t firstIndex, const RXmlItem& item);
    virtual void ParametersLoaded() {}

    static void SaveParameter(RXmlItem& item, const RPluginParameterDescription& record, KeyForm form);
    /// A missing key gives the default, and numbers are clamped to their range.
    static void LoadParameter(const RXmlItem& item, RPluginParameterDescription& record, KeyForm form);

    /// An amount of 1 randomizes the modulators too. Returns 0.
    virtual int32_t RandomizeParameters(double amount);
    virtual void RandomizeModulators();
    virtual void RandomizeGroupPresets();

    // The framework gives these no meaning; an effect may.
    virtual void CustomCommand() {}
    virtual int32_t CustomQuery(uint64_t /*argument*/) { return -1; }
    virtual int64_t CustomCall(uint64_t /*first*/, uint64_t /*second*/) { return -1; }

    /// The instance lock. Inside a plug-in it is the parameter lock, which every block holds.
    RSynchronizer& GetLock() const { return *LockInUse; }
    /// Only while no other thread uses the effect. `lock` must outlive it.
    void UseLock(RSynchronizer& lock) { LockInUse = &lock; }

    RPluginDescription Description;

protected:
    /// Answers `kUnknownOpcode` while there is no host.
    int64_t CallHost(RPluginHostOpcode opcode, RPluginArgs args = RPluginArgs()) const;

private:
    void Release();
    void NotifyParameterChanged(int32_t index);
    void FinishLoading();
    std::span<RPluginParameterDescription> GetGroupRecords(int32_t firstIndex) const;

    RPluginPeer Host;
    RLock OwnLock;
    RSynchronizer* LockInUse = &OwnLock;
};

/// The body of the interface function of the class `Effect`.
template <typename Effect>
int64_t RPluginInterface(void* object, uint64_t opcode, RPluginArgs* args) {
    RPlugin* effect = object ? static_cast<RPlugin*>(object) : new Effect;
    if (RPluginOpcode{opcode} == RPluginOpcode::GetEffect) return reinterpret_cast<intptr_t>(effect);
    RPluginArgs none;
    return effect->Dispatch(RPluginOpcode{opcode}, args ? *args : none);
}
