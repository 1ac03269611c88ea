#pragma once

#include "core/buffer.h"
#include "core/encoding.h"

#include <string_view>

/// Reads lines of text from a stream. It reads ahead, so the stream's position is of no use meanwhile.
class RBufferedReader {
public:
    static constexpr int32_t kDefaultCapacity = 1024;

    RBufferedReader(RStream& source, const REncoding::Codec& codec, int32_t capacity = kDefaultCapacity);
    RBufferedReader(const RBufferedReader&) = delete;
    RBufferedReader& operator=(const RBufferedReader&) = delete;

    /// See `REncoding::Codec::ReadLine`.
    bool ReadLine(RString& line) { return Codec->ReadLine(*this, line); }

    const REncoding::Codec& GetCodec() const { return *Codec; }
    /// Applies from the next line on.
    void SetCodec(const REncoding::Codec& codec) { Codec = &codec; }
    /// Lets go of the stream: the input ends with the bytes already buffered.
    void Detach() { Source = nullptr; }

    /// The bytes read ahead, after reading more if there were none. Empty only at the end of the input.
    std::string_view Peek();
    /// Consumes bytes that `Peek` returned.
    void Skip(int32_t count) { Position += count; }

private:
    RStream* Source;
    const REncoding::Codec* Codec;
    RBuffer Buffer;
    int32_t Count = 0;
    int32_t Position = 0;
};

/// Writes text to a stream. End with `Flush` or `FlushAndDetach`: the destructor also writes what is left, but cannot
/// report a failure.
class RBufferedWriter {
public:
    static constexpr int32_t kDefaultCapacity = 1024;

    RBufferedWriter(RStream& target, const REncoding::Codec& codec, int32_t capacity = kDefaultCapacity);
    RBufferedWriter(const RBufferedWriter&) = delete;
    RBufferedWriter& operator=(const RBufferedWriter&) = delete;
    ~RBufferedWriter();

    void Write(const RString& text) { Codec->Write(*this, text); }
    void WriteLine(const RString& text) { Codec->WriteLine(*this, text); }
    /// Bypasses the codec.
    void WriteBytes(std::string_view bytes);

    const REncoding::Codec& GetCodec() const { return *Codec; }

    /// Hands the waiting bytes to the stream, without flushing the stream itself.
    void Flush();
    void FlushAndDetach();

private:
    RStream* Target;
    const REncoding::Codec* Codec;
    RBuffer Buffer;
    int32_t Count = 0;
};
