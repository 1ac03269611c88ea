#pragma once

#include <utility>

/// Runs a function when the scope is left, by whatever way. The function must not throw.
template <typename Function>
class [[nodiscard]] RScopeExit {
public:
    explicit RScopeExit(Function function) : Action(std::move(function)) {}
    ~RScopeExit() { Action(); }
    RScopeExit(const RScopeExit&) = delete;
    RScopeExit& operator=(const RScopeExit&) = delete;

private:
    Function Action;
};
