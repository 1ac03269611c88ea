#pragma once

#include <cstdint>
#include <map>

#include "plugin/parameters/parameter_base.h"

/// The host parameters of an effect's records, by record index.
using RParameterIndexMap = std::map<int32_t, ParameterBase*>;

/// The description tag of the framework's own parameters.
inline constexpr int32_t kCustomParameterTag = 73;

/// Adds an adapter to `plugin` for each host parameter and automated object that `effect` describes, refills
/// `indexMap`, and makes the plug-in's parameter lock the effect's lock. The caller numbers the adapters afterwards.
/// Throws for a host parameter of a type that has no kind; the adapters made until then stay.
void BuildParameters(RAudioPlugin& plugin, RPlugin& effect, RParameterIndexMap& indexMap,
                     RParameterView* const* editorSlot, const RString& idPrefix);

/// Adds a parameter for a floating-point, integer, enumeration or switch record of the framework's own to `plugin`,
/// which owns it. Throws for other types.
ParameterBaseCustom& CreateCustomParameter(RAudioPlugin& plugin, RPluginParameterDescription& record,
                                           const RString& idPrefix, int32_t tag = kCustomParameterTag);
