#pragma once

#include "core/buffer.h"
#include "core/string.h"

#include <string_view>

class RBufferedReader;
class RBufferedWriter;
class RStream;

namespace REncoding {

/// Turns bytes into text and back. Codecs are constants that any thread may use. Bad input never fails: it is replaced
/// or dropped.
class Codec {
public:
    virtual RString GetName() const = 0;

    /// Stops at the first zero character.
    virtual RString Decode(std::string_view bytes) const = 0;
    RString Decode(const RShared<RBuffer>& bytes) const { return bytes ? Decode(bytes->View()) : RString(); }
    /// `terminate` adds a zero character.
    virtual RShared<RBuffer> Encode(const RString& text, bool terminate = false) const;

    /// Both deal with the byte-order mark, which only UTF-16 has. Call them once, at the start of the stream.
    virtual void ReadSignature(RStream& stream) const;
    virtual void WriteSignature(RStream& stream) const;

    /// Reads up to a line feed or a zero character, and drops carriage returns. False when the input is used up and
    /// the line is empty. Errors of the source pass through.
    virtual bool ReadLine(RBufferedReader& reader, RString& line) const = 0;
    void Write(RBufferedWriter& writer, const RString& text) const;
    /// Ends the line with a bare line feed.
    void WriteLine(RBufferedWriter& writer, const RString& text) const;

protected:
    ~Codec() = default;

    virtual std::string ToBytes(std::u16string_view text) const = 0;
};

/// Reads Latin-1 and writes the low byte of each character. `Encode`, unlike `Write`, takes accents off first.
const Codec& GetAsciiCodec();
const Codec& GetUtf8Codec();
/// Little-endian.
const Codec& GetUtf16Codec();

/// The codec for a name from an XML declaration or an HTTP reply; ASCII for the empty name. Throws for an unknown one.
const Codec& GetCodec(const RString& name);

RShared<RBuffer> EncodeUtf8(const RString& text, bool terminate = false);

}  // namespace REncoding
