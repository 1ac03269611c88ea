#pragma once

#include <type_traits>

class RString;

/// The diagnostic log. It discards the text unless a listener is set.
void RDiagnosticLog(const RString& text);

/// Lets a test or a debugging build see the log; null ends that. The listener may be called on any thread.
void RSetDiagnosticListener(void (*listener)(const RString& text));

/// Inside a catch block: drops an `RException` and logs anything else as a system exception of `entry`.
void RReportCaughtException(const char* entry) noexcept;

/// Runs the body of an entry from outside: a host call, a thread procedure, a window message. Nothing escapes; after an
/// exception the result is `neutral`. `entry` names the caller for the log, as in "RModule::Initialize".
template <typename Body>
std::invoke_result_t<Body> RGuardEntry(const char* entry, std::invoke_result_t<Body> neutral, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        RReportCaughtException(entry);
        return neutral;
    }
}

/// The same with the usual neutral result: nothing, 0, false, null or an empty text.
template <typename Body>
std::invoke_result_t<Body> RGuardEntry(const char* entry, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        RReportCaughtException(entry);
        return std::invoke_result_t<Body>();
    }
}
