/*
 * Turns a finished digest into hexadecimal text through a memory stream.
 */
#include "io/hash_stream.h"

#include "io/memory_stream.h"

RString RHashStream::GetDigestText() const {
    RMemoryStream digest;
    WriteDigest(digest);
    return digest.ReadHexText(true);
}
