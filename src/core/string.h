#pragma once

#include <atomic>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class RBuffer;
class RScanResult;
class RStringList;
class RTextTable256;
template <typename T>
class RShared;

/// The text value of the whole system: zero-terminated UTF-16.
///
/// Copies share their characters until one of them changes, and may be made and destroyed on different threads.
/// 8-bit text is widened byte for byte (Latin-1); use `FromUtf8` for anything else. The constructors copy, while
/// `"text"_s` borrows a constant and never allocates.
///
/// `==` and `<` are exact. Names, keys and tags are compared with `EqualsNoCase` and `CompareNoCase`.
class RString {
public:
    /// As a count or a start: no limit.
    static constexpr int32_t kAll = INT32_MAX;

    constexpr RString() = default;
    /// A null pointer gives the empty text.
    RString(const char* text);
    RString(const char16_t* text);
    explicit RString(std::string_view text);
    explicit RString(std::u16string_view text);
    /// The character 0 gives the empty text.
    explicit RString(char16_t character);

    constexpr RString(const RString& other) : Text(other.Text), Length(other.Length), Borrowed(other.Borrowed) {
        if (!Borrowed) GetHeader().References.fetch_add(1, std::memory_order_relaxed);
    }
    constexpr RString(RString&& other) noexcept { Swap(other); }
    constexpr RString& operator=(RString other) noexcept {
        Swap(other);
        return *this;
    }
    constexpr ~RString() {
        if (!Borrowed) Release();
    }

    /// Refers to `text` without copying it. It must be followed by a 0 and live as long as the library.
    static constexpr RString Borrow(std::u16string_view text) {
        RString result;
        result.Text = text.data();
        result.Length = static_cast<int32_t>(text.size());
        return result;
    }

    // Reading

    constexpr int32_t GetLength() const { return Length; }
    constexpr bool IsEmpty() const { return Length == 0; }
    /// Never null, and always terminated.
    constexpr const char16_t* GetData() const { return Text; }
    constexpr std::u16string_view View() const { return {Text, static_cast<size_t>(Length)}; }
    constexpr operator std::u16string_view() const { return View(); }
    /// 0 outside the text.
    constexpr char16_t operator[](int32_t index) const { return index >= 0 && index < Length ? Text[index] : u'\0'; }
    constexpr const char16_t* begin() const { return Text; }
    constexpr const char16_t* end() const { return Text + Length; }

    /// At most `count` characters from `start`; empty when `start` lies outside the text.
    [[nodiscard]] RString Mid(int32_t start, int32_t count = kAll) const;
    [[nodiscard]] RString Left(int32_t count) const { return Mid(0, count); }
    [[nodiscard]] RString Right(int32_t count) const;
    /// Both change only the letters A to Z.
    [[nodiscard]] RString ToUpper() const;
    [[nodiscard]] RString ToLower() const;
    [[nodiscard]] RString Trimmed() const;
    /// `text` with each character that has an entry in `table` replaced by that entry.
    [[nodiscard]] static RString ReplaceCharacters(const RTextTable256& table, const RString& text);

    // Editing

    void Clear() { *this = RString(); }
    /// Makes the buffer unshared, with room for `size` characters including the terminator. A shared or borrowed text
    /// that does not fit is cut; a buffer of its own never shrinks.
    void Reserve(int32_t size);
    /// Characters, including the terminator, that the buffer has room for; 0 for a borrowed text.
    int32_t GetCapacity() const { return Borrowed ? 0 : GetHeader().GetCapacity(); }

    RString& Append(const RString& text) { return Append(text.View()); }
    RString& Append(const char16_t* text) { return text ? Append(std::u16string_view(text)) : *this; }
    RString& Append(const char* text) { return text ? Append(std::string_view(text)) : *this; }
    RString& Append(std::u16string_view text) {
        if (!HasRoomFor(text.size())) return AppendGrowing(text);
        text.copy(ExtendInPlace(text.size()), text.size());
        return *this;
    }
    RString& Append(std::string_view text);
    /// The character 0 is not appended.
    RString& Append(char16_t character) {
        if (character != 0) *Extend(1) = character;
        return *this;
    }
    RString& AppendLineFeed() { return Append(u'\n'); }
    template <typename T>
    auto operator+=(const T& text) -> decltype(Append(text)) {
        return Append(text);
    }

    /// `position` is clamped to the text.
    void Insert(int32_t position, const RString& text);
    /// Removes at most `count` characters; nothing when `position` lies outside the text.
    void Delete(int32_t position, int32_t count = kAll);
    /// These three return the number of occurrences. A replacement is not searched again.
    int32_t ReplaceChar(char16_t character, const RString& replacement);
    int32_t RemoveChar(char16_t character) { return ReplaceChar(character, {}); }
    /// Finds `text` as `FindNoCase` does.
    int32_t ReplaceAll(const RString& text, const RString& replacement);
    /// Both remove blanks and control characters.
    void Trim();
    void TrimLeft();

    // Comparing and searching. Comparisons give a negative number, 0 or a positive one; searches an index or -1.

    /// Ignores accents and the case of A to Z: the order of every sorted list and map.
    static int32_t CompareNoCase(const RString& a, const RString& b, int32_t count = kAll);
    static int32_t CompareNoCaseAt(const RString& a, int32_t positionA, const RString& b, int32_t positionB,
                                   int32_t count = kAll);
    /// Ignores accents but respects case.
    static int32_t CompareNoAccents(const RString& a, const RString& b, int32_t count = kAll);
    bool EqualsNoCase(const RString& other) const { return Length == other.Length && CompareNoCase(*this, other) == 0; }
    bool EqualsNoCase(const char* other) const;
    bool StartsWith(const RString& text) const { return View().starts_with(text.View()); }
    bool EndsWith(const RString& text) const { return View().ends_with(text.View()); }
    bool StartsWithNoCase(const RString& text) const { return CompareNoCase(*this, text, text.Length) == 0; }
    bool EndsWithNoCase(const RString& text) const;
    /// Ignores the case of A to Z, but not accents. Of a long text it reads only the characters 0 and 4.
    uint32_t HashNoCase() const;

    int32_t Find(char16_t character, int32_t start = 0) const;
    /// An empty text is never found.
    int32_t Find(const RString& text, int32_t start = 0) const;
    /// Ignores the case of A to Z, but not accents.
    int32_t FindNoCase(const RString& text, int32_t start = 0) const;
    /// The last occurrence at or before `start`.
    int32_t ReverseFind(char16_t character, int32_t start = kAll) const;
    bool Contains(char16_t character) const { return Find(character) >= 0; }
    bool Contains(const RString& text) const { return Find(text) >= 0; }

    /// Appends the pieces to `list`. Leading separators are skipped, inner empty pieces kept, a trailing one dropped.
    void Split(char16_t separator, RStringList& list) const;
    [[nodiscard]] RStringList Split(char16_t separator) const;
    /// Finds the separator as `FindNoCase` does. Here a leading separator gives an empty piece.
    void Split(const RString& separator, RStringList& list) const;
    [[nodiscard]] RStringList Split(const RString& separator) const;

    /// How alike two names are, word by word: `INT32_MAX` when one holds all words of the other, 0 when they share
    /// none.
    static int32_t WordSimilarity(const RString& a, const RString& b);

    // Numbers. None of these depends on the C locale.

    /// Upper-case digits in a base from 2 to 16. A minus sign stands before the padding and does not count in `width`.
    template <std::integral T>
    static RString Number(T value, int32_t base = 10, int32_t width = 0, char16_t pad = u' ') {
        using Wide = std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>;
        const auto bits = static_cast<uint64_t>(Wide{value});
        const bool negative = std::is_signed_v<T> && static_cast<int64_t>(value) < 0;
        return FormatInteger(negative ? 0 - bits : bits, negative, base, width, pad);
    }
    /// `precision` decimals when it is below 10; from 10 up, that many significant digits in printf's g form.
    static RString Number(double value, int32_t precision = 4);
    /// A duration in words, translated: "{0} min, {1} sec" below an hour, "{0} hours, {1} min" below a day, and
    /// "{0} days, {1} hours" from a day on.
    static RString FromDuration(int64_t seconds);
    /// The C library's formatted output, cut at 8,191 characters. Its decimal point follows the host's locale, so
    /// write fractions with `Number` or `RFormat`.
    static RString Printf(const char* pattern, ...);

    /// Reads an optional "-" and digits from the very start; 0 when there are none.
    int64_t ToInteger(int32_t base = 10, int32_t* consumed = nullptr) const;
    /// Reads blanks, a sign, digits, a point and an exponent, as far as they fit; 0 when there is no number.
    double ToDouble(int32_t* consumed = nullptr) const;
    /// The value of a hexadecimal digit. Throws for any other character.
    static int32_t ToNumber(char16_t digit);
    /// Reads `text` back against a pattern of `RFormatter`. See "core/scan_result.h".
    static RScanResult Scan(const RString& pattern, const RString& text);

    // Bytes

    static RString FromUtf8(std::string_view bytes);
    std::string ToUtf8() const;
    /// The low byte of each character, after accented letters have become their base letters.
    std::string ToAscii() const;
    RShared<RBuffer> ToAsciiBuffer(bool terminate = false) const;
    /// Borrows the characters: valid only until this string changes or goes.
    RShared<RBuffer> GetWideBuffer(bool terminate = false) const;
    /// The 16-bit characters of `buffer`, up to the first 0.
    static RString FromWideBuffer(const RBuffer& buffer);

    friend bool operator==(const RString& a, const RString& b) { return a.View() == b.View(); }
    friend std::strong_ordering operator<=>(const RString& a, const RString& b) { return a.View() <=> b.View(); }
    bool operator==(const char* text) const;
    bool operator==(const char16_t* text) const { return text ? View() == text : IsEmpty(); }

private:
    /// Stands in front of the characters of a buffer.
    struct Header {
        int32_t BlockSize;
        std::atomic<int32_t> References;

        int32_t GetCapacity() const { return static_cast<int32_t>((BlockSize - sizeof(Header)) / sizeof(char16_t)); }
    };

    static RString FormatInteger(uint64_t magnitude, bool negative, int32_t base, int32_t width, char16_t pad);

    Header& GetHeader() const { return reinterpret_cast<Header*>(const_cast<char16_t*>(Text))[-1]; }
    bool IsUnique() const { return !Borrowed && GetHeader().References.load(std::memory_order_acquire) == 1; }
    void Release();
    /// Lengthens the text by `count` characters and returns them for the caller to fill.
    char16_t* Extend(size_t count) {
        if (!HasRoomFor(count)) Grow(count);
        return ExtendInPlace(count);
    }
    char16_t* ExtendInPlace(size_t count) {
        char16_t* added = GetWritable() + Length;
        Length += static_cast<int32_t>(count);
        added[count] = 0;
        return added;
    }
    bool HasRoomFor(size_t count) const {
        return IsUnique() && Length + count < static_cast<size_t>(GetHeader().GetCapacity());
    }
    void Grow(size_t count);
    RString& AppendGrowing(std::u16string_view text);
    /// Only while the buffer is unique.
    char16_t* GetWritable() { return const_cast<char16_t*>(Text); }
    constexpr void Swap(RString& other) {
        std::swap(Text, other.Text);
        std::swap(Length, other.Length);
        std::swap(Borrowed, other.Borrowed);
    }

    const char16_t* Text = u"";
    int32_t Length = 0;
    bool Borrowed = true;
};

inline RString operator+(RString a, const RString& b) {
    a.Append(b);
    return a;
}

inline RString operator+(RString a, const char* b) {
    a.Append(b);
    return a;
}

inline RString operator+(RString a, char16_t b) {
    a.Append(b);
    return a;
}

/// Orders texts by `RString::CompareNoCase`, for the standard containers and algorithms.
struct RLessNoCase {
    bool operator()(const RString& a, const RString& b) const { return RString::CompareNoCase(a, b) < 0; }
};

/// A string literal, widened by the compiler.
template <size_t Size>
struct RLiteral {
    template <typename Char>
    constexpr RLiteral(const Char (&text)[Size]) {
        for (size_t i = 0; i < Size; ++i) Text[i] = static_cast<std::make_unsigned_t<Char>>(text[i]);
    }

    char16_t Text[Size] = {};
};

/// `"text"_s` and `u"text"_s`: a constant that is never copied. Safe on the audio thread and in `constexpr` tables.
template <RLiteral Literal>
constexpr RString operator""_s() {
    return RString::Borrow({Literal.Text, std::size(Literal.Text) - 1});
}

template <>
struct std::hash<RString> {
    size_t operator()(const RString& text) const { return std::hash<std::u16string_view>()(text.View()); }
};
