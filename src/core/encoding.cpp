/*
 * Converts between bytes and UTF-16 text through three constant codecs. Incoming bytes go to a
 * decoder that each call creates afresh and hands to the shared loops, so a character may straddle
 * two blocks of one `ReadLine`, while one cut off at the end of the input is dropped. Outgoing
 * text goes through `ToBytes`, from which the base class builds `Encode`, `Write` and `WriteLine`;
 * ASCII alone replaces `Encode`.
 */
#include "core/encoding.h"

#include "core/decoding.h"
#include "core/exception.h"
#include "core/stream.h"

#include <bit>

namespace REncoding {
namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kSurrogateMask = 0x3FF;

class ASCIICodec final : public Codec {
public:
    RString GetName() const override { return "ascii"_s; }
    RString Decode(std::string_view bytes) const override { return DecodeWith(Decoder(), bytes); }
    RShared<RBuffer> Encode(const RString& text, bool terminate) const override {
        return text.ToAsciiBuffer(terminate);
    }
    bool ReadLine(RBufferedReader& reader, RString& line) const override {
        return ReadLineWith(Decoder(), reader, line);
    }

private:
    struct Decoder {
        template <typename Emit>
        void Put(uint8_t byte, Emit emit) {
            emit(byte);
        }
    };

    // Narrowing keeps the low byte, so U+0141 is written as 0x41.
    std::string ToBytes(std::u16string_view text) const override { return {text.begin(), text.end()}; }
};

// `Value` gathers the bits of a sequence and `Missing` counts the bytes still due. E2 82 AC starts
// with 2 and two missing, goes on to 0x82 and ends as 0x20AC.
class Utf8Decoder {
public:
    // In the middle of a sequence even an ASCII byte must go through `Put`, which then reports the
    // break.
    bool PassesAscii() const { return Missing == 0; }

    template <typename Emit>
    void Put(uint8_t byte, Emit emit) {
        if (Missing > 0) {
            if ((byte & 0xC0) == 0x80) return Continue(byte, emit);
            // The byte that breaks a sequence still counts for itself: E2 41 gives the replacement
            // and then "A".
            Missing = 0;
            emit(kBrokenSequence);
        }
        if (byte < 0x80) return emit(byte);
        // The leading ones count the bytes of the sequence. A byte that can start none is skipped.
        if (const int length = std::countl_one(byte); length >= 2 && length <= 4) {
            Missing = length - 1;
            Value = byte & (0x7F >> length);
        }
    }

private:
    // Must not be 0, which `ReadLineWith` would take for the end of the line.
    static constexpr char16_t kBrokenSequence = 1;

    template <typename Emit>
    void Continue(uint8_t byte, Emit emit) {
        Value = Value << 6 | (byte & 0x3F);
        // The mark is dropped wherever it occurs, so UTF-8 input needs no `ReadSignature`.
        if (--Missing > 0 || Value == kByteOrderMark) return;
        if (Value < kFirstSupplementary) return emit(static_cast<char16_t>(Value));
        // U+1F600 becomes 0xD83D, from 0xF600 >> 10, and 0xDE00, from the low ten bits, which
        // subtracting 0x10000 would not change.
        emit(static_cast<char16_t>(kHighSurrogates + ((Value - kFirstSupplementary) >> 10)));
        emit(static_cast<char16_t>(kLowSurrogates + (Value & kSurrogateMask)));
    }

    char32_t Value = 0;
    int32_t Missing = 0;
};

void AppendUtf8(std::string& bytes, char32_t code) {
    if (code < 0x80) return bytes.push_back(static_cast<char>(code));
    const int32_t following = code < 0x800 ? 1 : code < kFirstSupplementary ? 2 : 3;
    // The cast keeps the low byte of the shifted marker: for 0x20AC two bytes follow, the marker
    // is 0xE0 and the first byte 0xE2.
    bytes.push_back(static_cast<char>(0xFF80 >> following | code >> 6 * following));
    for (int32_t i = following - 1; i >= 0; --i) bytes.push_back(static_cast<char>(0x80 | (code >> 6 * i & 0x3F)));
}

/// Drops surrogates that lack their partner.
std::string ToUtf8Bytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    const auto isIn = [](char32_t block, char16_t unit) { return (unit & ~kSurrogateMask) == block; };
    char16_t previous = 0;
    for (char16_t unit : text) {
        if (isIn(kLowSurrogates, unit)) {
            // A high surrogate writes nothing until its partner comes: 0xD83D and 0xDE00 give the
            // offset 0xF600 and the code 0x1F600.
            const char32_t offset = (previous & kSurrogateMask) << 10 | (unit & kSurrogateMask);
            if (isIn(kHighSurrogates, previous)) AppendUtf8(bytes, kFirstSupplementary + offset);
        } else if (!isIn(kHighSurrogates, unit)) {
            AppendUtf8(bytes, unit);
        }
        // Remembering low surrogates too keeps a second one from pairing with the same high one.
        previous = unit;
    }
    return bytes;
}

class UTF8Codec final : public Codec {
public:
    RString GetName() const override { return "utf8"_s; }
    RString Decode(std::string_view bytes) const override { return DecodeWith(Utf8Decoder(), bytes); }
    bool ReadLine(RBufferedReader& reader, RString& line) const override {
        return ReadLineWith(Utf8Decoder(), reader, line);
    }

private:
    std::string ToBytes(std::u16string_view text) const override { return ToUtf8Bytes(text); }
};

class UTF16Codec final : public Codec {
public:
    RString GetName() const override { return "utf16"_s; }
    RString Decode(std::string_view bytes) const override { return DecodeWith(Decoder(), bytes); }
    bool ReadLine(RBufferedReader& reader, RString& line) const override {
        return ReadLineWith(Decoder(), reader, line);
    }

    void ReadSignature(RStream& stream) const override {
        uint8_t signature[2];
        for (uint8_t& byte : signature) stream.ReadRequired(&byte, 1);
        if (signature[0] != kSignature[0] || signature[1] != kSignature[1]) RThrow("Invalid UTF-16 header.");
    }

    void WriteSignature(RStream& stream) const override { stream.Write(kSignature, sizeof(kSignature)); }

private:
    static constexpr uint8_t kSignature[] = {0xFF, 0xFE};

    struct Decoder {
        template <typename Emit>
        void Put(uint8_t byte, Emit emit) {
            // The low byte comes first: 3D D8 gives 0xD83D.
            if (HasLowByte) emit(static_cast<char16_t>(byte << 8 | LowByte));
            LowByte = byte;
            HasLowByte = !HasLowByte;
        }

        uint8_t LowByte = 0;
        bool HasLowByte = false;
    };

    std::string ToBytes(std::u16string_view text) const override {
        // The units are copied as they lie in memory, which is little-endian only on such a host.
        static_assert(std::endian::native == std::endian::little);
        return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
    }
};

constexpr ASCIICodec kAscii;
constexpr UTF8Codec kUtf8;
constexpr UTF16Codec kUtf16;

}  // namespace

RShared<RBuffer> Codec::Encode(const RString& text, bool terminate) const {
    // The extra unit is the zero that has to follow the text at `GetData`. It is encoded like any
    // other, to one byte in UTF-8 and two in UTF-16.
    const size_t length = text.View().size() + (terminate ? 1 : 0);
    return RShared<RBuffer>::Create(ToBytes({text.GetData(), length}));
}

void Codec::ReadSignature(RStream&) const {}

void Codec::WriteSignature(RStream&) const {}

void Codec::Write(RBufferedWriter& writer, const RString& text) const {
    writer.WriteBytes(ToBytes(text));
}

void Codec::WriteLine(RBufferedWriter& writer, const RString& text) const {
    Write(writer, text);
    Write(writer, "\n"_s);
}

const Codec& GetAsciiCodec() {
    return kAscii;
}

const Codec& GetUtf8Codec() {
    return kUtf8;
}

const Codec& GetUtf16Codec() {
    return kUtf16;
}

// Part of the documented interface of `REncoding`; the product does not call it.
RShared<RBuffer> EncodeUtf8(const RString& text, bool terminate) {
    return kUtf8.Encode(text, terminate);
}

}  // namespace REncoding

RString RString::FromUtf8(std::string_view bytes) {
    return REncoding::kUtf8.Decode(bytes);
}

std::string RString::ToUtf8() const {
    return REncoding::ToUtf8Bytes(View());
}

// Part of the documented interface of `RString`; the product does not call it.
RString RString::FromWideBuffer(const RBuffer& buffer) {
    // The decoder does not look for a byte-order mark, so one in the buffer stays in the text as
    // U+FEFF.
    return REncoding::kUtf16.Decode(buffer.View());
}
