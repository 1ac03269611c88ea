#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "plugin/effect/automation_description.h"
#include "plugin/effect/event_queues.h"
#include "plugin/effect/parameter_description.h"

class RMIDIProcessor;

/// What an effect tells the framework about itself. The effect fills it in its constructor and owns every record.
struct RPluginDescription {
    /// A record's position is its parameter index.
    std::span<RPluginParameterDescription> Parameters;
    std::span<RPluginAutomationDescription> Automations;

    /// The effect may list further records, and may ask for its parameters to be rebuilt.
    bool ExtensibleParameters = false;
    /// Count only with `ExtensibleParameters`. Their indices follow those of `Parameters`.
    std::vector<RPluginParameterDescription*> ExtraParameters;
    std::vector<RPluginAutomationDescription*> ExtraAutomations;

    bool WantsTimeInfo = false;
    /// The plug-in clears this and calls the effect's `Update` before the next block.
    std::atomic<bool> UpdatePending = false;
    /// The plug-in points this at its bypass, which the host switches: while it is set, the effect gets no blocks.
    const std::atomic<bool>* HostBypass = nullptr;

    /// The main input and the side-chains.
    int32_t InputBusCount = 1;
    /// The plug-in reports no more input buses than these.
    int32_t MaxInputBusCount = 1;
    /// The most frames that one `Process` call may bring.
    int32_t MaxBlockSize = std::numeric_limits<int32_t>::max();

    /// Gets the MIDI events of every channel.
    RMIDIProcessor* MidiListener = nullptr;

    RPluginEventQueues EventQueues;
    /// The plug-in points this at its own queues.
    RPluginEventQueues* EventQueuesInUse = &EventQueues;

    /// The parameter panel never scrolls.
    bool NoScroll = false;
    /// The parameter panel has a user area and a right area, arranged as the next two say.
    bool WithAreas = false;
    bool RightDocked = false;
    bool TwoColumns = true;
};
