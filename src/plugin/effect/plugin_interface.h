#pragma once

#include <cstdint>

#include "core/plugin_args.h"

// The boundary between the framework and an effect: one plain function in each direction, which takes an opcode and
// four tagged arguments. The numbers and the layout of the arguments are fixed, because the function is exported.

/// From the framework to the effect. Any other number is answered with `kUnknownOpcode`.
enum class RPluginOpcode : uint64_t {
    SetHostCallback = 0,  ///< (context, callback); answers with the effect
    Release = 1,          ///< the effect deletes itself
    GetDescription = 2,
    SettingsChanged = 3,
    ParameterChanged = 4,  ///< (index)
    CreateEditor = 5,      ///< (RPluginEditorContext*)
    EditorClosed = 6,      ///< (RPluginEditorContext*)
    GetEffect = 7,         ///< answered by the interface function itself
    SaveSettings = 11,     ///< (RXmlItem*)
    LoadSettings = 12,     ///< (RXmlItem*)
    CustomCommand = 13,
    CustomQuery = 14,          ///< (any)
    RandomizeParameters = 15,  ///< (const double* amount)
    CustomCall = 20,           ///< (any, any)

    Prepare = 100,  ///< (channels, const double* sampleRate)
    Process = 101,  ///< (const RTimeInfo*, inputs, outputs, frames)
    CustomAudioQuery = 102,
    GetLatency = 103,
    CustomAudioCommand = 104,  ///< (integer)
    GetDelay = 105,
    ProcessUpdate = 106,
    InitProcessingGUI = 107,
};

/// From the effect to the framework. Any other number is answered with `kUnknownOpcode`.
enum class RPluginHostOpcode : uint64_t {
    Query = 0,  ///< (any)
    Notify = 1,
    StateChanged = 2,      ///< several parameters were loaded at once
    ParameterChanged = 3,  ///< (index)
    ReleaseParameters = 4,
    ParameterListChanged = 5,
    EditorConnectionsChanged = 6,
    MaxBlockSizeChanged = 7,
};

inline constexpr int64_t kUnknownOpcode = -1;

/// An effect's interface function (`context` is the effect, or null to create one) or the framework's callback
/// (`context` is the host object).
using RPluginEntry = int64_t (*)(void* context, uint64_t opcode, RPluginArgs* args);

/// The other side of the boundary.
struct RPluginPeer {
    RPluginEntry Entry = nullptr;
    void* Context = nullptr;
};

/// Answers `kUnknownOpcode` for a peer without an entry.
template <typename Opcode>
int64_t RCallPluginPeer(const RPluginPeer& peer, Opcode opcode, RPluginArgs args = RPluginArgs()) {
    return peer.Entry ? peer.Entry(peer.Context, static_cast<uint64_t>(opcode), &args) : kUnknownOpcode;
}
