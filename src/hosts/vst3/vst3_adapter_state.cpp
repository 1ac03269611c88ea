#include <algorithm>
#include <array>
#include <vector>

#include "core/entry_guard.h"
#include "hosts/vst3/vst3_adapter.h"
#include "io/xml_parser.h"
#include "plugin/state_chunk.h"

using namespace Vst3;

namespace {

/// Hosts' streams are read in pieces of this size.
constexpr int32_t kReadPiece = 1024;

}  // namespace

TResult RAudioPluginVST3Adapter::getState(IBStream* state) {
    return RGuardEntry("RAudioPluginVSTAdapter::getState", TResult(kResultFalse), [&]() -> TResult {
        if (!state) return kInvalidArgument;
        std::vector<uint8_t> bytes = SaveStateChunk(*Plugin);
        return state->write(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
    });
}

TResult RAudioPluginVST3Adapter::setState(IBStream* state) {
    return RGuardEntry("RAudioPluginVSTAdapter::setState", TResult(kResultFalse), [&]() -> TResult {
        if (!state) return kInvalidArgument;
        std::vector<uint8_t> bytes;
        std::array<uint8_t, kReadPiece> piece;
        for (;;) {
            int32_t read = 0;
            state->read(piece.data(), kReadPiece, &read);
            if (read <= 0) break;
            bytes.insert(bytes.end(), piece.begin(), piece.begin() + std::min(read, kReadPiece));
            // Nothing that large is a state of ours.
            if (static_cast<int64_t>(bytes.size()) > RXmlParser::kMaxDocumentSize) return kResultFalse;
        }
        if (!LoadStateChunk(*Plugin, bytes)) return kResultFalse;
        ForgetGivenValues();
        return kResultOk;
    });
}
