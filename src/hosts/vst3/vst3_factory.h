#pragma once

#include <atomic>

#include "hosts/vst3/vst3_interface.h"

/// The library's one class factory. It lives as long as the library: hosts count references on it, but the library
/// keeps one of its own, so releasing it never ends it. Any thread.
class RVST3Factory final : public Vst3::IPluginFactory2 {
public:
    /// The product's class.
    static constexpr char kClassID[] = "KorvSyncVst3Cls0";

    /// The factory with one more reference, for the caller.
    static RVST3Factory* Get();

    Vst3::TResult queryInterface(const Vst3::TUID iid, void** object) override;
    uint32_t addRef() override { return ++References; }
    uint32_t release() override { return --References; }

    Vst3::TResult getFactoryInfo(Vst3::PFactoryInfo* info) override;
    int32_t countClasses() override { return 1; }
    Vst3::TResult getClassInfo(int32_t index, Vst3::PClassInfo* info) override;
    Vst3::TResult createInstance(Vst3::FIDString cid, Vst3::FIDString iid, void** object) override;
    Vst3::TResult getClassInfo2(int32_t index, Vst3::PClassInfo2* info) override;

private:
    RVST3Factory() = default;

    std::atomic<uint32_t> References = 1;
};
