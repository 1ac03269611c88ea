/*
 * Writes an effect's parameters to XML attributes and reads them back, either for the whole effect
 * or for one group. `SaveSettings` and `LoadSettings` use whole keys and include the effect's
 * extra keys through `StoreSettings`; `SaveParameters` and `LoadParameters` use stripped keys and
 * cover parameters alone. Both ways of loading end in `FinishLoading`, so that derived values and
 * smoothing match what was read. Loading sets every parameter that has a stored form, since a
 * missing key also yields a value.
 */
#include <algorithm>
#include <cmath>

#include "io/xml_item.h"
#include "plugin/effect/plugin.h"

namespace {

constexpr int32_t kSavedDigits = 12;
/// A missing key reads as the default written with so many decimals.
constexpr int32_t kDefaultDecimals = 6;

RString MakeKey(const RPluginParameterDescription& record, RPlugin::KeyForm form) {
    // Only the tail is stripped: "Gain 12" gives "parameterGain", while "Osc 2 Gain" keeps its
    // digit. Keys within one group must therefore differ in more than trailing digits and blanks,
    // or they share an attribute.
    const auto isStripped = [](char16_t c) { return c <= u' ' || (c >= u'0' && c <= u'9'); };
    int32_t length = record.Key.GetLength();
    while (form == RPlugin::KeyForm::Stripped && length > 0 && isStripped(record.Key[length - 1])) --length;
    return "parameter"_s + record.Key.Left(length);
}

/// A list is stored by name, so that its items may be reordered. Older states hold its index under the plain key.
RString MakeNameKey(const RString& key) {
    return key + "Enum";
}

int64_t ReadInteger(const RXmlItem& item, const RString& key, int64_t fallback) {
    const RString* text = item.FindAttribute(key);
    return text ? text->ToInteger() : fallback;
}

void LoadFloat(const RXmlItem& item, const RString& key, RFloatParameter& number) {
    // The default passes through text, so a default of 1/3 comes back as 0.333333 when the key is
    // missing.
    double value = item.GetAttribute(key, RString::Number(number.DefaultValue, kDefaultDecimals)).ToDouble();
    // A number too large for a double is no value that the record could have had.
    if (!std::isfinite(value)) value = number.DefaultValue;
    // The upper bound is applied first, so the minimum wins should the two ever cross. In a range
    // of 0 to 10, 12 becomes 10 and -1 becomes 0.
    number.Value = std::max(number.Minimum, std::min(value, number.Maximum));
}

void LoadInt(const RXmlItem& item, const RString& key, RIntParameter& number) {
    // The comparison stays in 64 bits until the value is in range: 5000000000 becomes the maximum
    // instead of wrapping in the cast.
    const int64_t value = std::min<int64_t>(ReadInteger(item, key, number.DefaultValue), number.Maximum);
    number.Value = static_cast<int32_t>(std::max<int64_t>(value, number.Minimum));
}

void LoadEnum(const RXmlItem& item, const RString& key, REnumParameter& list) {
    const RString* name = item.FindAttribute(MakeNameKey(key));
    // Records which of the two keys supplied the value. The name takes precedence, and the index
    // is read only when no name is stored.
    list.LoadedByName = name != nullptr;
    list.Value =
        name ? list.FindName(*name, list.DefaultValue) : list.ClampIndex(ReadInteger(item, key, list.DefaultValue));
}

}  // namespace

void RPlugin::SaveParameter(RXmlItem& item, const RPluginParameterDescription& record, KeyForm form) {
    const RString key = MakeKey(record, form);
    switch (record.Type) {
        case RParameterType::Float:
            item.SetAttribute(key, RString::Number(record.Float.Value.Get(), kSavedDigits));
            break;
        case RParameterType::Int: item.SetAttribute(key, record.Int.Value.Get()); break;
        case RParameterType::Enum: item.SetAttribute(MakeNameKey(key), record.Enum.GetName(record.Enum.Value)); break;
        case RParameterType::Switch: item.SetAttribute(key, record.Switch.Value ? 1 : 0); break;
        case RParameterType::Group:
            // A group header without an on/off value has no state of its own, so neither saving
            // nor loading touches the item.
            if (record.Group.Enabled) item.SetAttribute(key, *record.Group.Enabled ? 1 : 0);
            break;
        case RParameterType::Text: item.SetAttribute(key, record.Text); break;
        default: break;
    }
}

void RPlugin::LoadParameter(const RXmlItem& item, RPluginParameterDescription& record, KeyForm form) {
    const RString key = MakeKey(record, form);
    switch (record.Type) {
        case RParameterType::Float: LoadFloat(item, key, record.Float); break;
        case RParameterType::Int: LoadInt(item, key, record.Int); break;
        case RParameterType::Enum: LoadEnum(item, key, record.Enum); break;
        case RParameterType::Switch:
            record.Switch.Value = ReadInteger(item, key, record.Switch.DefaultValue) != 0;
            break;
        case RParameterType::Group:
            if (record.Group.Enabled)
                *record.Group.Enabled = ReadInteger(item, key, record.Group.EnabledByDefault) != 0;
            break;
        case RParameterType::Text: record.Text = item.GetAttribute(key); break;
        default: break;
    }
}

bool RPlugin::SaveSettings(RXmlItem& item) {
    for (const auto& record : Description.Parameters) SaveParameter(item, record, KeyForm::Whole);
    StoreSettings(RStoreRequest::Save(item));
    return false;
}

bool RPlugin::LoadSettings(RXmlItem& item) {
    for (auto& record : Description.Parameters) LoadParameter(item, record, KeyForm::Whole);
    {
        // Only the effect's own keys are read under the lock. It is released before
        // `FinishLoading`, so this function does not hold it while the effect's hooks run.
        const RSynchronizer::Locker locker(GetLock());
        StoreSettings(RStoreRequest::Load(item));
    }
    FinishLoading();
    return false;
}

void RPlugin::SaveParameters(int32_t firstIndex, RXmlItem& item) {
    for (const auto& record : GetGroupRecords(firstIndex)) SaveParameter(item, record, KeyForm::Stripped);
}

// Unlike `LoadSettings`, this leaves the effect's non-parameter keys alone and tells the host that
// several parameters changed. An index outside the records loads nothing, yet the hooks and the
// notification still run.
void RPlugin::LoadParameters(int32_t firstIndex, const RXmlItem& item) {
    for (auto& record : GetGroupRecords(firstIndex)) LoadParameter(item, record, KeyForm::Stripped);
    FinishLoading();
    CallHost(RPluginHostOpcode::StateChanged);
}

// The order matters: `ParametersLoaded` may still adjust values, `Update` derives from them, and
// the snap copies the final ones.
void RPlugin::FinishLoading() {
    ParametersLoaded();
    Update();
    SnapParameters();
}

std::span<RPluginParameterDescription> RPlugin::GetGroupRecords(int32_t firstIndex) const {
    if (firstIndex < 0 || firstIndex >= std::ssize(Description.Parameters)) return {};
    const auto first = Description.Parameters.begin() + firstIndex;
    const auto isHeader = [](const auto& record) { return record.Type == RParameterType::Group; };
    // The search starts one past `first`, which is normally a header itself and would otherwise
    // end the group at once. For the types Group, Float, Int, Group, index 0 yields three records
    // and index 3 yields one.
    return {first, std::find_if(first + 1, Description.Parameters.end(), isHeader)};
}
