#pragma once

// Include this in every test that compares texts, so that GoogleTest shows them readably.

#include "core/exception.h"
#include "core/string.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

inline void PrintTo(const RString& text, std::ostream* out) {
    *out << testing::PrintToString(text.ToUtf8());
}

inline std::ostream& operator<<(std::ostream& out, const RString& text) {
    return out << text.ToUtf8();
}

/// The `RException` that `action` throws, if it throws one.
template <typename Action>
std::optional<RException> Thrown(Action action) {
    try {
        action();
    } catch (const RException& exception) {
        return exception;
    }
    return std::nullopt;
}

/// `EXPECT_EQ(ThrownMessage([&] { list.RemoveAt(9); }), "Index out of range.")`
template <typename Action>
RString ThrownMessage(Action action) {
    const auto exception = Thrown(action);
    return exception ? exception->Message : "(nothing was thrown)";
}
