/*
 * Runs zlib between the caller and a target stream. An Engine exists only while the stream is set
 * up and works in one direction, which Read, Write and Finish check before they use it. A
 * compressing stream must go through Finish before Close or Initialize, which throw otherwise,
 * whereas a decompressing one may be closed at any time.
 */
#include "io/zlib_stream.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>

#include "core/exception.h"

namespace {

[[noreturn]] void ThrowInvalidContent(RErrorCode code) {
    RThrow(code, "Source compressed stream has invalid content.");
}

}  // namespace

/// The state of zlib, with the block in which compressed bytes wait.
class RZLibStream::Engine {
public:
    Engine(Mode mode, int32_t level) : Direction(mode) {
        if (mode == Mode::Compress) {
            // Maps 1 to 100 onto zlib's 0 to 9: level 10 gives 0, level 50 gives 4 and level 100
            // gives 9. Clamping first keeps other values in range too.
            const int zlibLevel = (std::clamp(level, 1, kBestLevel) - 1) / 10;
            if (deflateInit(&State, zlibLevel) != Z_OK)
                RThrow(RErrorCode::CannotOpen, "Could not initialize deflating.");
        } else if (inflateInit(&State) != Z_OK) {
            RThrow(RErrorCode::CannotOpen, "Could not initialize inflating.");
        }
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine() { Direction == Mode::Compress ? deflateEnd(&State) : inflateEnd(&State); }

    Mode GetMode() const { return Direction; }
    bool HasEnded() const { return Ended; }

    void Deflate(const void* data, int32_t size, int flush, RStream& target) {
        State.next_in = static_cast<const Bytef*>(data);
        State.avail_in = size;
        // A full block means that zlib may hold more output, so the loop runs until a call leaves
        // room. Output of 70,000 bytes leaves as 32,768, 32,768 and 4,464.
        do {
            State.next_out = Block;
            State.avail_out = kBlockSize;
            deflate(&State, flush);
            if (State.avail_out < kBlockSize) target.Write(Block, static_cast<int32_t>(kBlockSize - State.avail_out));
        } while (State.avail_out == 0);
    }

    int32_t Inflate(void* data, int32_t size, RStream& source) {
        State.next_out = static_cast<Bytef*>(data);
        State.avail_out = size;
        // Goes through as many source blocks as the request needs, so a short count occurs only at
        // the end of the compressed data.
        while (State.avail_out > 0 && !Ended) {
            // Input left from an earlier call is used up first. Because whole blocks are fetched,
            // the source may end up positioned beyond the compressed data.
            if (State.avail_in == 0) {
                State.next_in = Block;
                State.avail_in = std::max(source.Read(Block, kBlockSize), 0);
            }
            const int result = inflate(&State, Z_SYNC_FLUSH);
            if (result == Z_BUF_ERROR) ThrowInvalidContent(RErrorCode::None);  // The source has run dry.
            // Data that asks for a preset dictionary is turned down here as well, since
            // Z_NEED_DICT is neither of the two results.
            if (result != Z_OK && result != Z_STREAM_END) ThrowInvalidContent(RErrorCode::InvalidData);
            Ended = result == Z_STREAM_END;
        }
        return size - static_cast<int32_t>(State.avail_out);
    }

private:
    /// Each call of `inflate` ends by copying its output into zlib's window, so small blocks would cost time.
    static constexpr uInt kBlockSize = 32768;

    Mode Direction;
    bool Ended = false;
    z_stream State = {};
    Bytef Block[kBlockSize];
};

RZLibStream::RZLibStream() = default;

RZLibStream::RZLibStream(RStream& target, Mode mode, int32_t level) {
    Initialize(&target, mode, level);
}

RZLibStream::~RZLibStream() = default;

void RZLibStream::Initialize(RStream* target, Mode mode, int32_t level) {
    Close();
    Count = 0;
    // The target is set only after the engine exists, so a failure in zlib's set-up leaves the
    // stream inactive.
    if (target) Active = std::make_unique<Engine>(mode, level);
    Target = target;
}

void RZLibStream::Finish() {
    // Without new input, Z_FINISH makes zlib put out what it still holds and the closing checksum.
    GetEngine(Mode::Compress).Deflate(nullptr, 0, Z_FINISH, GetTarget());
    // Having no engine is what marks the compression as finished for Close. The target stays, so
    // Flush still works.
    Active.reset();
}

void RZLibStream::Close() {
    if (Active && Active->GetMode() == Mode::Compress) {
        RThrow(RErrorCode::InvalidData, "ZLIB stream has not been terminated.");
    }
    Active.reset();
    Target = nullptr;
}

void RZLibStream::Write(const void* data, int32_t size) {
    if (size <= 0) return;
    GetEngine(Mode::Compress).Deflate(data, size, Z_NO_FLUSH, GetTarget());
    Count += size;
}

int32_t RZLibStream::Read(void* data, int32_t size) {
    if (size <= 0) return 0;
    const int32_t count = GetEngine(Mode::Decompress).Inflate(data, size, GetTarget());
    Count += count;
    // Checked after inflating, so the excess is at most what one call asked for.
    if (Count > kMaxInflatedSize) ThrowInvalidContent(RErrorCode::InvalidData);
    return count;
}

void RZLibStream::Flush() {
    // Reaches the target only. Data that zlib holds back comes out with later writes or with
    // Finish.
    GetTarget().Flush();
}

bool RZLibStream::IsEnd() {
    // While compressing and after Finish the target answers. Without a target this throws.
    return Active && Active->GetMode() == Mode::Decompress ? Active->HasEnded() : GetTarget().IsEnd();
}

RStream& RZLibStream::GetTarget() const {
    if (!Target) RThrow(RErrorCode::NotInitialized, "ZLIB stream has not been initialized.");
    return *Target;
}

RZLibStream::Engine& RZLibStream::GetEngine(Mode mode) const {
    if (!Active || Active->GetMode() != mode) {
        RThrow(RErrorCode::NotInitialized, "ZLIB stream is not set up for this operation.");
    }
    return *Active;
}
