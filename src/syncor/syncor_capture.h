#pragma once

#include <cstdint>
#include <vector>

/// The audio that one track collects for the delay analysis, and where it lies on the group's timeline: the host's
/// samples, with the jumps taken out that every track of the group made together (a loop's seam).
struct SyncorCapture {
    /// The sum of the track's channels, of the capture length: its first half holds the audio, the second zeros, and
    /// the analysis turns it into its spectrum. The block adds the channels up as it captures them, so that one array
    /// holds the capture of any number of channels.
    std::vector<float> Samples;
    /// The channels that the capture began with: it adds up no other.
    int32_t Channels = 0;
    /// The running energy of the gated mono signal, and the bins of its spectrum that the correlator keeps.
    std::vector<double> Energy;
    std::vector<float> Sampled;
    int32_t Fill = 0;
    /// On the group's timeline, the place of the first sample.
    double Start = 0;
    /// The host's position of the next sample that continues the capture, and by how much the host's positions lie
    /// beyond the timeline's.
    double Next = 0;
    double Shift = 0;
    /// The rate that the capture ran at.
    double Rate = 0;

    int32_t GetLength() const { return static_cast<int32_t>(Samples.size()); }
    int32_t GetHalf() const { return GetLength() / 2; }
    bool IsComplete() const { return GetLength() > 0 && Fill == GetHalf(); }
    /// Of one length, and measured at one rate: two such captures can be correlated.
    bool IsComparable(const SyncorCapture& other) const {
        return GetLength() == other.GetLength() && Rate == other.Rate;
    }
    /// The length of a capture's arrays at `sampleRate`: it holds half as many samples, about three seconds.
    static int32_t GetLengthAt(double sampleRate);

    /// Sizes the capture for `length` samples of `channels` channels, or frees it when either is 0; empties the
    /// capture.
    void Reset(int32_t length, int32_t channels);
    /// Whether it is sized as `Reset` would size it.
    bool Fits(int32_t length, int32_t channels) const;
};
