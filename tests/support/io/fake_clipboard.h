/*
 * Keeps clipboard contents in memory and installs itself as the platform's clipboard from
 * construction to destruction. Put and Get look at Failure first, so a test that sets it sees both
 * refused with that result while the stored data stays as it was. The maps are public, for a test
 * to inspect or fill.
 */
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/clipboard.h"

/// A clipboard of a test's own, which can also refuse. It stands in for the system's while it lives.
class FakeClipboard final : public platform::Clipboard {
public:
    FakeClipboard() { platform::SubstituteClipboard(this); }
    ~FakeClipboard() override { platform::SubstituteClipboard(nullptr); }

    platform::ClipboardResult Put(uint32_t format, std::span<const uint8_t> bytes) override {
        if (Failure != platform::ClipboardResult::Done) return Failure;
        // The assignment replaces the whole map, so formats from an earlier Put are gone.
        Formats = {{format, {bytes.begin(), bytes.end()}}};
        return platform::ClipboardResult::Done;
    }

    platform::ClipboardResult Get(uint32_t format, std::vector<uint8_t>& bytes) override {
        if (Failure != platform::ClipboardResult::Done) return Failure;
        const auto found = Formats.find(format);
        if (found == Formats.end()) return platform::ClipboardResult::NoData;
        bytes = found->second;
        return platform::ClipboardResult::Done;
    }

    uint32_t RegisterFormat(std::u16string_view name) override {
        // A known name keeps its number. New names count up from 0xC000, so the first two get
        // 0xC000 and 0xC001.
        return Names.try_emplace(std::u16string(name), 0xC000 + static_cast<uint32_t>(Names.size())).first->second;
    }

    std::map<uint32_t, std::vector<uint8_t>> Formats;
    std::map<std::u16string, uint32_t> Names;
    platform::ClipboardResult Failure = platform::ClipboardResult::Done;
};
