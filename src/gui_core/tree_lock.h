#pragma once

#include <memory>
#include <utility>

#include "core/rw_lock.h"

/// Holds a window's tree lock for a scope. It shares the lock's ownership, because a handler called within the scope
/// may delete the window. A tree that is not yet a window has no lock, and then nothing is held.
class [[nodiscard]] RTreeLock {
public:
    RTreeLock(std::shared_ptr<RERWLock> lock, RLockMode mode) : Lock(std::move(lock)), Hold(Lock.get(), mode) {}

private:
    std::shared_ptr<RERWLock> Lock;
    RSynchronizationObject::Locker Hold;
};
