#pragma once

#include <memory>
#include <string>

#include "plugin/effect/plugin_interface.h"

class RAudioPlugin;

/// The product's identity, as both formats show it.
namespace RProduct {
inline constexpr const char* kName = "Syncor";
inline constexpr const char* kVendor = "Korvane";

/// The maker's web site, on the web host of the build's settings.
std::string GetVendorUrl();
/// A "mailto:" address of the maker's support, from the build's settings.
std::string GetVendorEmail();
}  // namespace RProduct

/// The effect that every new plug-in object hosts. The library names the product's effect once, before any host can
/// create an instance; tests name another one.
void RSetProductEffect(RPluginEntry effect);

/// A new, initialised plug-in object of the product, its presets named after the product, or null when its effect
/// could not be created: a plug-in without its effect must not be handed to a host. Throws only what allocation throws.
std::unique_ptr<RAudioPlugin> RCreatePluginObject();
