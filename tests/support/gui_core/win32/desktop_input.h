#pragma once

// What the tests of real windows under the test display need to play the user and the host.

#include <functional>
#include <string>

#include "graphics/bitmap.h"
#include "support/wait.h"

/// Runs the X tool that plays the user with `arguments` (such as `key F1`), and waits for it to finish.
void RunInputTool(const std::wstring& arguments);

/// Handles the window system's messages until `done`, or until a hang is certain; returns `done()`.
bool PumpUntil(const std::function<bool()>& done);

/// Handles the window system's messages until nothing more arrives: no input and nothing sent or posted comes while
/// the thread waits a tenth of a second for it (timers may go on ticking). For a window that is still settling where no
/// single thing shows that it is done; a test that checks what the window shows waits for that with `PumpUntil`
/// instead.
void PumpUntilQuiet();

/// Opens a visible top window of a host, 600 by 450 pixels, whose class is registered under `className`. Returns the
/// HWND, or null.
void* CreateHostWindow(const wchar_t* className);

/// Destroys a window of `CreateHostWindow` and unregisters its class.
void DestroyHostWindow(void* handle, const wchar_t* className);

/// What the display shows of the window `handle` (an HWND): its client area, or with `wholeWindow` the window with its
/// frame. Every pixel is opaque.
RBitmap ReadScreen(void* handle, bool wholeWindow = false);
