#pragma once

// What the tests of real windows under the test display need to play the user and the host.

#include <functional>
#include <string>

#include "graphics/bitmap.h"

/// Runs the X tool that plays the user with `arguments` (such as `key F1`), and waits for it to finish.
void RunInputTool(const std::wstring& arguments);

/// Handles the window system's messages until `done` or two seconds have passed; returns `done()`.
bool PumpUntil(const std::function<bool()>& done);

/// Opens a visible top window of a host, 600 by 450 pixels, whose class is registered under `className`. Returns the
/// HWND, or null.
void* CreateHostWindow(const wchar_t* className);

/// Destroys a window of `CreateHostWindow` and unregisters its class.
void DestroyHostWindow(void* handle, const wchar_t* className);

/// What the display shows of the window `handle` (an HWND): its client area, or with `wholeWindow` the window with its
/// frame. Every pixel is opaque.
RBitmap ReadScreen(void* handle, bool wholeWindow = false);
