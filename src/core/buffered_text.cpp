#include "core/buffered_text.h"

#include "core/exception.h"
#include "core/stream.h"

#include <algorithm>

namespace {

constexpr int32_t kMinCapacity = 2;

}  // namespace

RBufferedReader::RBufferedReader(RStream& source, const REncoding::Codec& codec, int32_t capacity)
    : Source(&source), Codec(&codec), Buffer(std::max(capacity, kMinCapacity)) {}

std::string_view RBufferedReader::Peek() {
    if (Position >= Count && Source) {
        Count = std::max(Source->Read(Buffer.GetData(), Buffer.GetSize()), 0);
        Position = 0;
    }
    return Buffer.View().substr(Position, Count - Position);
}

RBufferedWriter::RBufferedWriter(RStream& target, const REncoding::Codec& codec, int32_t capacity)
    : Target(&target), Codec(&codec), Buffer(std::max(capacity, kMinCapacity)) {}

RBufferedWriter::~RBufferedWriter() {
    try {
        Flush();
    } catch (...) {
        // An owner that cares has flushed already, or is unwinding from the same failure.
    }
}

void RBufferedWriter::WriteBytes(std::string_view bytes) {
    if (!Target) RThrow(RErrorCode::NotInitialized, "Buffering stream has not been initialized.");
    while (!bytes.empty()) {
        if (Count == Buffer.GetSize()) Flush();
        const size_t count = std::min<size_t>(bytes.size(), Buffer.GetSize() - Count);
        std::copy_n(bytes.data(), count, Buffer.GetData() + Count);
        Count += static_cast<int32_t>(count);
        bytes.remove_prefix(count);
    }
}

void RBufferedWriter::Flush() {
    // Bytes whose writing failed are not offered again: some of them may have arrived.
    if (Count > 0) Target->Write(Buffer.GetData(), std::exchange(Count, 0));
}

// Part of the documented interface of `RBufferedWriter`; the product does not call it.
void RBufferedWriter::FlushAndDetach() {
    Flush();
    Target = nullptr;
}
