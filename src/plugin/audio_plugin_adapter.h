#pragma once

#include <array>
#include <cstdint>

#include "core/geometry.h"

/// A short MIDI message: the status byte, two data bytes and a spare one.
using RMIDIMessage = std::array<uint8_t, 4>;

/// How a plug-in calls back into the host adapter that wraps it, whatever the plug-in format.
class RAudioPluginAdapter {
public:
    /// The plug-in itself changed a parameter. Any thread. `index` may lie beyond the parameters that the host knows.
    virtual void SendAutomation(int32_t index, double value) = 0;

    /// The user switched the bypass in the editor. GUI thread.
    virtual void SendBypassAutomation(bool bypassed) = 0;

    /// A message to hand to the host after the block, `offset` frames into it. Any thread.
    virtual void GenerateMIDIEvent(int32_t offset, const RMIDIMessage& message) = 0;

    /// `RAudioPlugin::ComputeLatency` has a new answer. Runs on the thread that re-initialised processing.
    virtual void ReportLatency() = 0;

    /// Asks the host for another editor size; false when the host could not be asked. GUI thread.
    virtual bool ChangeEditorSize(RSize size) = 0;

protected:
    ~RAudioPluginAdapter() = default;
};
