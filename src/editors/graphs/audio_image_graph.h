#pragma once

#include <cstdint>
#include <optional>

#include "editors/graphs/graph.h"
#include "graphics/bitmap.h"

class RAudioFile;

/// How the audio image maps sample values to heights.
enum class RAmplitudeScale : int32_t {
    Linear,     ///< Samples from -1 to 1.
    Magnitude,  ///< |s|, from 0 to 1 like the ones below.
    Power,      ///< s × s.
    Decibels90,
    Decibels120,
};

/// The waveform of an audio buffer, rendered once per view change into a picture of the plot's size and stretched
/// into the plot at every paint. The X axis is time (the whole buffer unzoomed), the Y axis amplitude.
/// GUI thread; the owner replaces the audio only there, through `SetAudio`.
class RAudioImageGraph : public RGraph {
public:
    RAudioImageGraph();

    /// Shows `audio` (borrowed; null shows nothing) and drops the picture, which the next paint renders anew.
    void SetAudio(const RAudioFile* audio);
    const RAudioFile* GetAudio() const { return Audio; }

    void Draw(RGraphEditor& editor, RDrawer& drawer) override;
    void OnViewChanged(RGraphEditor& editor) override { Rebuild(editor); }
    /// Renders the picture for the editor's plot and visible window.
    void Rebuild(RGraphEditor& editor);

    /// What a mono buffer is drawn in unless the graph names a style colour.
    static constexpr RColor kMonoColor = RColor::FromRGB(0, 0, 0, 240);

    /// Draws the samples `first` to `last` of every channel into `bitmap`, between the amplitudes `low` (bottom) and
    /// `high` (top), in the colours `channelA` (odd channels) and `channelB` (even ones) or `mono` for mono, and
    /// softens the result. Throws for a bitmap without pixels.
    static void RenderAudioImage(const RAudioFile& audio, RBitmap& bitmap, int64_t first, int64_t last, double low,
                                 double high, RColor channelA, RColor channelB, RAmplitudeScale scale,
                                 RColor mono = kMonoColor);

    const RBitmap& GetImage() const { return Image; }

    /// The opacity of the picture in the plot.
    uint8_t Alpha = 200;
    RAmplitudeScale AmplitudeScale = RAmplitudeScale::Linear;
    /// The style colour of a mono waveform, for plots too dark for `kMonoColor`; unset draws in `kMonoColor`.
    std::optional<RStdColor> MonoColor;

private:
    const RAudioFile* Audio = nullptr;
    RBitmap Image;
};
