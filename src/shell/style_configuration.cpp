/*
 * Carries the style choice between a style object and its file as the attributes of one XML item.
 * Reading and writing both take the path from `GetFileName` and turn an empty one into an
 * exception. `Read` catches that itself and falls back on the built-in table, while `Write` lets
 * it reach the caller.
 */
#include "shell/style_configuration.h"

#include "core/exception.h"
#include "io/file_name.h"
#include "io/module.h"
#include "io/xml_item.h"
#include "styles/textured_style.h"

namespace {

struct BuiltInSetting {
    const char* Name;
    const char* Value;
};

/// The choice of a user who has never configured the style.
constexpr BuiltInSetting kBuiltInSettings[] = {
    {"Style", "Silver (standard sliders)"},
    {"maincolor0", "5072877C"},
    {"maincolor1", "407392FF"},
    {"maincolor2", "81B7E7DC"},
    {"maincolor3", "12A3F1FF"},
};

}  // namespace

namespace RStyleConfiguration {

RString GetFileName() {
    // A missing module and a module without a data path give the same empty result, so callers
    // test one case.
    RModule* module = RModule::Get();
    const RString folder = module ? module->GetDataPath() : RString();
    return folder.IsEmpty() ? RString() : RFileName::Combine(folder, kFileName);
}

void Read(RXmlItem& settings) {
    try {
        const RString fileName = GetFileName();
        if (fileName.IsEmpty()) RThrow("The data folder cannot be found.");
        settings.LoadFromFile(fileName);
    } catch (const RException&) {
        for (const BuiltInSetting& setting : kBuiltInSettings) settings.SetAttribute(setting.Name, setting.Value);
    }
}

std::unique_ptr<RTexturedStyle> CreateStyle() {
    auto style = std::make_unique<RTexturedStyle>();
    RXmlItem settings;
    Read(settings);
    style->Load(settings);
    return style;
}

void Write(RStyle& style) {
    RXmlItem settings(kRootName);
    // The item is filled before the file is touched, so a style that fails to save leaves the old
    // file as it was.
    style.Save(settings);
    const RString fileName = GetFileName();
    if (fileName.IsEmpty()) RThrow("The data folder cannot be found.");
    settings.SaveToFile(fileName, false, "utf-8");
}

}  // namespace RStyleConfiguration
