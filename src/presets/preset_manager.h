#pragma once

#include <type_traits>

#include "presets/preset_manager_base.h"
#include "presets/preset_owner.h"

/// The preset manager of one kind of owner, kept as a member inside the owner. The owner sets `Owner` and `KindWord`
/// once it is built; until then nothing reaches it.
template <RPresetOwnerType T>
class RPresetManagerT : public RPresetManagerBase {
public:
    /// Not owned.
    T* Owner = nullptr;

protected:
    bool CallOwnerLoad(RXmlItem& plain, RControl* parent) override {
        return Owner != nullptr && Owner->LoadPreset(plain, parent);
    }

    bool CallOwnerSave(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) override {
        return Owner != nullptr && Owner->SavePreset(preset, index, parent, keepName);
    }

    RObject* GetOwnerObject() const override {
        if constexpr (std::is_convertible_v<T*, RObject*>) {
            return Owner;
        } else {
            return nullptr;
        }
    }
};
