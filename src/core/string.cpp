/*
 * Manages the shared character buffers behind a text and the edits, excerpts and byte conversions
 * built on them. An owned block is a header with the reference count, followed by the characters,
 * and `Text` points just behind that header. Edits go through Reserve or Extend before they write,
 * which moves a shared or borrowed text to a block of its own, so other holders never see the
 * change.
 */
#include "core/string.h"

#include "core/buffer.h"
#include "core/characters.h"
#include "core/text_table.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <functional>
#include <new>

namespace {

/// Keeps the size of a block within 32 bits.
constexpr size_t kMaxCapacity = (size_t{1} << 29) - 4;

// Where plain char is signed, a direct conversion would turn the byte 0xE9 into 0xFFE9.
char16_t Widen(char byte) {
    return static_cast<unsigned char>(byte);
}

}  // namespace

RString::RString(const char* text) {
    Append(text);
}

RString::RString(const char16_t* text) {
    Append(text);
}

RString::RString(std::string_view text) {
    Append(text);
}

RString::RString(std::u16string_view text) {
    Append(text);
}

RString::RString(char16_t character) {
    Append(character);
}

void RString::Release() {
    // The only holder needs no atomic step: nobody else can be taking a reference.
    if (IsUnique() || GetHeader().References.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::free(&GetHeader());
    }
}

void RString::Reserve(int32_t size) {
    size = std::max(size, 1);
    if (IsUnique() && size <= GetCapacity()) return;
    // At the limit the 8-byte header and the characters fill exactly 2^30 bytes. One character
    // more would round up to 2^31, which `BlockSize` cannot hold.
    if (static_cast<size_t>(size) > kMaxCapacity) throw std::bad_alloc();

    // Size 11 needs 8 + 22 = 30 bytes and gets 32, room for 12. Powers of two keep repeated
    // appending from reallocating each time.
    const size_t blockSize = std::bit_ceil(sizeof(Header) + size * sizeof(char16_t));
    if (IsUnique()) {
        // Growing in place often needs no copy at all.
        void* block = std::realloc(&GetHeader(), blockSize);
        // A failed realloc leaves the old block alone, so the text is still valid after the throw.
        if (!block) throw std::bad_alloc();
        auto* header = static_cast<Header*>(block);
        header->BlockSize = static_cast<int32_t>(blockSize);
        Text = reinterpret_cast<char16_t*>(header + 1);
        return;
    }

    void* block = std::malloc(blockSize);
    if (!block) throw std::bad_alloc();
    auto* header = new (block) Header{static_cast<int32_t>(blockSize), 1};
    auto* characters = reinterpret_cast<char16_t*>(header + 1);
    // A shared text of 10 characters reserved to size 5 keeps 4 and the terminator.
    const int32_t kept = std::min(Length, size - 1);
    *std::copy_n(Text, kept, characters) = 0;

    // The old block goes only after its characters have been copied.
    if (!Borrowed) Release();
    Text = characters;
    Length = kept;
    Borrowed = false;
}

void RString::Grow(size_t count) {
    if (count > kMaxCapacity) throw std::bad_alloc();
    Reserve(Length + static_cast<int32_t>(count) + 1);
}

RString& RString::AppendGrowing(std::u16string_view text) {
    if (text.empty()) return *this;
    const std::less_equal<const char16_t*> atOrBefore;
    if (!Borrowed && atOrBefore(Text, text.data()) && atOrBefore(text.data(), Text + Length)) {
        // `text` lies in the buffer that growing is about to give up.
        const RString previous = *this;
        // `previous` is a second reference, so Reserve copies to a new block instead of calling
        // realloc, and `text` stays readable until the copy is done.
        text.copy(Extend(text.size()), text.size());
    } else {
        text.copy(Extend(text.size()), text.size());
    }
    return *this;
}

RString& RString::Append(std::string_view text) {
    if (!text.empty()) std::transform(text.begin(), text.end(), Extend(text.size()), Widen);
    return *this;
}

void RString::Insert(int32_t position, const RString& text) {
    if (text.IsEmpty()) return;
    // The temporary holds the old characters while this string moves to a new block.
    if (&text == this) return Insert(position, RString(text));
    position = std::clamp(position, 0, Length);
    char16_t* oldEnd = Extend(text.Length);
    // Computed after Extend, which may have moved the buffer.
    char16_t* gap = GetWritable() + position;
    // The ranges may overlap, so the tail moves from its end: "XY" put at 1 into "abc" first
    // shifts "bc" to 3, then fills the gap to give "aXYbc".
    std::copy_backward(gap, oldEnd, oldEnd + text.Length);
    std::copy_n(text.Text, text.Length, gap);
}

void RString::Delete(int32_t position, int32_t count) {
    if (position < 0) return;
    count = std::min(count, Length - position);
    if (count < 1) return;
    // Drops no characters, but detaches a shared or borrowed text before the write.
    Reserve(Length + 1);
    // The extra character is the terminator, which moves along with the tail.
    std::copy(Text + position + count, Text + Length + 1, GetWritable() + position);
    Length -= count;
}

RString RString::Mid(int32_t start, int32_t count) const {
    if (start < 0) return {};
    count = std::min(count, Length - start);
    if (count < 1) return {};
    // Only a start of 0 can reach the full length, so the whole text is shared, not copied.
    return count == Length ? *this : RString(View().substr(start, count));
}

RString RString::Right(int32_t count) const {
    return Mid(Length - std::clamp(count, 0, Length));
}

RString RString::ToUpper() const {
    RString result;
    std::transform(begin(), end(), result.Extend(Length), RToUpper);
    return result;
}

RString RString::ToLower() const {
    RString result;
    std::transform(begin(), end(), result.Extend(Length), RToLower);
    return result;
}

RString RString::Trimmed() const {
    RString result = *this;
    result.Trim();
    return result;
}

void RString::Trim() {
    int32_t length = Length;
    while (length > 0 && RIsBlank(Text[length - 1])) --length;
    // Does nothing when no blank was found, so an already trimmed text keeps sharing its buffer.
    Delete(length);
    TrimLeft();
}

void RString::TrimLeft() {
    Delete(0, static_cast<int32_t>(std::find_if_not(begin(), end(), RIsBlank) - begin()));
}

// Part of the documented interface of `RString`; the product does not call it.
RString RString::ReplaceCharacters(const RTextTable256& table, const RString& text) {
    RString result;
    int32_t copied = 0;
    for (int32_t i = 0; i < text.Length; ++i) {
        if (const RString* replacement = table.Find(text.Text[i])) {
            result.Append(text.View().substr(copied, i - copied)).Append(*replacement);
            copied = i + 1;
        }
    }
    // A replacement at index 0 already sets `copied` to 1, so 0 means that nothing was replaced.
    if (copied == 0) return text;
    result.Append(text.View().substr(copied));
    return result;
}

bool RString::operator==(const char* text) const {
    const std::string_view other = text ? text : "";
    return std::equal(begin(), end(), other.begin(), other.end(), [](char16_t a, char b) { return a == Widen(b); });
}

std::string RString::ToAscii() const {
    std::string bytes(Length, '\0');
    std::transform(begin(), end(), bytes.begin(), [](char16_t c) { return static_cast<char>(RFoldAccent(c)); });
    return bytes;
}

RShared<RBuffer> RString::ToAsciiBuffer(bool terminate) const {
    return RShared<RBuffer>::Create(ToAscii().c_str(), Length + (terminate ? 1 : 0));
}

RShared<RBuffer> RString::GetWideBuffer(bool terminate) const {
    // Counts bytes, two per character: "abc" gives 6, or 8 with the terminator that always follows
    // the text.
    return RShared<RBuffer>::Create(RBuffer::Borrow(Text, 2 * (Length + (terminate ? 1 : 0))));
}
