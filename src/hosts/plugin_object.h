#pragma once

#include <memory>

#include "plugin/effect/plugin_interface.h"

class RAudioPlugin;

/// The product's identity, as both formats show it.
namespace RProduct {
inline constexpr const char* kName = "Syncor";
inline constexpr const char* kVendor = "Korvane";
inline constexpr const char* kVendorUrl = "https://www.korvane.com";
inline constexpr const char* kVendorEmail = "mailto:support@korvane.com";
}  // namespace RProduct

/// The effect that every new plug-in object hosts. The library names the product's effect once, before any host can
/// create an instance; tests name another one.
void RSetProductEffect(RPluginEntry effect);

/// A new, initialised plug-in object of the product, or null when its effect could not be created: a plug-in without
/// its effect must not be handed to a host. Throws only what allocation throws.
std::unique_ptr<RAudioPlugin> RCreatePluginObject();
