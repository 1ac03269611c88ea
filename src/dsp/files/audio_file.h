#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/object_slot_table.h"
#include "core/string.h"

class RStream;

/// A whole recording in memory: one buffer of float samples per channel, full scale ±1.0, with the sample rate and
/// what the source said of its samples. The readers fill it; `Load` picks one by the file's extension. Not locked:
/// one thread at a time fills and reads it.
///
/// Each channel buffer has a zero guard sample before its first and after its last sample, so that interpolation may
/// read one sample beyond either end.
class RAudioFile {
public:
    /// The most channels a file holds.
    static constexpr int32_t kMaxChannels = 8;
    /// The factors that bring integer samples to full scale: 127 above the zero point of 8-bit data, and the largest
    /// positive value of the wider widths, become 1.0.
    static constexpr float kScale8 = 1.0f / 127;
    static constexpr float kScale16 = 1.0f / 32767;
    static constexpr float kScale24 = 1.0f / 8388607;
    static constexpr double kScale32 = 1.0 / 2147483647;
    /// The extensions that `Load` knows.
    static constexpr const char16_t* kExtensions = u"wav;kaf;aif;aiff;mp3;flac";

    RAudioFile() = default;
    ~RAudioFile() { ReleaseChannels(); }
    /// Copies the format and the samples; the name and the attachments stay those of this file.
    RAudioFile& operator=(const RAudioFile& other);
    RAudioFile(const RAudioFile& other) { *this = other; }

    /// Reads the file at `path` with the reader that its extension names, or, for any other extension, with the first
    /// reader that accepts it. Throws "Empty audio file." when the reader produced no frames.
    static void Load(RAudioFile& file, const RString& path);
    static void LoadKAFFile(RAudioFile& file, const RString& path);
    static void LoadWAVFile(RAudioFile& file, const RString& path);
    static void LoadAIFFFile(RAudioFile& file, const RString& path);
    static void LoadFLACFile(RAudioFile& file, const RString& path);
    static void LoadMPEGFile(RAudioFile& file, const RString& path);

    /// The readers, from the stream's current position. Each throws `RException` when the stream holds no file of its
    /// format; the file is then to be discarded.
    void LoadKAF(RStream& stream);
    void LoadWAV(RStream& stream);
    void LoadAIFF(RStream& stream);
    void LoadFLAC(RStream& stream);
    void LoadMPEG(RStream& stream);

    /// Frees the channel buffers, unless they are borrowed. The format fields keep their values.
    void ReleaseChannels();
    /// Makes buffers of `length` frames for `channels` channels, unless both are what they are already (then the
    /// samples stay). Throws for more than `kMaxChannels` channels, a negative length, or when the memory cannot be
    /// had.
    void Create(int32_t channels, int32_t length);
    /// As `Create`, but also makes the buffers anew when only the rate differs, and stores the rate.
    void Prepare(int32_t channels, double sampleRate, int32_t length);
    /// Turns interleaved little-endian frames of 8, 16, 24 or 32 bits into the channels, made anew for the whole frames
    /// of `bytes`. 8-bit data is unsigned with its zero at 127; integers are scaled so that their largest positive
    /// value becomes 1.0. Throws "Invalid source bitrate." for other depths, before anything changes.
    void ConvertSamples(const uint8_t* bytes, int32_t byteCount, int32_t bits, int32_t channels, bool isFloat);
    /// Throws "Invalid source bitrate." unless `bits` is one of the depths that `ConvertSamples` takes.
    static void CheckSampleBits(int32_t bits);
    /// Reverses the bytes of every whole sample of `bytesPerSample` bytes (2, 3 or 4; other widths change nothing).
    static void SwapByteOrder(uint8_t* bytes, int32_t byteCount, int32_t bytesPerSample);

    /// Set to 1 by construction and copying; kept for those who mark files.
    int32_t Tag = 1;
    /// Sample 0 of each channel below `ChannelCount`; null beyond.
    std::array<float*, kMaxChannels> Data{};
    /// Frames in each channel.
    int32_t Length = 0;
    double SampleRate = 44100;
    int32_t ChannelCount = 1;
    /// The amplitude that a KAF file's largest sample stands for; no other reader sets it.
    float FullScale = 0;
    /// `Length` when the buffers were made.
    int32_t FilledLength = 0;
    /// Bits per sample of the source.
    int32_t Bits = 16;
    /// The source stored floating-point samples.
    bool IsFloat = true;
    RString Name;
    /// `Data` points into memory that someone else owns and frees.
    bool Borrowed = false;
    /// Objects that users of the file attach to it.
    RObjectSlotTable<kMaxChannels> Attachments;

    /// The samples of one channel as a decoder collects them: the leading guard, then the samples.
    using ChannelBlock = std::vector<float>;
    /// Takes over blocks of equal length collected by a decoder, each begun with the leading guard (an empty block
    /// holds no samples), and adds the trailing guards. Saves the copy of a separate conversion.
    void Adopt(int32_t channels, std::array<ChannelBlock, kMaxChannels>& blocks);

private:
    /// The memory behind each channel: the guard, the samples, the guard.
    std::array<ChannelBlock, kMaxChannels> Allocations;
};
