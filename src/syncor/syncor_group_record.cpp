/*
 * Hands out a spectrum by value, to be read without the lock.
 */
#include "syncor/syncor_group_record.h"

#include "core/thread_checks.h"

SyncorGroupRecord::Spectrum SyncorGroupRecord::CopySpectrum(int32_t index) {
    R_ASSERT_GUI_THREAD();
    const RSynchronizer::Locker locker(Lock);
    // Any index but 0 gives the weighted one.
    return index == 0 ? CoherenceSpectrum : WeightedCoherenceSpectrum;
}
