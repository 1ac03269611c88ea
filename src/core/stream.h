#pragma once

#include "core/object.h"
#include "core/string.h"

#include <cstdint>

enum class RSeekOrigin : int32_t { Start = 0, Current = 1, End = 2 };

enum class RReadLineResult : int32_t {
    /// A line ended: at a line feed, a zero byte or the end of the stream.
    Complete = 0,
    /// The buffer is full, and the next call brings more of the line.
    Partial = 1,
    /// The stream was at its end.
    End = 2,
};

/// A stream of bytes, used by one thread at a time. An operation that a stream does not support throws
/// `RErrorCode::NotImplemented`. A filter stream never owns the stream that it wraps.
class RStream : public RObject {
public:
    /// The stream that this one works on.
    virtual RStream* GetSubstream();

    virtual void Write(const void* data, int32_t size);
    /// Writes `count` zero bytes.
    virtual void WritePadding(int32_t count);
    /// Returns the number of bytes read: fewer than `size` only at the end.
    virtual int32_t Read(void* data, int32_t size);
    /// Reads a line, without its end and without carriage returns, and terminates it. A class that overrides this
    /// needs `using RStream::ReadLine` to keep the text form visible.
    virtual RReadLineResult ReadLine(char* buffer, int32_t size);
    /// As UTF-8, without a terminator.
    virtual void WriteString(const RString& text);
    virtual void WriteLine(const RString& text);

    /// By default only forwards, by reading.
    virtual void Seek(int64_t offset, RSeekOrigin origin = RSeekOrigin::Start);
    virtual int64_t GetPosition();
    virtual void Flush();
    virtual bool IsEnd();
    /// Cuts the stream at the current position.
    virtual void Truncate();
    virtual int64_t GetSize();
    virtual bool IsOpen();

    /// Reads a line of any length as Latin-1. False only at the end of the stream.
    bool ReadLine(RString& line);
    /// Throws at the end of the stream.
    void ReadRequiredLine(RString& line);
    /// Reads exactly `size` bytes, or calls `ThrowReadError`.
    void ReadRequired(void* data, int32_t size);
    /// The bytes between the position and the end, or INT64_MAX when the stream cannot tell. A reader compares what a
    /// header declares with this before it allocates, so that a small file cannot claim more memory than it could fill.
    int64_t GetBytesLeft();
    /// Copies the rest of this stream.
    void CopyTo(RStream& destination);
    /// The rest of the stream, or all of it, as pairs of upper-case hexadecimal digits.
    RString ReadHexText(bool fromStart);
    /// The rest of the stream, or all of it, as Latin-1. Zero bytes become line feeds; of the other control characters
    /// only tabs and line feeds stay.
    RString ReadAllText(bool fromStart);

    /// For a reader that got fewer bytes than its format requires.
    [[noreturn]] static void ThrowReadError();
};

/// Base of the filters that leave seeking, flushing and the end test to their target.
class RDispatchStream : public RStream {
public:
    explicit RDispatchStream(RStream* target = nullptr) : Target(target) {}

    void SetTarget(RStream* target) { Target = target; }

    void Seek(int64_t offset, RSeekOrigin origin = RSeekOrigin::Start) override { GetTarget().Seek(offset, origin); }
    void Flush() override { GetTarget().Flush(); }
    bool IsEnd() override { return GetTarget().IsEnd(); }
    bool IsOpen() override { return Target != nullptr; }

protected:
    /// Throws `RErrorCode::NotInitialized` when there is none.
    RStream& GetTarget() const;

private:
    RStream* Target;
};
