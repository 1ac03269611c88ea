#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

/// What a plug-in shares with its effect beside the parameters. The framework only resets the queues and the factors;
/// their use is up to the effect.
struct RPluginEventQueues {
    RPluginEventQueues() { ResetFactors(); }

    /// Empties the queues and keeps their storage.
    void Reset() {
        for (auto& queue : Queues) queue.clear();
    }
    void ResetFactors() { Factors.fill(1.0); }

    std::array<std::vector<uint64_t>, 4> Queues;
    std::array<double, 8> Factors;

    /// The number of the editor mode in which the parameter panel is built. Unset means sliders.
    std::function<int32_t()> GetEditorMode;
};
