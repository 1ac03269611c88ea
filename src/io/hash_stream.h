#pragma once

#include <cstdint>

#include "core/stream.h"
#include "core/string.h"

/// A stream that digests what is written to it: write the message, `Finish` once, then take the digest.
class RHashStream : public RStream {
public:
    virtual void Reset() = 0;
    virtual void Finish() = 0;
    virtual void WriteDigest(RStream& stream) const = 0;
    virtual int32_t GetDigestSize() const = 0;

    /// The digest in upper-case hexadecimal.
    RString GetDigestText() const;
};
