#pragma once

#include <cstdint>
#include <memory>

#include "core/event.h"
#include "plugin/parameters/automation_adapter.h"

class RParameterView;
class RPlugin;

/// The base of the parameters whose value lives in a description record. The record must outlive the parameter.
class ParameterMainBase : public RAudioPlugin::AutomationAdapter {
public:
    explicit ParameterMainBase(RPluginParameterDescription& record);

    RString GetName(int32_t /*sub*/) const override { return Name; }
    RString GetID(int32_t sub) const override;
    bool CanRandomize() const override { return Record.Randomizable; }

    RPluginParameterDescription& Record;
    RString Name;
    RString IdQualifier;
    /// Empty outside groups.
    RString GroupName;
};

/// A parameter over a record of the effect, which is told of every change.
class ParameterBase : public ParameterMainBase {
public:
    ParameterBase(RPluginParameterDescription& record, RPlugin& effect, int32_t index);

    void UpdateEditor() override;
    void Randomize(double amount) override;

    RPlugin& Effect;
    /// The record's position in the effect's description.
    const int32_t Index;
    /// Where the plug-in keeps its parameter panel, which is null while the editor is closed.
    RParameterView* const* EditorSlot = nullptr;

protected:
    void ReportChange(bool quiet);
    RParameterView* GetView() const { return EditorSlot ? *EditorSlot : nullptr; }
};

/// A parameter over a record of the framework's own, whose owner listens to the two notifications.
class ParameterBaseCustom : public ParameterMainBase {
public:
    using ParameterMainBase::ParameterMainBase;

    void UpdateEditor() override;

    /// For controls: posted to the GUI thread some time after a change that was not quiet.
    REvent<ROnNotifyParams> OnChange;
    /// For the owner: called inside every `SetValue`, on its thread.
    RCallback<ROnNotifyParams> OnSetValue;
    /// Anything that should live as long as the parameter.
    std::unique_ptr<RObject> ValueObject;

protected:
    void ReportChange(bool quiet);
};
