#pragma once

#include <cstdint>

#include "core/lock.h"
#include "dsp/generator/signal_generator.h"
#include "presets/preset_manager_base.h"

/// The presets of a signal generator, kind word "RSignalGenerator": each holds the generator's settings and a name,
/// asked for at "Add". The generator keeps its manager, so every editor of one generator serves the same presets.
/// GUI thread, except the current index.
class RSignalGeneratorPresetManager final : public RPresetManagerBase, public RSignalGeneratorPresets {
public:
    explicit RSignalGeneratorPresetManager(RSignalGenerator& generator);

    /// The manager that `generator` keeps, attached now when it has none yet. Attach it before another thread reads
    /// the generator's settings.
    static RSignalGeneratorPresetManager& Of(RSignalGenerator& generator);

    int32_t GetCurrentIndex() const override { return CurrentIndex; }
    void SetCurrentIndex(int32_t index) override { CurrentIndex = index; }

    /// Held while a preset is read into the generator or its settings are stored; null for none. Not owned.
    RSynchronizer* SettingsLock = nullptr;

protected:
    /// Reads the settings and computes.
    bool CallOwnerLoad(RXmlItem& plain, RControl* parent) override;
    /// Asks for the name, then writes the settings; nothing when the user cancels.
    bool CallOwnerSave(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) override;
    RObject* GetOwnerObject() const override { return nullptr; }

private:
    RSignalGenerator& Generator;
};
