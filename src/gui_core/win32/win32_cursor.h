#pragma once

#include "core/object.h"

class RCursor;

/// The Windows cursor made from a style's cursor picture. A pixel with less alpha than the picture's minimal alpha is
/// transparent, every other one opaque. The window system keeps it as the picture's `SystemCursor`. GUI thread only.
class RWin32Cursor : public RObject {
public:
    /// Throws `RException` when the system refuses.
    explicit RWin32Cursor(const RCursor& cursor);
    ~RWin32Cursor() override;
    RWin32Cursor(const RWin32Cursor&) = delete;
    RWin32Cursor& operator=(const RWin32Cursor&) = delete;

    /// An `HCURSOR`.
    void* GetHandle() const { return Handle; }

private:
    void* Handle = nullptr;
};
