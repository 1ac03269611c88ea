/*
 * Turns the records of an effect's description into adapters and hands them to the plug-in. One
 * `Builder` walks the fixed parameter records, then the extra ones, then the automated objects,
 * and carries the record index and the current group name from one record to the next. The order
 * of the records therefore decides both the index map and the group part of the identities.
 * Adapters made here pass into the plug-in's ownership, while ready-made ones are handed over by
 * reference.
 */
#include "plugin/parameters/parameter_factory.h"

#include <algorithm>

#include "core/exception.h"
#include "plugin/effect/plugin.h"
#include "plugin/parameters/object_parameter_kinds.h"
#include "plugin/parameters/parameter_kinds.h"

namespace {

using AutomationAdapter = RAudioPlugin::AutomationAdapter;

// `Base` decides whom the parameter tells about changes. `arguments` is what its constructor takes
// after the record: the effect and the index for `ParameterBase`, nothing for
// `ParameterBaseCustom`.
template <typename Base, typename... Arguments>
std::unique_ptr<Base> MakeValueKind(RPluginParameterDescription& record, Arguments&... arguments) {
    switch (record.Type) {
        case RParameterType::Float: return std::make_unique<ParameterFloatT<Base>>(record, arguments...);
        case RParameterType::Int: return std::make_unique<ParameterIntT<Base>>(record, arguments...);
        case RParameterType::Enum: return std::make_unique<ParameterEnumT<Base>>(record, arguments...);
        case RParameterType::Switch: return std::make_unique<ParameterBoolT<Base>>(record, arguments...);
        default: RThrow("Invalid plugin parameter type.");
    }
}

/// One walk over an effect's description.
struct Builder {
    void AddRecord(RPluginParameterDescription& record, bool temporary) {
        // Advances for records that get no parameter too, so the index stays the record's
        // position: a number after one text record has index 1.
        const int32_t index = NextIndex++;
        // Comes before the `HostParameter` test, so a record that the host does not see can still
        // end a group.
        if (record.EndsGroup) GroupName.Clear();
        if (!record.HostParameter) return;
        // The header's own switch gets the group name as well. A header without a switch still
        // names the records after it.
        if (record.Type == RParameterType::Group) GroupName = record.Name;

        std::unique_ptr<ParameterBase> parameter = MakeParameter(record, index);
        if (!parameter) return;
        parameter->EditorSlot = EditorSlot;
        parameter->GroupName = GroupName;
        parameter->DescriptionTag = record.DescriptionTag;
        parameter->IdPrefix = IdPrefix;
        parameter->Temporary = temporary;
        // The plain pointer is taken before the move below empties `parameter`.
        IndexMap[index] = parameter.get();
        Plugin.AddAutomationAdapter(std::move(parameter));
    }

    /// Null for a record that holds nothing to automate.
    std::unique_ptr<ParameterBase> MakeParameter(RPluginParameterDescription& record, int32_t index) const {
        switch (record.Type) {
            case RParameterType::None:
            case RParameterType::Text: return nullptr;
            case RParameterType::Group:
                // `ParameterGroupT` dereferences `Enabled` without a test, so a header without a
                // switch must stop here.
                if (!record.Group.Enabled) return nullptr;
                return std::make_unique<ParameterGroupT<ParameterBase>>(record, Effect, index);
            default: return MakeValueKind<ParameterBase>(record, Effect, index);
        }
    }

    void AddObject(const RPluginAutomationDescription& record) const {
        switch (record.Type) {
            case RAutomationType::SignalGenerator:
            case RAutomationType::SignalGeneratorWithHarmonics:
            case RAutomationType::ADSR:
            case RAutomationType::Envelope:
            case RAutomationType::EnvelopeGraph: return AddObjectKinds(record);
            case RAutomationType::ReadyMade: return AddReadyMade(record);
        }
    }

    void AddObjectKinds(const RPluginAutomationDescription& record) const {
        RObjectParameterKinds* kinds = RObjectParameterKinds::GetInstalled();
        if (!kinds) return;
        for (auto& adapter : kinds->CreateAdapters(record, Effect)) {
            // `Identify` overwrites the tag, so the kind's own is saved first. With a record tag
            // of 10, an own tag of 90 stays 90 and one of 5 becomes 10.
            const int32_t ownTag = adapter->DescriptionTag;
            Identify(*adapter, record);
            if (ownTag > 0) adapter->DescriptionTag = std::max(ownTag, record.DescriptionTag);
            Plugin.AddAutomationAdapter(std::move(adapter));
        }
    }

    void AddReadyMade(const RPluginAutomationDescription& record) const {
        auto* adapter = record.GetObject<AutomationAdapter>();
        if (!adapter) return;
        Identify(*adapter, record);
        Plugin.AddAutomationAdapter(*adapter);
    }

    void Identify(AutomationAdapter& adapter, const RPluginAutomationDescription& record) const {
        adapter.IdPrefix = IdPrefix;
        adapter.Id = JoinIdentity(record.Qualifier, record.SubQualifier);
        adapter.DescriptionTag = record.DescriptionTag;
        // Depends on the description, not on which list the record came from.
        adapter.Temporary = Effect.Description.ExtensibleParameters;
    }

    RAudioPlugin& Plugin;
    RPlugin& Effect;
    RParameterIndexMap& IndexMap;
    RParameterView* const* EditorSlot;
    const RString& IdPrefix;

    RString GroupName = {};
    int32_t NextIndex = 0;
};

}  // namespace

void BuildParameters(RAudioPlugin& plugin, RPlugin& effect, RParameterIndexMap& indexMap,
                     RParameterView* const* editorSlot, const RString& idPrefix) {
    effect.UseLock(plugin.ParameterLock);
    indexMap.clear();

    const RPluginDescription& description = effect.Description;
    // One builder serves both parameter loops, so extra records continue the numbering: after 10
    // fixed ones, the first extra one has index 10.
    Builder builder{plugin, effect, indexMap, editorSlot, idPrefix};

    for (auto& record : description.Parameters) builder.AddRecord(record, false);
    if (description.ExtensibleParameters) {
        for (auto* record : description.ExtraParameters) builder.AddRecord(*record, true);
    }

    for (const auto& record : description.Automations) builder.AddObject(record);
    if (description.ExtensibleParameters) {
        for (const auto* record : description.ExtraAutomations) builder.AddObject(*record);
    }
}

ParameterBaseCustom& CreateCustomParameter(RAudioPlugin& plugin, RPluginParameterDescription& record,
                                           const RString& idPrefix, int32_t tag) {
    auto parameter = MakeValueKind<ParameterBaseCustom>(record);
    parameter->IdPrefix = idPrefix;
    parameter->DescriptionTag = tag;
    // Stored before the move; the record does not own the parameter.
    record.CustomParameter = parameter.get();
    plugin.AddAutomationAdapter(std::move(parameter));
    return *record.CustomParameter;
}
