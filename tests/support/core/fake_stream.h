/*
 * Holds a stream's contents in a string: reads advance a position, writes append at the end
 * whatever that position is. Both first go through `Note`, so a transfer that fails there changes
 * nothing.
 */
#pragma once

#include "core/exception.h"
#include "core/stream.h"

#include <string>
#include <vector>

/// A stream with only the most basic operations, which notes the size of every transfer.
struct FakeStream : RStream {
    explicit FakeStream(std::string_view bytes = {}) : Bytes(bytes) {}

    int32_t Read(void* data, int32_t size) override {
        Note(size);
        // `copy` stops at the end of the string: with 10 bytes and the position at 8, a read of 4
        // returns 2.
        const size_t count = Bytes.copy(static_cast<char*>(data), size, Position);
        Position += count;
        return static_cast<int32_t>(count);
    }

    void Write(const void* data, int32_t size) override {
        Note(size);
        Bytes.append(static_cast<const char*>(data), size);
    }

    int64_t GetPosition() override { return static_cast<int64_t>(Position); }
    int64_t GetSize() override { return static_cast<int64_t>(Bytes.size()); }

    void Note(int32_t size) {
        // With a limit of 2, two transfers pass and the third throws unrecorded.
        if (Transfers.size() >= TransfersUntilFailure) RThrow("The disk failed.");
        Transfers.push_back(size);
    }

    std::string Bytes;
    size_t Position = 0;
    std::vector<int32_t> Transfers;
    size_t TransfersUntilFailure = SIZE_MAX;
};
