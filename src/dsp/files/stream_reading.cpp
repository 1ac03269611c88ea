/*
 * Moves a stream on by relative seeks, refusing negative counts so that no skip goes backwards.
 */
#include "dsp/files/stream_reading.h"

#include "core/exception.h"
#include "core/stream.h"

namespace RAudioStreams {

void SkipForward(RStream& stream, int64_t count) {
    if (count < 0) RThrowInvalidFileContents("Invalid chunk size.");
    if (count > 0) stream.Seek(count, RSeekOrigin::Current);
}

}  // namespace RAudioStreams
