/*
 * Builds lines, text, hex digits, padding, copies and forward seeking on a stream's own Read and
 * Write, while the primitive operations throw NotImplemented until a derived class overrides them.
 * The base class holds no position or buffer, so bytes that one helper reads are gone for the next
 * unless the stream can seek back. Filters reach their target through a check for null.
 */
#include "core/stream.h"

#include "core/characters.h"
#include "core/exception.h"

#include <algorithm>

namespace {

constexpr int32_t kCopyBlock = 4096;
constexpr int32_t kSkipBlock = 1024;
constexpr int32_t kTextBlock = 256;
constexpr int32_t kHexBlock = 128;

// Stops at a read of 0 bytes, not at a short one. With `fromStart`, a stream that keeps the
// default Seek throws once its position is past 0.
template <int32_t BlockSize, typename Visit>
void ForEachByte(RStream& stream, bool fromStart, Visit visit) {
    if (fromStart) stream.Seek(0);
    uint8_t block[BlockSize];
    for (int32_t count = 0; (count = stream.Read(block, BlockSize)) > 0;) std::for_each_n(block, count, visit);
}

/// Where `origin` lies, seen from the current position.
int64_t DistanceTo(RStream& stream, RSeekOrigin origin) {
    // At position 100 the start is -100 away, so a Seek to 150 becomes 50 bytes forward. Current
    // needs no position and so works on streams that cannot tell theirs.
    switch (origin) {
        case RSeekOrigin::Start: return -stream.GetPosition();
        case RSeekOrigin::Current: return 0;
        case RSeekOrigin::End: {
            const int64_t position = stream.GetPosition();
            return stream.GetSize() - position;
        }
    }
    RThrow(RErrorCode::InvalidArgument, "Invalid seek origin.");
}

}  // namespace

RStream* RStream::GetSubstream() {
    RThrowNotImplemented("return substream");
}

void RStream::Write(const void*, int32_t) {
    RThrowNotImplemented("write to stream");
}

int32_t RStream::Read(void*, int32_t) {
    RThrowNotImplemented("read from stream");
}

int64_t RStream::GetPosition() {
    RThrowNotImplemented("get stream position");
}

void RStream::Flush() {
    RThrowNotImplemented("flush stream");
}

bool RStream::IsEnd() {
    RThrowNotImplemented("end of stream test");
}

void RStream::Truncate() {
    RThrowNotImplemented("truncate stream");
}

int64_t RStream::GetSize() {
    RThrowNotImplemented("stream size detection");
}

bool RStream::IsOpen() {
    return true;
}

void RStream::WritePadding(int32_t count) {
    const uint8_t zeros[kSkipBlock] = {};
    // 1500 bytes go out as 1024 and 476, after which `count` is negative.
    for (; count > 0; count -= kSkipBlock) Write(zeros, std::min(count, kSkipBlock));
}

void RStream::WriteString(const RString& text) {
    const std::string bytes = text.ToUtf8();
    Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void RStream::WriteLine(const RString& text) {
    WriteString(text);
    Write("\n", 1);
}

void RStream::Seek(int64_t offset, RSeekOrigin origin) {
    // Offsets come from files, so the sum may overflow.
    int64_t distance = 0;
    // A sum overflows only when both parts have the same sign, so the offset alone still gives the
    // direction: INT64_MIN stays backward, and a huge positive offset reads to the end.
    if (__builtin_add_overflow(offset, DistanceTo(*this, origin), &distance)) distance = offset;
    if (distance < 0) RThrowNotImplemented("backward seek in a stream");

    uint8_t block[kSkipBlock];
    for (; distance > 0; distance -= kSkipBlock) {
        const auto count = static_cast<int32_t>(std::min<int64_t>(distance, kSkipBlock));
        // Seeking past the end is no error; the position stays at the end.
        if (Read(block, count) < count) break;
    }
}

RReadLineResult RStream::ReadLine(char* buffer, int32_t size) {
    int32_t length = 0;
    const auto finish = [&](RReadLineResult result) {
        if (size > 0) buffer[length] = '\0';
        return result;
    };
    // One place is kept for the terminator, so a size of 256 takes at most 255 characters. Size 1
    // gives Partial without reading.
    while (length + 1 < size) {
        char c = 0;
        if (Read(&c, 1) < 1) return finish(length == 0 ? RReadLineResult::End : RReadLineResult::Complete);
        if (c == '\0' || c == '\n') return finish(RReadLineResult::Complete);
        if (c != '\r') buffer[length++] = c;
    }
    return finish(RReadLineResult::Partial);
}

bool RStream::ReadLine(RString& line) {
    line.Clear();
    RString text;
    auto result = RReadLineResult::Partial;
    while (result == RReadLineResult::Partial) {
        char piece[kTextBlock];
        result = ReadLine(piece, kTextBlock);
        text += piece;
    }
    line = std::move(text);
    // A last line of exactly 255 characters comes as Partial and then as End with an empty piece,
    // so the result alone would lose it.
    return !line.IsEmpty() || result != RReadLineResult::End;
}

void RStream::ReadRequiredLine(RString& line) {
    if (!ReadLine(line)) RThrow(RErrorCode::InvalidData, "Could not load a line from stream.");
}

void RStream::ReadRequired(void* data, int32_t size) {
    if (Read(data, size) != size) ThrowReadError();
}

int64_t RStream::GetBytesLeft() {
    try {
        return std::max<int64_t>(GetSize() - GetPosition(), 0);
    } catch (const RException& error) {
        // Only an unsupported operation means an unknown size; other errors must reach the caller.
        if (error.Code != RErrorCode::NotImplemented) throw;
        return INT64_MAX;
    }
}

void RStream::CopyTo(RStream& destination) {
    uint8_t block[kCopyBlock];
    // Exactly 8192 bytes take three reads, the last returning 0 and writing nothing.
    for (int32_t count = kCopyBlock; count == kCopyBlock;) {
        count = Read(block, kCopyBlock);
        if (count > 0) destination.Write(block, count);
    }
}

RString RStream::ReadHexText(bool fromStart) {
    RString text;
    ForEachByte<kHexBlock>(*this, fromStart, [&](uint8_t byte) {
        text.Append(RDigitCharacter(byte >> 4)).Append(RDigitCharacter(byte & 0xF));
    });
    return text;
}

RString RStream::ReadAllText(bool fromStart) {
    RString text;
    ForEachByte<kTextBlock>(*this, fromStart, [&](uint8_t byte) {
        // Zero is mapped first, or the filter below would drop it.
        const char16_t c = byte == 0 ? u'\n' : byte;
        if (c >= u' ' || c == u'\t' || c == u'\n') text += c;
    });
    return text;
}

void RStream::ThrowReadError() {
    RThrow(RErrorCode::InvalidData, "Could not read required data from stream.");
}

RStream& RDispatchStream::GetTarget() const {
    if (!Target) RThrow(RErrorCode::NotInitialized, "Stream has not been initialized.");
    return *Target;
}
