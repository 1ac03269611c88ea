/*
 * Ties a preset manager to one signal generator: loading reads the settings and recomputes the
 * cycle, saving writes them, both under the optional SettingsLock. `Of` makes a manager only when
 * the generator's current one is of another type, and hands its ownership to the generator.
 */
#include "editors/graphs/generator/signal_generator_presets.h"

#include <memory>

#include "io/xml_item.h"

RSignalGeneratorPresetManager::RSignalGeneratorPresetManager(RSignalGenerator& generator) : Generator(generator) {
    KindWord = RString(RSignalGenerator::kPresetKind);
}

RSignalGeneratorPresetManager& RSignalGeneratorPresetManager::Of(RSignalGenerator& generator) {
    if (auto* manager = dynamic_cast<RSignalGeneratorPresetManager*>(&generator.GetPresetManager())) return *manager;
    auto manager = std::make_unique<RSignalGeneratorPresetManager>(generator);
    RSignalGeneratorPresetManager& attached = *manager;
    generator.AttachPresetManager(std::move(manager));
    return attached;
}

bool RSignalGeneratorPresetManager::CallOwnerLoad(RXmlItem& plain, RControl* /*parent*/) {
    const RSynchronizer::Locker locked(SettingsLock);
    Generator.LoadFromXml(plain);
    Generator.Compute();
    return true;
}

bool RSignalGeneratorPresetManager::CallOwnerSave(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) {
    // The name is asked before the lock is taken, so an open dialog does not hold up a thread that
    // needs the settings.
    if (!AskNewPresetName(preset, index, parent, keepName)) return false;
    const RSynchronizer::Locker locked(SettingsLock);
    return Generator.SaveToXml(preset);
}
