#include "dsp/files/stream_reading.h"

#include <algorithm>

#include "core/exception.h"
#include "core/stream.h"

namespace RAudioStreams {

int64_t GetBytesLeft(RStream& stream) {
    try {
        return std::max<int64_t>(stream.GetSize() - stream.GetPosition(), 0);
    } catch (const RException& error) {
        if (error.Code != RErrorCode::NotImplemented) throw;
        return INT64_MAX;
    }
}

void SkipForward(RStream& stream, int64_t count) {
    if (count < 0) RThrowInvalidFileContents("Invalid chunk size.");
    if (count > 0) stream.Seek(count, RSeekOrigin::Current);
}

}  // namespace RAudioStreams
