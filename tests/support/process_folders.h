#pragma once

#include <string>

/// Gives the test process folders of its own for what the system shares between processes: the user's and the common
/// data folders, the documents and the temporary folder. Tests then cannot see each other's preferences, styles or
/// help texts, whatever they run beside. Called once, at the start of `main`; the folders go when the process ends.
/// The native build needs nothing here: each process mounts a drive of its own.
void UseFoldersOfThisProcess();

/// Held by a test that writes into, or reads from, a place that every test process shares even then (the root of the
/// drive C: under Wine), for as long as it lives. Other processes that ask for the same `name` wait.
class SharedPlaceLock {
public:
    explicit SharedPlaceLock(const std::string& name);
    ~SharedPlaceLock();
    SharedPlaceLock(const SharedPlaceLock&) = delete;
    SharedPlaceLock& operator=(const SharedPlaceLock&) = delete;

private:
    [[maybe_unused]] void* Handle = nullptr;
};
