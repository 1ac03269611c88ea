// Keeps the desktop of a Wine session running from its start to its end, so that no test starts it.
//
//   hold_desktop
//
// Under Wine the first program that needs the desktop starts the desktop's own process and hands it its error output;
// that process ends a second after the last program on the desktop has gone. Started by a test, it would keep the
// test's output open for as long as other tests use the desktop, and whoever reads that output to its end would wait
// with it. This program starts the desktop with output that leads nowhere, says "ready" once it runs, and stays on it
// until the session's server ends it.

#include <windows.h>

#include <cstdio>

int main() {
    if (!GetDesktopWindow()) return 1;
    std::puts("ready");
    std::fflush(stdout);
    Sleep(INFINITE);
}
