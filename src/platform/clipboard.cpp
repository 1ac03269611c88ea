/*
 * Hands out the substitute while one is set, which its owner must keep alive, and otherwise the
 * system's clipboard.
 */
#include "platform/clipboard.h"

namespace platform {
namespace {

Clipboard* Substitute = nullptr;

}  // namespace

Clipboard& CurrentClipboard() {
    return Substitute ? *Substitute : SystemClipboard();
}

void SubstituteClipboard(Clipboard* clipboard) {
    Substitute = clipboard;
}

}  // namespace platform
