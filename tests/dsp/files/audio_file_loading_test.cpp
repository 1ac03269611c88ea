/*
 * Checks how RAudioFile::Load picks a reader from a file's name and what it reports when no audio
 * comes out. The fixture class writes bytes into a scratch folder under a chosen name, so that
 * name and contents can disagree. Known extensions are held to their own reader, other names go
 * through the readers in turn.
 */
#include "dsp/files/audio_file.h"
#include "io/file_name.h"
#include "io/file_stream.h"
#include "support/core/printers.h"
#include "support/fixtures.h"
#include "support/scratch_folder.h"

namespace {

class AudioFileLoading : public testing::Test {
protected:
    /// Writes the fixture's bytes under another name.
    RString Put(const char* fixture, const RString& name) {
        const std::vector<uint8_t> bytes = ReadFixture(std::string("dsp/files/") + fixture);
        return Write(bytes, name);
    }
    RString Write(const std::vector<uint8_t>& bytes, const RString& name) {
        const RString path = Folder / name;
        RStdFileStream stream(path, RFileMode::Create);
        stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        // Closed before the path is returned, since the caller opens the same file for loading at
        // once.
        stream.Close();
        return path;
    }

    ScratchFolder Folder;
    RAudioFile File;
};

TEST_F(AudioFileLoading, TheExtensionChoosesTheReaderWhateverItsCase) {
    const std::pair<const char*, const char16_t*> cases[] = {
        {"pcm16.wav", u"Take1.WAV"}, {"pcm16.aiff", u"loop.aiff"}, {"pcm24.flac", u"a.Flac"},
        {"cbr.mp3", u"song.mp3"},    {"planar.kaf", u"x.KAF"},
    };
    for (const auto& [fixture, name] : cases) {
        // A fresh file has length 0, so a positive length must come from this load and not from
        // the previous case.
        File = RAudioFile();
        RAudioFile::Load(File, Put(fixture, name));
        EXPECT_GT(File.Length, 0) << fixture;
    }
}

TEST_F(AudioFileLoading, AKnownExtensionDoesNotFallBack) {
    EXPECT_EQ(ThrownMessage([&] { RAudioFile::Load(File, Put("cbr.mp3", u"x.wav")); }),
              "Invalid file contents. The stream is not a RIFF standard file.");
    std::vector<uint8_t> compressed = ReadFixture("dsp/files/pcm16.aiff");
    // Byte 11 is the last letter of the form type at bytes 8 to 11, so AIFF becomes AIFC.
    compressed[11] = 'C';
    EXPECT_EQ(ThrownMessage([&] { RAudioFile::Load(File, Write(compressed, u"loop.AIFC")); }),
              "Invalid file contents. The stream is not an AIFF standard file.")
        << "AIFF-C names the AIFF reader, which refuses it";
}

TEST_F(AudioFileLoading, OtherExtensionsTryEveryReader) {
    for (const auto& [fixture, name] : {std::pair{"pcm16.flac", u"sound.dat"}, std::pair{"planar.kaf", u"sound"},
                                        std::pair{"vbr.mp3", u"sound.bin"}, std::pair{"pcm8.aiff", u"x.snd"}}) {
        File = RAudioFile();
        RAudioFile::Load(File, Put(fixture, name));
        EXPECT_GT(File.Length, 0) << fixture;
    }
    const RString path = Write({'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'}, u"x.ogg");
    EXPECT_EQ(ThrownMessage([&] { RAudioFile::Load(File, path); }),
              "Unknown audio format " + RFileName::ToWindowsForm(path) + ".");
    // A file that does not exist gives the same message as one that no reader accepts.
    EXPECT_EQ(ThrownMessage([&] { RAudioFile::Load(File, Folder / u"missing.ogg"); }),
              "Unknown audio format " + RFileName::ToWindowsForm(Folder / u"missing.ogg") + ".");
}

TEST_F(AudioFileLoading, AFileWithoutFramesIsEmpty) {
    std::vector<uint8_t> bytes = ReadFixture("dsp/files/pcm16.wav");
    // Keeps the 44 header bytes and declares 2 data bytes, half of a 4-byte stereo frame. A
    // declared length of 0 would be refused earlier, by the WAV reader itself.
    bytes.resize(44);
    bytes.insert(bytes.end(), {1, 2});
    bytes[40] = 2;
    bytes[41] = bytes[42] = bytes[43] = 0;
    EXPECT_EQ(ThrownMessage([&] { RAudioFile::Load(File, Write(bytes, u"short.wav")); }), "Empty audio file.");
}

}  // namespace
