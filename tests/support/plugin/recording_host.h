#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "plugin/audio_plugin_adapter.h"

/// A host adapter that records what the plug-in tells the host, and refuses every editor size.
class RecordingHost : public RAudioPluginAdapter {
public:
    void SendAutomation(int32_t index, double value) override { Sent.emplace_back(index, value); }
    void SendBypassAutomation(bool) override {}
    void GenerateMIDIEvent(int32_t offset, const RMIDIMessage& message) override {
        Messages.emplace_back(offset, message);
    }
    void ReportLatency() override { ++LatencyReports; }
    bool ChangeEditorSize(RSize) override { return false; }

    /// The last value sent for `index`, or -1.
    double LastFor(int32_t index) const {
        double last = -1;
        for (const auto& [sent, value] : Sent) {
            if (sent == index) last = value;
        }
        return last;
    }

    std::vector<std::pair<int32_t, double>> Sent;
    std::vector<std::pair<int32_t, RMIDIMessage>> Messages;
    int32_t LatencyReports = 0;
};
