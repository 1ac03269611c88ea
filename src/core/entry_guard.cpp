#include "core/entry_guard.h"

#include <atomic>

#include "core/exception.h"

namespace {

std::atomic<void (*)(const RString&)> Listener = nullptr;

}  // namespace

void RDiagnosticLog(const RString& text) {
    if (const auto listener = Listener.load()) listener(text);
}

void RSetDiagnosticListener(void (*listener)(const RString& text)) {
    Listener = listener;
}

void RReportCaughtException(const char* entry) noexcept {
    try {
        throw;
    } catch (const RException&) {
        return;
    } catch (...) {
    }

    try {
        RDiagnosticLog(RFormat("SYSTEM EXCEPTION! {0}"_s, entry));
    } catch (...) {
        // The exception may well have been a lack of memory, and then there is none for the report either.
    }
}
