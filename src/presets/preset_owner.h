#pragma once

#include <concepts>
#include <cstdint>

#include "core/string.h"

class RControl;
class RXmlItem;

/// What a preset manager needs of the object whose state its presets hold. The plug-in and its MIDI settings derive
/// from this; editor-level owners, which are no preset owners of their own, give `RPresetManagerT` the same three
/// members.
class RPresetOwner {
public:
    virtual ~RPresetOwner() = default;

    /// The name under which the preset is shown. False, leaving `name` alone, when the preset has no "name"; an empty
    /// one is shown as "Unnamed preset". Plug-in-level owners answer with `RPresetManagerBase::GetPresetName`.
    virtual bool GetPresetName(const RXmlItem& preset, RString& name) = 0;

    /// Writes the whole current state into `preset`, which is new or emptied by the caller and may already carry
    /// "name" and "ExchangeIndex". Unless `keepName` is set the owner first asks for a name, offering "Preset " and
    /// `index` + 1; it returns false, leaving the item as it was, when the user cancels.
    virtual bool SavePreset(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) = 0;

    /// Takes the state from the plain form of a preset; true when it did. `parent` is the window that asked, or null.
    virtual bool LoadPreset(RXmlItem& preset, RControl* parent) = 0;
};

/// Any type whose presets a `RPresetManagerT` can keep.
template <typename T>
concept RPresetOwnerType = requires(T& owner, RXmlItem& item, const RXmlItem& plain, RString& name, RControl* parent) {
    { owner.GetPresetName(plain, name) } -> std::same_as<bool>;
    { owner.SavePreset(item, int32_t{}, parent, bool{}) } -> std::same_as<bool>;
    { owner.LoadPreset(item, parent) } -> std::same_as<bool>;
};
