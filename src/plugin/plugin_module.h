#pragma once

#include <memory>

#include "io/module.h"

/// The product's module: it names the data folder and the documentation set. The entry points install it before the
/// first instance, through `RModule::SetFactory(&RPluginModule::Create)`.
class RPluginModule : public RModule {
public:
    /// The maker and the product, which name the module's data folder.
    static constexpr const char* kModuleName = "Korvane Syncor";
    static constexpr const char* kDocumentationName = "DocEffects";
    /// Where a user may keep a text of their own on MIDI control, for the generated documentation.
    static constexpr const char* kMIDIDocumentationInclude = "C:/GENDOC_MIDI.txt";

    static std::unique_ptr<RModule> Create();

    void Initialize() override;
};
