#pragma once

#include <vector>

#include "core/stream.h"

/// A read-only view of `length` bytes of another stream from its position when the view is made. Positions are the
/// view's own, from 0. Does not own the stream.
class RRangeStream : public RStream {
public:
    RRangeStream(RStream& source, int64_t length);

    int32_t Read(void* data, int32_t size) override;
    void Seek(int64_t offset, RSeekOrigin origin = RSeekOrigin::Start) override;
    int64_t GetPosition() override { return Position; }
    bool IsEnd() override { return Position >= Length; }
    int64_t GetSize() override { return Length; }
    bool IsOpen() override { return true; }

private:
    RStream& Source;
    int64_t Start;
    int64_t Length;
    int64_t Position = 0;
};

/// The audio of one elementary stream of an MPEG program stream: the payloads of its packets, joined. Reads the
/// program stream forward only and does not own it.
class RProgramStreamSplitter : public RStream {
public:
    /// The first audio stream.
    static constexpr uint8_t kFirstAudioStream = 0xC0;

    RProgramStreamSplitter(RStream& source, uint8_t streamId);

    /// False when the source does not start with a pack header.
    bool Open();

    int32_t Read(void* data, int32_t size) override;
    bool IsEnd() override;
    bool IsOpen() override { return true; }

private:
    /// Loads the payload of the next packet of the stream; false at the end of the program stream.
    bool NextPayload();
    /// After the start code of a pack; false when the source ended first.
    bool SkipPackHeader();
    /// After the length of a packet of the stream: takes what its header holds off `length`, and leaves the payload
    /// next. False when the header is damaged or the source ended first.
    bool SkipPacketHeader(int32_t& length);
    bool ReadByte(uint8_t& byte);
    /// False when the source ended first.
    bool Skip(int32_t count);

    RStream& Source;
    uint8_t StreamId;
    std::vector<uint8_t> Payload;
    size_t PayloadPosition = 0;
    bool Ended = false;
};
