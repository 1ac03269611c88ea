#include "core/decoding.h"
#include "core/encoding.h"
#include "core/exception.h"
#include "core/list.h"
#include "core/string_map.h"

namespace REncoding {
namespace {

/// The bytes below this stand for the ASCII characters in every code page.
constexpr int32_t kUpperHalf = 0x80;

struct CodePage {
    const char16_t* Name;
    /// Null behind the last one.
    const char16_t* Aliases[6];
    /// U+FFFD where a byte is unassigned.
    char16_t UpperHalf[kUpperHalf];

    template <typename Emit>
    void Put(uint8_t byte, Emit emit) const {
        emit(byte < kUpperHalf ? byte : UpperHalf[byte - kUpperHalf]);
    }
};

constexpr CodePage kCodePages[] = {
#include "core/code_pages.inc"
};

class TableCodec final : public Codec {
public:
    explicit TableCodec(const CodePage& page) : Page(page) {
        for (int32_t i = 0; i < kUpperHalf; ++i) Reverse[i] = {page.UpperHalf[i], static_cast<char>(kUpperHalf + i)};
        std::sort(Reverse.begin(), Reverse.end());
    }

    RString GetName() const override { return RString::Borrow(Page.Name); }
    RString Decode(std::string_view bytes) const override { return DecodeWith<const CodePage&>(Page, bytes); }
    bool ReadLine(RBufferedReader& reader, RString& line) const override {
        return ReadLineWith<const CodePage&>(Page, reader, line);
    }

private:
    /// Drops the characters that the code page lacks.
    std::string ToBytes(std::u16string_view text) const override {
        std::string bytes;
        bytes.reserve(text.size());
        for (char16_t c : text) {
            if (c < kUpperHalf) {
                bytes += static_cast<char>(c);
            } else if (const int32_t index = FindReverse(c); index >= 0) {
                bytes += Reverse[index].second;
            }
        }
        return bytes;
    }

    int32_t FindReverse(char16_t c) const {
        return RHalvingSearch(0, kUpperHalf - 1, [&](int32_t index) { return Reverse[index].first - c; });
    }

    const CodePage& Page;
    /// The upper half as {character, byte}, sorted.
    std::array<std::pair<char16_t, char>, kUpperHalf> Reverse;
};

class Registry {
public:
    Registry() {
        for (const CodePage& page : kCodePages) {
            const Codec* codec = Codecs.Emplace(page);
            ByName.Insert(codec->GetName(), codec);
            for (const char16_t* alias : page.Aliases) {
                if (alias) ByName.Insert(RString::Borrow(alias), codec);
            }
        }
    }

    const Codec& Get(const RString& name) const {
        const auto* codec = ByName.Find(name);
        if (!codec) RThrow("No codec found for encoding {0}.", name);
        return **codec;
    }

private:
    RList<TableCodec> Codecs;
    RStringHashMap<const Codec*> ByName;
};

}  // namespace

const Codec& GetCodec(const RString& name) {
    if (name.IsEmpty()) return GetAsciiCodec();
    if (name.EqualsNoCase("utf8") || name.EqualsNoCase("utf-8")) return GetUtf8Codec();
    if (name.EqualsNoCase("utf16") || name.EqualsNoCase("utf-16")) return GetUtf16Codec();
    static const Registry registry;
    return registry.Get(name);
}

}  // namespace REncoding
