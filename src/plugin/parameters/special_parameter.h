#pragma once

#include <cstdint>
#include <utility>

#include "core/lock.h"
#include "core/string.h"
#include "plugin/effect/plugin.h"
#include "plugin/parameters/automation_adapter.h"

class RControl;

/// The host's view of an object of the effect with many settings (a signal generator, an ADSR, an envelope): each
/// setting is one value of the run. Stores go through the effect's lock; queries read the object without one.
class ParameterSpecialMainBase : public RAudioPlugin::AutomationAdapter {
public:
    /// `editorSlot` is where the effect keeps the object's editor (null while it is closed); it may itself be null.
    ParameterSpecialMainBase(RString name, RPlugin& effect, RControl* const* editorSlot)
        : Name(std::move(name)), Effect(effect), EditorSlot(editorSlot) {}

    RString GetID(int32_t /*sub*/) const override { return JoinIdentity(Id, Name); }
    RParameterType GetType(int32_t /*sub*/) const override { return RParameterType::Float; }
    double GetDefaultValue(int32_t /*sub*/) const override { return 0.5; }
    bool CanInterpolate(int32_t /*sub*/) const override { return true; }
    bool CanRandomize() const override { return true; }

protected:
    /// Any thread. Under the effect's lock: runs `store` (which gets a value already limited to 0..1), then tells
    /// the effect that the whole object changed and queues an editor refresh. A NaN value stores nothing but still
    /// reports. Throws "Could not acquire mutex." before anything changed when the lock cannot be had.
    template <typename Store>
    void StoreAndReport(double value, Store&& store) {
        RSynchronizer::Locker locker(Effect.GetLock());
        if (const auto accepted = AcceptValue(value)) store(*accepted);
        ReportChange();
    }

    /// Under the effect's lock: runs `change`, then reports as a store does.
    template <typename Change>
    void ChangeAndReport(Change&& change) {
        RSynchronizer::Locker locker(Effect.GetLock());
        change();
        ReportChange();
    }

    /// The editor, while one is open.
    RControl* GetEditorControl() const { return EditorSlot ? *EditorSlot : nullptr; }

    /// The identity of the parameters of one part of the object: the object's identity joined with `part`.
    RString PartID(const char* part) const { return JoinIdentity(JoinIdentity(Id, Name), RString(part)); }

    /// The caller holds the effect's lock.
    void ReportChange() {
        Effect.ParameterChanged(RPlugin::kObjectChanged);
        Effect.Description.UpdatePending = true;
        if (Plugin && GetEditorControl()) Plugin->NeedUpdateEditor(*this);
    }

    RString Name;
    RPlugin& Effect;
    RControl* const* EditorSlot;
};

/// The same over an object of type `Object`, whose editor control is an `Editor`. The object is borrowed.
template <typename Object, typename Editor>
class ParameterSpecialBase : public ParameterSpecialMainBase {
public:
    ParameterSpecialBase(RString name, RPlugin& effect, Object& object, RControl* const* editorSlot)
        : ParameterSpecialMainBase(std::move(name), effect, editorSlot), Target(object) {}

protected:
    /// The open editor, or null. Only the layer that knows `Editor` instantiates this.
    Editor* GetEditor() const { return dynamic_cast<Editor*>(GetEditorControl()); }

    Object& Target;
};
