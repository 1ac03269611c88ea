#pragma once

#include <cstdint>
#include <memory>

#include "core/stream.h"

/// A filter that deflates what is written to it, or inflates what is read from it, in the zlib format.
class RZLibStream : public RStream {
public:
    enum class Mode { Compress, Decompress };

    /// Levels run from 1 (store only) to this.
    static constexpr int32_t kBestLevel = 100;
    /// A stream that inflates to more counts as invalid: compressed data comes from other people.
    static constexpr int64_t kMaxInflatedSize = 256 << 20;

    RZLibStream();
    RZLibStream(RStream& target, Mode mode, int32_t level = kBestLevel);
    /// Silently drops an unfinished compression.
    ~RZLibStream() override;

    /// Closes the stream and starts anew. Without a target the stream stays inactive.
    void Initialize(RStream* target, Mode mode, int32_t level = kBestLevel);
    /// Writes the rest of the compressed data. A compressing stream is incomplete without it.
    void Finish();
    /// Lets go of the target. Throws for a compressing stream that was not finished.
    void Close();

    RStream* GetSubstream() override { return Target; }
    void Write(const void* data, int32_t size) override;
    /// Throws when the compressed data is damaged or cut off.
    int32_t Read(void* data, int32_t size) override;
    /// The number of uncompressed bytes that went through.
    int64_t GetPosition() override { return Count; }
    void Flush() override;
    /// When decompressing: whether a `Read` has met the end of the compressed data.
    bool IsEnd() override;

private:
    class Engine;

    RStream& GetTarget() const;
    /// Throws unless the stream is working in that mode.
    Engine& GetEngine(Mode mode) const;

    RStream* Target = nullptr;
    std::unique_ptr<Engine> Active;
    int64_t Count = 0;
};
