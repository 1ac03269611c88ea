/*
 * Presents part of a source stream as a stream of its own: either a byte range, or the joined
 * payloads of one stream inside an MPEG program stream. Both views read through the source's own
 * position, so the source must outlive them and stay unmoved by others between reads. The splitter
 * parses units only when its current payload is used up, and once Ended is set it reads no more.
 */
#include "dsp/files/range_stream.h"

#include <algorithm>
#include <cstring>

#include "core/exception.h"

// The range begins where the source stands now; a negative length gives an empty range.
RRangeStream::RRangeStream(RStream& source, int64_t length)
    : Source(source), Start(source.GetPosition()), Length(std::max<int64_t>(length, 0)) {}

// At position 90 of a range of 100, a request for 20 bytes is cut to 10.
int32_t RRangeStream::Read(void* data, int32_t size) {
    const auto count = static_cast<int32_t>(std::clamp<int64_t>(Length - Position, 0, size));
    const int32_t got = count > 0 ? Source.Read(data, count) : 0;
    Position += got;
    return got;
}

// Targets outside the range stop at its ends: in a range of 100, 50 past the end lands on 100.
// Position changes last, so it keeps its value if the source's seek throws.
void RRangeStream::Seek(int64_t offset, RSeekOrigin origin) {
    int64_t target = offset;
    if (origin == RSeekOrigin::Current) target += Position;
    if (origin == RSeekOrigin::End) target += Length;
    target = std::clamp<int64_t>(target, 0, Length);
    Source.Seek(Start + target, RSeekOrigin::Start);
    Position = target;
}

namespace {

constexpr uint8_t kPackStart = 0xBA;
constexpr uint8_t kSystemHeader = 0xBB;
constexpr uint8_t kProgramEnd = 0xB9;
/// Codes below this one are no packets of a program stream.
constexpr uint8_t kFirstStreamCode = 0xBC;
constexpr int32_t kSkipBlock = 4096;

}  // namespace

RProgramStreamSplitter::RProgramStreamSplitter(RStream& source, uint8_t streamId)
    : Source(source), StreamId(streamId) {}

// Steps back over the start code on success, because NextPayload has to find that prefix itself.
bool RProgramStreamSplitter::Open() {
    uint8_t code[4];
    if (Source.Read(code, 4) < 4) return false;
    const uint8_t expected[4] = {0, 0, 1, kPackStart};
    if (std::memcmp(code, expected, 4) != 0) return false;
    Source.Seek(-4, RSeekOrigin::Current);
    return true;
}

// Joins payloads: with 100 bytes left and 50 in the next packet, a request for 120 takes 100 and
// then 20.
int32_t RProgramStreamSplitter::Read(void* data, int32_t size) {
    auto* out = static_cast<uint8_t*>(data);
    int32_t done = 0;
    while (done < size) {
        if (PayloadPosition >= Payload.size() && !NextPayload()) break;
        const auto count = static_cast<int32_t>(std::min<size_t>(size - done, Payload.size() - PayloadPosition));
        std::memcpy(out + done, Payload.data() + PayloadPosition, count);
        PayloadPosition += count;
        done += count;
    }
    return done;
}

// May load the next payload to find the answer; nothing is lost, since the next Read starts with
// it.
bool RProgramStreamSplitter::IsEnd() {
    return PayloadPosition >= Payload.size() && !NextPayload();
}

bool RProgramStreamSplitter::ReadByte(uint8_t& byte) {
    if (Ended || Source.Read(&byte, 1) < 1) return !(Ended = true);
    return true;
}

bool RProgramStreamSplitter::Skip(int32_t count) {
    // Packets of other streams, often video, are most of a program stream: they pass in blocks, not byte by byte.
    uint8_t block[kSkipBlock];
    while (count > 0) {
        const int32_t part = std::min(count, kSkipBlock);
        if (Ended || Source.Read(block, part) < part) return !(Ended = true);
        count -= part;
    }
    return true;
}

bool RProgramStreamSplitter::NextPayload() {
    Payload.clear();
    PayloadPosition = 0;
    // All ones cannot match the prefix until three new bytes have come in. The reset after a match
    // keeps a unit's code out of the next prefix.
    uint32_t window = 0xFFFFFFFF;
    uint8_t byte = 0;
    while (!Ended) {
        // Every unit starts with the prefix 00 00 01; bytes between units are skipped.
        if (!ReadByte(byte)) return false;
        window = window << 8 | byte;
        if ((window & 0xFFFFFF00) != 0x00000100) continue;
        window = 0xFFFFFFFF;
        if (byte == kProgramEnd) return !(Ended = true);
        if (byte == kPackStart) {
            if (!SkipPackHeader()) return false;
            continue;
        }
        // These codes are passed over without reading a length, and the search goes on at the next
        // byte.
        if (byte < kFirstStreamCode && byte != kSystemHeader) continue;
        uint8_t high = 0, low = 0;
        if (!ReadByte(high) || !ReadByte(low)) return false;
        int32_t length = high << 8 | low;
        if (byte != StreamId) {
            if (!Skip(length)) return false;
            continue;
        }
        if (!SkipPacketHeader(length)) return false;
        Payload.resize(length);
        if (length > 0 && Source.Read(Payload.data(), length) < length) {
            Ended = true;
            Payload.clear();
            return false;
        }
        // An empty payload is passed over, so true promises at least one byte to Read and IsEnd.
        if (length > 0) return true;
    }
    return false;
}

// The longer form has 10 bytes after the start code, and the low three bits of the last count the
// stuffing: 0xFB means 3 more. The other form has 8.
bool RProgramStreamSplitter::SkipPackHeader() {
    uint8_t first = 0;
    if (!ReadByte(first)) return false;
    if ((first & 0xC0) == 0x40) {  // the longer pack header, with its stuffing
        uint8_t last = 0;
        return Skip(8) && ReadByte(last) && Skip(last & 7);
    }
    return Skip(7);
}

// Turns the packet's length into that of its payload by deducting each header byte. In the
// extended form, 2028 with 5 bytes of extra fields leaves 2028 - 1 - 2 - 5 = 2020.
bool RProgramStreamSplitter::SkipPacketHeader(int32_t& length) {
    // The packet header: the extended form gives its length; the older one has stuffing, a buffer size and stamps.
    uint8_t flags = 0;
    if (length < 1 || !ReadByte(flags)) return false;
    --length;
    int32_t skip = 0;
    if ((flags & 0xC0) == 0x80) {
        uint8_t extra[2];
        if (length < 2 || !ReadByte(extra[0]) || !ReadByte(extra[1])) return false;
        length -= 2;
        skip = extra[1];
    } else {
        while (flags == 0xFF && length > 0) {
            if (!ReadByte(flags)) return false;
            --length;
        }
        if ((flags & 0xC0) == 0x40) {
            if (length < 2 || !Skip(1) || !ReadByte(flags)) return false;
            length -= 2;
        }
        // The first stamp byte is already in flags, so 4 remain of one 5-byte stamp, or 9 of two.
        if ((flags & 0xF0) == 0x20) skip = 4;
        if ((flags & 0xF0) == 0x30) skip = 9;
    }
    if (skip > length || !Skip(skip)) return false;
    length -= skip;
    return true;
}
