/*
 * Implements a binary file stream over the C run-time's handles. `Open` puts one handle in both
 * `Input` and `Output`, so reading and writing share a position and a buffer, and `Turn`
 * repositions when the direction changes. `CloseHandles` does the closing for `Close`, which
 * reports a failure, and for the destructor, which does not. The console stream reuses this with
 * handles that it borrows.
 */
#include "io/file_stream.h"

#include <cstring>

#include "core/exception.h"
#include "core/flags.h"
#include "io/file_name.h"
#include "platform/files.h"

namespace {

// The bits that make up `RFileMode`: `Update` is 3, Read and Write, and `Create` is 6, Write and
// Create.
enum class ModeBit : int32_t { Read = 1, Write = 2, Create = 4 };

bool Has(RFileMode mode, ModeBit bit) {
    return (static_cast<int32_t>(mode) & static_cast<int32_t>(bit)) != 0;
}

/// The run-time's mode for ours; empty for one that opens nothing.
const char* RuntimeMode(RFileMode mode) {
    if (!Has(mode, ModeBit::Write)) return Has(mode, ModeBit::Read) ? "rb" : "";
    return Has(mode, ModeBit::Create) ? "w+b" : "r+b";
}

}  // namespace

RStdFileStream::~RStdFileStream() {
    // A writer has called `Close`, which reports what this would lose.
    CloseHandles();
}

void RStdFileStream::Open(const RString& fileName, RFileMode mode) {
    // Comes before the name changes, so that a failure to write the last bytes is reported with
    // the old file's name.
    Close();
    if (!fileName.IsEmpty()) {
        FileName = fileName;
        // The name that it reported stood for the file that it had open.
        ReportedName = RString();
    }

    const char* runtimeMode = RuntimeMode(mode);
    if (!FileName.IsEmpty() && *runtimeMode) {
        // The file goes first, so that a file that cannot be deleted is not written either.
        if (Has(mode, ModeBit::Create)) platform::RemoveFile(FileName.View());
        Input = Output = platform::OpenFile(FileName.View(), runtimeMode);
    }
    if (!Input) {
        if (Has(mode, ModeBit::Create)) {
            RThrow(RErrorCode::CannotOpen,
                   "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.",
                   GetShownName());
        }
        RThrow(RErrorCode::CannotOpen, "File \"{0}\" could not be open. Make sure it exists.", GetShownName());
    }
    // Needs the open handle, since `GetSize` seeks to the end and back. `IsEnd` compares with this
    // value, so bytes added later do not move the end that it sees.
    SizeAtOpen = GetSize();
}

void RStdFileStream::Close() {
    if (!CloseHandles()) ThrowWriteError();
}

void RStdFileStream::Commit() {
    // First the run-time's buffer goes to the system, then the system's to the disk; the other way
    // round, the buffered bytes would miss the commit.
    Flush();
    if (!platform::CommitFile(Output)) ThrowWriteError();
}

void RStdFileStream::Write(const void* data, int32_t size) {
    if (size < 1) return;
    CheckOpen();
    Turn(Direction::Writing);
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        // `fwrite` may take fewer bytes than it was given, so the rest is offered again; a count
        // of 0 is the failure.
        const size_t written = std::fwrite(bytes, 1, size, Output);
        if (written == 0) ThrowWriteError();
        bytes += written;
        size -= static_cast<int32_t>(written);
    }
}

int32_t RStdFileStream::Read(void* data, int32_t size) {
    if (size < 1) return 0;
    CheckOpen();
    Turn(Direction::Reading);
    const size_t count = std::fread(data, 1, size, Input);
    // A short count alone is the end of the file and no failure. The error mark is cleared, or a
    // later short read would be taken for an error too.
    if (count < static_cast<size_t>(size) && std::ferror(Input)) {
        std::clearerr(Input);
        RThrow(RErrorCode::InvalidData, "Error reading from file \"{0}\".", GetShownName());
    }
    return static_cast<int32_t>(count);
}

void RStdFileStream::Seek(int64_t offset, RSeekOrigin origin) {
    CheckOpen();
    if (!platform::SeekFile(Input, offset, static_cast<int>(origin))) ThrowSeekError();
    // A seek is itself the positioning that `Turn` demands, so either direction may follow.
    LastTransfer = Direction::None;
}

int64_t RStdFileStream::GetPosition() {
    CheckOpen();
    const int64_t position = platform::TellFile(Input);
    if (position < 0) ThrowSeekError();
    return position;
}

void RStdFileStream::Flush() {
    CheckOpen();
    // A null handle would make `fflush` flush every open output stream of the process.
    if (Output && std::fflush(Output) != 0) ThrowWriteError();
}

bool RStdFileStream::IsEnd() {
    return GetPosition() >= SizeAtOpen;
}

void RStdFileStream::Truncate() {
    // The position counts bytes that may still wait in the buffer.
    Flush();
    if (!Output || !platform::ResizeFile(Output, GetPosition())) ThrowWriteError();
}

int64_t RStdFileStream::GetSize() {
    const int64_t position = GetPosition();
    Seek(0, RSeekOrigin::End);
    const int64_t size = GetPosition();
    Seek(position);
    return size;
}

void RStdFileStream::CheckOpen() {
    if (!IsOpen()) RThrow(RErrorCode::NotInitialized, "File stream is not initialized.");
}

RString RStdFileStream::GetShownName() const {
    return RFileName::ToWindowsForm(ReportedName.IsEmpty() ? FileName : ReportedName);
}

void RStdFileStream::ThrowWriteError() const {
    RThrow(RErrorCode::InvalidData, "Error writing to file \"{0}\". Probably disk full.", GetShownName());
}

void RStdFileStream::ThrowSeekError() const {
    RThrow(RErrorCode::InvalidData, "Could not perform file seek.");
}

bool RStdFileStream::CloseHandles() {
    // The members are emptied first, so a second call closes nothing twice, even after a failed
    // close.
    std::FILE* input = std::exchange(Input, nullptr);
    std::FILE* output = std::exchange(Output, nullptr);
    LastTransfer = Direction::None;
    bool closed = !input || std::fclose(input) == 0;
    // `fclose` stands before `closed`, or a failure on the input would leave the output open.
    if (output && output != input) closed = std::fclose(output) == 0 && closed;
    return closed;
}

/// A file that is read and written through one handle must be positioned between a read and a write.
void RStdFileStream::Turn(Direction direction) {
    if (Input == Output && LastTransfer != Direction::None && LastTransfer != direction) {
        if (!platform::SeekFile(Input, 0, SEEK_CUR)) ThrowSeekError();
    }
    LastTransfer = direction;
}

RReadLineResult RConsoleStream::ReadLine(char* buffer, int32_t size) {
    CheckOpen();
    if (size < 1) return RReadLineResult::Partial;
    if (!std::fgets(buffer, size, Input)) {
        buffer[0] = '\0';
        return RReadLineResult::End;
    }
    for (const char end : {'\r', '\n'}) {
        if (char* last = std::strrchr(buffer, end)) *last = '\0';
    }
    return RReadLineResult::Complete;
}
