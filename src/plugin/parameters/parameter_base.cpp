/*
 * Builds the identity of record-based parameters and routes their change notices, either to the
 * effect and its panel or to the listeners of a custom parameter.
 */
#include "plugin/parameters/parameter_base.h"

#include "plugin/effect/plugin.h"
#include "plugin/parameters/parameter_view.h"

ParameterMainBase::ParameterMainBase(RPluginParameterDescription& record)
    : Record(record), Name(record.Name), IdQualifier(JoinIdentity(record.Qualifier, record.SubQualifier)) {}

RString ParameterMainBase::GetID(int32_t /*sub*/) const {
    return JoinIdentity(JoinIdentity(Id, IdQualifier), GroupName);
}

ParameterBase::ParameterBase(RPluginParameterDescription& record, RPlugin& effect, int32_t index)
    : ParameterMainBase(record), Effect(effect), Index(index) {}

void ParameterBase::UpdateEditor() {
    // The slot is read anew on each call, so a panel closed since the change was reported is
    // skipped.
    if (RParameterView* view = GetView()) view->RefreshParameter(Index);
}

void ParameterBase::Randomize(double amount) {
    RandomizeDescriptionRecord(Record, amount);
}

void ParameterBase::ReportChange(bool quiet) {
    if (quiet) return;
    Effect.ParameterChanged(Index);
    if (Record.UpdateAfterChange) Effect.Description.UpdatePending = true;
    if (EditorSlot && Plugin) Plugin->NeedUpdateEditor(*this);
}

void ParameterBaseCustom::UpdateEditor() {
    OnChange.Post({this});
}

void ParameterBaseCustom::ReportChange(bool quiet) {
    // Here `quiet` holds back only the editor update; the owner's callback below runs for quiet
    // changes too.
    if (!quiet && Plugin && OnChange.HasHandlers()) Plugin->NeedUpdateEditor(*this);
    OnSetValue.Execute({this});
}
