/*
 * Copies bytes to and from the Windows clipboard through global memory blocks. Put fills its block
 * before it opens the clipboard, which shortens the time that other programs are kept out; Get
 * copies the data while the clipboard is open. Blocks, locks and the open clipboard sit in
 * unique_ptrs whose deleters preserve the last error, so an early return cleans up and still
 * leaves the failing call's code.
 */
#include "platform/clipboard.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "platform/win32/wide.h"

namespace platform {
namespace {

// Cleaning up must not replace the error that the caller is about to report.
template <auto Undo>
struct KeepingLastError {
    void operator()(void* handle) const {
        const DWORD error = GetLastError();
        Undo(handle);
        SetLastError(error);
    }
};

void Free(void* block) {
    GlobalFree(block);
}

void Unlock(void* block) {
    GlobalUnlock(block);
}

void Close(void*) {
    CloseClipboard();
}

using OwnedBlock = std::unique_ptr<void, KeepingLastError<Free>>;
using LockedBlock = std::unique_ptr<void, KeepingLastError<Unlock>>;
using OpenedClipboard = std::unique_ptr<void, KeepingLastError<Close>>;

class WindowsClipboard final : public Clipboard {
public:
    ClipboardResult Put(uint32_t format, std::span<const uint8_t> bytes) override {
        OwnedBlock block(GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, bytes.size()));
        void* data = block ? GlobalLock(block.get()) : nullptr;
        if (!data) return ClipboardResult::NoMemory;
        std::memcpy(data, bytes.data(), bytes.size());
        GlobalUnlock(block.get());

        if (!OpenClipboard(nullptr)) return ClipboardResult::CannotOpen;
        // Any pointer but null will do: it only makes the deleter run, and Close ignores it. Being
        // declared after block, it closes the clipboard before a refused block is freed.
        const OpenedClipboard opened(this);
        // SetClipboardData takes the block over only when it succeeds; until then it is ours to
        // free.
        if (!EmptyClipboard() || !SetClipboardData(format, block.get())) return ClipboardResult::Refused;
        block.release();  // It is the system's now.
        return ClipboardResult::Done;
    }

    ClipboardResult Get(uint32_t format, std::vector<uint8_t>& bytes) override {
        if (!OpenClipboard(nullptr)) return ClipboardResult::CannotOpen;
        const OpenedClipboard opened(this);
        const HANDLE block = GetClipboardData(format);
        if (!block) return ClipboardResult::NoData;
        const auto* data = static_cast<const uint8_t*>(GlobalLock(block));
        if (!data) return ClipboardResult::NoMemory;
        // Holds the handle and not the data, since GlobalUnlock takes the handle. It goes before
        // the clipboard closes.
        const LockedBlock locked(block);
        // GlobalSize may exceed the size asked for at allocation, so the result can end in extra
        // bytes.
        bytes.assign(data, data + GlobalSize(block));
        return ClipboardResult::Done;
    }

    uint32_t RegisterFormat(std::u16string_view name) override {
        return RegisterClipboardFormatW(ToWide(name).c_str());
    }
};

}  // namespace

Clipboard& SystemClipboard() {
    static WindowsClipboard clipboard;
    return clipboard;
}

}  // namespace platform
