#pragma once

#include <cstdio>

#include "core/stream.h"

enum class RFileMode : int32_t {
    Read = 1,
    /// Reads and writes a file that exists.
    Update = 3,
    /// Deletes any old file first, even a read-only one, so save the user's data with `RSaveFileSafely` instead.
    Create = 6,
};

/// A buffered binary file.
class RStdFileStream : public RStream {
public:
    RStdFileStream() = default;
    explicit RStdFileStream(const RString& fileName, RFileMode mode = RFileMode::Read) { Open(fileName, mode); }
    /// Reports nothing. A writer calls `Close`.
    ~RStdFileStream() override;
    RStdFileStream(const RStdFileStream&) = delete;
    RStdFileStream& operator=(const RStdFileStream&) = delete;

    /// An empty name keeps the last one.
    void Open(const RString& fileName, RFileMode mode = RFileMode::Read);
    /// Throws when buffered bytes cannot be written. The stream is closed either way.
    virtual void Close();
    /// Closes the stream, and drops what could not be written.
    void Abandon() { CloseHandles(); }
    /// Writes the buffered bytes through to the disk, so that they survive a crash of the system.
    void Commit();
    const RString& GetFileName() const { return FileName; }
    /// Names `name` in its messages from now on, instead of the file that it opened, until it opens another: a new file
    /// that is written to take another one's place is that other one to the user.
    void ReportAs(const RString& name) { ReportedName = name; }

    void Write(const void* data, int32_t size) override;
    int32_t Read(void* data, int32_t size) override;
    void Seek(int64_t offset, RSeekOrigin origin = RSeekOrigin::Start) override;
    int64_t GetPosition() override;
    /// Throws when the bytes cannot be written.
    void Flush() override;
    /// Compares with the size that the file had when it was opened.
    bool IsEnd() override;
    /// Throws when the file cannot be cut.
    void Truncate() override;
    /// Leaves the position as it was.
    int64_t GetSize() override;
    bool IsOpen() override { return Input || Output; }

protected:
    /// Takes over open handles, which may be the same. `fileName` is for messages.
    RStdFileStream(const RString& fileName, std::FILE* input, std::FILE* output)
        : FileName(fileName), Input(input), Output(output) {}

    void CheckOpen();
    /// Closes the stream without closing its handles.
    void Detach() { Input = Output = nullptr; }
    [[noreturn]] void ThrowWriteError() const;
    [[noreturn]] void ThrowSeekError() const;
    /// Returns false when buffered bytes could not be written.
    bool CloseHandles();

    /// The name that messages show, as Windows writes it.
    RString GetShownName() const;

    RString FileName;
    RString ReportedName;
    std::FILE* Input = nullptr;
    std::FILE* Output = nullptr;

private:
    enum class Direction { None, Reading, Writing };

    void Turn(Direction direction);

    int64_t SizeAtOpen = 0;
    Direction LastTransfer = Direction::None;
};

/// The standard input and output of the process. Text goes out as UTF-8.
class RConsoleStream : public RStdFileStream {
public:
    RConsoleStream() : RConsoleStream(stdin, stdout) {}
    /// The handles are borrowed.
    RConsoleStream(std::FILE* input, std::FILE* output) : RStdFileStream({}, input, output) {}
    ~RConsoleStream() override { Detach(); }

    /// The handles are the host's, and stay open.
    void Close() override { Detach(); }

    using RStream::ReadLine;
    RReadLineResult ReadLine(char* buffer, int32_t size) override;
};
