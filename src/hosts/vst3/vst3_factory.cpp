#include "hosts/vst3/vst3_factory.h"

#include <cstring>

#include "hosts/plugin_object.h"
#include "hosts/vst3/vst3_adapter.h"
#include "hosts/vst3/vst3_text.h"

using namespace Vst3;

namespace {

constexpr const char* kCategory = "Audio Module Class";
constexpr const char* kSubCategories = "Fx|Tools";
constexpr const char* kVersion = "7.10";
constexpr const char* kSDKVersion = "VST 3.5.2";

bool IsOurClass(FIDString cid) {
    return cid && std::memcmp(cid, RVST3Factory::kClassID, 16) == 0;
}

}  // namespace

RVST3Factory* RVST3Factory::Get() {
    static RVST3Factory factory;
    factory.addRef();
    return &factory;
}

TResult RVST3Factory::queryInterface(const TUID iid, void** object) {
    if (!object) return kInvalidArgument;
    if (SameID(iid, FUnknown::kIID) || SameID(iid, IPluginFactory::kIID) || SameID(iid, IPluginFactory2::kIID)) {
        *object = static_cast<IPluginFactory2*>(this);
        addRef();
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

TResult RVST3Factory::getFactoryInfo(PFactoryInfo* info) {
    if (!info) return kInvalidArgument;
    CopyBytes(RProduct::kVendor, info->vendor, sizeof(info->vendor));
    CopyBytes(RProduct::GetVendorUrl().c_str(), info->url, sizeof(info->url));
    CopyBytes(RProduct::GetVendorEmail().c_str(), info->email, sizeof(info->email));
    info->flags = kUnicode;
    return kResultOk;
}

TResult RVST3Factory::getClassInfo(int32_t index, PClassInfo* info) {
    if (!info || index != 0) return kInvalidArgument;
    std::memcpy(info->cid, kClassID, 16);
    info->cardinality = kManyInstances;
    CopyBytes(kCategory, info->category, sizeof(info->category));
    CopyBytes(RProduct::kName, info->name, sizeof(info->name));
    return kResultOk;
}

TResult RVST3Factory::getClassInfo2(int32_t index, PClassInfo2* info) {
    if (!info || index != 0) return kInvalidArgument;
    std::memcpy(info->cid, kClassID, 16);
    info->cardinality = kManyInstances;
    CopyBytes(kCategory, info->category, sizeof(info->category));
    CopyBytes(RProduct::kName, info->name, sizeof(info->name));
    info->classFlags = 0;
    CopyBytes(kSubCategories, info->subCategories, sizeof(info->subCategories));
    CopyBytes("", info->vendor, sizeof(info->vendor));
    CopyBytes(kVersion, info->version, sizeof(info->version));
    CopyBytes(kSDKVersion, info->sdkVersion, sizeof(info->sdkVersion));
    return kResultOk;
}

TResult RVST3Factory::createInstance(FIDString cid, FIDString iid, void** object) {
    if (!object) return kInvalidArgument;
    *object = nullptr;
    if (!IsOurClass(cid)) return kNoInterface;
    RAudioPluginVST3Adapter* adapter = RCreateVST3Instance();
    if (!adapter) return kNoInterface;
    const TResult result = adapter->queryInterface(reinterpret_cast<const uint8_t*>(iid), object);
    adapter->release();
    return result;
}
