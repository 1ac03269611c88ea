#include <FLAC/stream_decoder.h>
#include <gtest/gtest.h>
#include <mpg123.h>

#include <cstring>

#include "bench/bench.h"
#include "dsp/files/audio_file.h"
#include "io/memory_stream.h"
#include "support/fixtures.h"

namespace {

/// The bytes of a file, read by the bare decoders, and the 16-bit samples that they deliver into fresh memory.
struct MemorySource {
    const std::vector<uint8_t>& Bytes;
    size_t Position = 0;
    std::vector<int16_t> Output;
};

FLAC__StreamDecoderReadStatus ReadMemory(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data) {
    auto& source = *static_cast<MemorySource*>(data);
    *bytes = std::min(*bytes, source.Bytes.size() - source.Position);
    std::memcpy(buffer, source.Bytes.data() + source.Position, *bytes);
    source.Position += *bytes;
    return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderWriteStatus Deliver(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                       const FLAC__int32* const buffer[], void* data) {
    auto& output = static_cast<MemorySource*>(data)->Output;
    const uint32_t channels = frame->header.channels;
    const size_t start = output.size();
    output.resize(start + size_t{frame->header.blocksize} * channels);
    int16_t* samples = output.data() + start;
    for (uint32_t i = 0; i < frame->header.blocksize; ++i) {
        for (uint32_t c = 0; c < channels; ++c) *samples++ = static_cast<int16_t>(buffer[c][i]);
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

/// Makes room for the whole declared length at once, as the reader does.
void Reserve(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    static_cast<MemorySource*>(data)->Output.reserve(info.total_samples * info.channels);
}

void Ignore(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

/// libFLAC alone, with the checks that the reader asks for, its samples interleaved into one fresh block made as
/// large as the stream information says.
void DecodeFlac(const std::vector<uint8_t>& bytes) {
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    FLAC__stream_decoder_set_md5_checking(decoder, true);
    MemorySource source{bytes};
    FLAC__stream_decoder_init_stream(decoder, ReadMemory, nullptr, nullptr, nullptr, nullptr, Deliver, Reserve, Ignore,
                                     &source);
    FLAC__stream_decoder_process_until_end_of_stream(decoder);
    FLAC__stream_decoder_delete(decoder);
    bench::Keep(source.Output.back());
}

/// libmpg123 alone, fed the whole file and decoding straight into one growing block.
void DecodeMpeg(const std::vector<uint8_t>& bytes) {
    mpg123_init();
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_open_feed(handle);
    mpg123_feed(handle, bytes.data(), bytes.size());
    std::vector<uint8_t> output;
    size_t used = 0;
    for (;;) {
        output.resize(used + (1 << 18));
        size_t done = 0;
        const int result = mpg123_read(handle, output.data() + used, 1 << 18, &done);
        used += done;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
    }
    bench::Keep(output[used - 1]);
    mpg123_close(handle);
    mpg123_delete(handle);
}

void Load(const std::vector<uint8_t>& bytes, void (RAudioFile::*reader)(RStream&)) {
    RAudioFile file;
    RMemoryStream stream({bytes.data(), bytes.size()});
    (file.*reader)(stream);
    bench::Keep(file.Data[0][file.Length - 1]);
}

/// Ten seconds of stereo audio, loaded whole, against the decoder that does the work delivering its 16-bit samples
/// into memory, as any loader must.
TEST(AudioFileBench, LoadingCostsLittleMoreThanDecoding) {
    const std::vector<uint8_t> flac = ReadFixture("dsp/files/long.flac");
    const std::vector<uint8_t> mpeg = ReadFixture("dsp/files/cbr.mp3");
    bench::Report("flac_load", bench::Ratio([&] { Load(flac, &RAudioFile::LoadFLAC); }, [&] { DecodeFlac(flac); }),
                  1.3);
    bench::Report("mpeg_load", bench::Ratio([&] { Load(mpeg, &RAudioFile::LoadMPEG); }, [&] { DecodeMpeg(mpeg); }),
                  1.3);
}

}  // namespace
