/*
 * Checks that LoadMPEG finds and decodes MP3 audio, whether bare, tagged or wrapped in a
 * container, and refuses input without it. The two LoadMPEG helpers run the reader on bytes or on
 * a named fixture. Container files are compared with the bare one sample by sample, while the bare
 * files are checked by length and level.
 */
#include <cmath>

#include "dsp/files/audio_file.h"
#include "io/memory_stream.h"
#include "support/core/printers.h"
#include "support/fixtures.h"

namespace {

RAudioFile LoadMPEG(const std::vector<uint8_t>& bytes) {
    RAudioFile file;
    RMemoryStream stream({bytes.data(), bytes.size()});
    file.LoadMPEG(stream);
    return file;
}

RAudioFile LoadMPEG(const std::string& name) {
    return LoadMPEG(ReadFixture("dsp/files/" + name));
}

/// The frames of the source of the ten-second files.
constexpr int32_t kSourceFrames = 441000;

TEST(MpegReader, DecodesEveryRateAndTagToTheFullLength) {
    for (const char* name : {"cbr.mp3", "vbr.mp3", "tagged.mp3"}) {
        const RAudioFile file = LoadMPEG(name);
        EXPECT_EQ(file.SampleRate, 44100) << name;
        EXPECT_EQ(file.ChannelCount, 2) << name;
        EXPECT_EQ(file.Bits, 16) << name;
        EXPECT_NEAR(file.Length, kSourceFrames, 1152) << name;
        // The sweep is 6 dB below full scale.
        float peak = 0;
        // Looks at the last second alone, since a decoder that stopped early could still report
        // the full length and leave silence there. A level 6 dB below full scale is about 0.5.
        for (int32_t f = file.Length - 44100; f < file.Length; ++f) peak = std::max(peak, std::abs(file.Data[0][f]));
        EXPECT_NEAR(peak, 0.5f, 0.06f) << name << ": the end of the file was decoded";
    }
    const RAudioFile mono = LoadMPEG("mono48.mp3");
    EXPECT_EQ(mono.SampleRate, 48000);
    EXPECT_EQ(mono.ChannelCount, 1);
    // One second at 48000, give or take one MPEG-1 Layer III frame of 1152 samples.
    EXPECT_NEAR(mono.Length, 48000, 1152);
}

/// A stream that reads and seeks but cannot tell its size, as a pipe would.
class UnsizedStream : public RStream {
public:
    explicit UnsizedStream(const std::vector<uint8_t>& bytes) : Bytes({bytes.data(), bytes.size()}) {}
    int32_t Read(void* data, int32_t size) override { return Bytes.Read(data, size); }
    void Seek(int64_t offset, RSeekOrigin origin) override { Bytes.Seek(offset, origin); }
    int64_t GetPosition() override { return Bytes.GetPosition(); }

private:
    RMemoryStream Bytes;
};

TEST(MpegReader, DecodesAStreamThatCannotTellItsSize) {
    const std::vector<uint8_t> bytes = ReadFixture("dsp/files/cbr.mp3");
    UnsizedStream stream(bytes);
    RAudioFile file;
    file.LoadMPEG(stream);
    // The known size must not matter to the result, so the same bytes in a sized stream give the
    // expected length.
    EXPECT_EQ(file.Length, LoadMPEG(bytes).Length);
}

TEST(MpegReader, FindsTheAudioInEachContainer) {
    const RAudioFile bare = LoadMPEG("cbr.mp3");
    for (const char* name : {"riff.mp3", "padded.mp3", "program.mpg", "program1.mpg"}) {
        const RAudioFile file = LoadMPEG(name);
        ASSERT_EQ(file.Length, bare.Length) << name;
        ASSERT_EQ(file.ChannelCount, 2) << name;
        // Equality is exact because the same audio is decoded in both. The length check above
        // keeps the index inside both buffers, and a step of 997 frames keeps the loop short.
        for (int32_t f = 0; f < file.Length; f += 997) ASSERT_EQ(file.Data[1][f], bare.Data[1][f]) << name << f;
    }
}

TEST(MpegReader, RefusesWhatHoldsNoAudio) {
    const std::vector<uint8_t> mp3 = ReadFixture("dsp/files/cbr.mp3");
    // A whole MP3 follows these eight bytes, yet the loader reports a bad WAV header instead of
    // decoding what lies behind it.
    std::vector<uint8_t> info = {'I', 'N', 'F', 'O', 0xFF, 0xFF, 0xFF, 0xF0};
    info.insert(info.end(), mp3.begin(), mp3.end());
    std::vector<uint8_t> riffWithoutData = ReadFixture("dsp/files/riff.mp3");
    // Offset 36 follows the RIFF header of 12 bytes, a chunk header of 8 and a format of 16. The
    // capital D keeps the chunk name from matching, so no data chunk is found.
    riffWithoutData[12 + 8 + 16 + 0] = 'D';
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {ReadFixture("dsp/files/far.mp3"), "Error initializing MPEG decoder."},
        {ReadFixture("dsp/files/pcm16.wav"), "Error initializing MPEG decoder."},
        {{}, "Error initializing MPEG decoder."},
        {riffWithoutData, "Invalid MPEG header in WAVe file."},
        {info, "Invalid MPEG header in WAVe file."},
        {{0, 0, 1, 0xBA, 0, 0, 1, 0xB9}, "Error initializing MPEG decoder."},
    };
    for (const auto& [bytes, reason] : cases) {
        RAudioFile file;
        // A shape that no case would produce, to tell an untouched file from an emptied one.
        file.Create(2, 5);
        RMemoryStream stream({bytes.data(), bytes.size()});
        EXPECT_EQ(ThrownMessage([&] { file.LoadMPEG(stream); }),
                  RString(u"Invalid file contents. ") + RString::FromUtf8(reason));
        EXPECT_EQ(file.Length, 5) << "a failed load leaves the file as it was";
    }
}

}  // namespace
