#pragma once

#include <type_traits>

#include "presets/preset_manager_base.h"
#include "presets/preset_owner.h"

/// The preset manager of one kind of owner, kept as a member inside the owner. The owner sets `Owner` and `KindWord`
/// once it is built; until then nothing reaches it.
///
/// `T` must be an `RPresetOwnerType`. That is checked where the manager calls its owner rather than on the class, so
/// that an owner may hold its own manager as a member while it is still an incomplete type.
template <typename T>
class RPresetManagerT : public RPresetManagerBase {
public:
    /// Not owned.
    T* Owner = nullptr;

protected:
    bool CallOwnerLoad(RXmlItem& plain, RControl* parent) override {
        static_assert(RPresetOwnerType<T>);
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
