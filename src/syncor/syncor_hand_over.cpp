#include "syncor/syncor_hand_over.h"

#include <algorithm>

#include "core/thread_checks.h"
#include "core/wrapping_count.h"

size_t SyncorHandOver::GetSlot(int32_t group) {
    return static_cast<size_t>(ClampSyncorGroup(group));
}

SyncorHandOver::Press SyncorHandOver::Prepare(int32_t group, int32_t length, size_t tracks) {
    R_ASSERT_GUI_THREAD();
    // 0 is no press, which the count gives again once it wraps.
    uint32_t number = ++Count;
    if (number == 0) number = ++Count;
    bool transform = false;
    {
        const RSynchronizer::Locker lent(Lock);
        // Claimed in the same step as it is found, so that the worker cannot free it in between.
        uint32_t& claim = Claimed[GetSlot(group)];
        if (claim == 0 || RIsLaterCount(number, claim)) claim = number;
        transform = length > 0 && LentLength != length && !(Correlator && Correlator->GetLength() == length);
    }
    return {number, transform ? length : 0, SyncorGroup::MakeRoom(tracks)};
}

std::unique_ptr<SyncorCorrelator> SyncorHandOver::Install(std::unique_ptr<SyncorCorrelator> correlator) {
    const RSynchronizer::Locker lent(Lock);
    Correlator.swap(correlator);
    return correlator;
}

bool SyncorHandOver::HoldsTransform() const {
    const RSynchronizer::Locker lent(Lock);
    return Correlator != nullptr || LentLength != 0 || Freeing;
}

std::unique_ptr<SyncorCorrelator> SyncorHandOver::Lend() {
    const RSynchronizer::Locker lent(Lock);
    std::unique_ptr<SyncorCorrelator> correlator = std::move(Correlator);
    LentLength = correlator ? correlator->GetLength() : 0;
    return correlator;
}

void SyncorHandOver::GiveBack(int32_t group, uint32_t taken, bool worked,
                              std::unique_ptr<SyncorCorrelator>& correlator) {
    const RSynchronizer::Locker lent(Lock);
    LentLength = 0;
    // The presses whose captures these were wait no more. One that came after the hand-over, even before the worker
    // took them, waits for later captures.
    uint32_t& claim = Claimed[GetSlot(group)];
    if (worked && !RIsLaterCount(claim, taken)) claim = 0;
    // One that "Analyse" installed meanwhile was made for the press after: it stays, and this one goes.
    if (!Correlator) Correlator = std::move(correlator);
}

void SyncorHandOver::ReleaseIdle(std::span<const std::unique_ptr<SyncorGroup>> groups) {
    // A press whose tracks have all left the group, or gone, before their captures were complete waits for nothing.
    // Asked outside the transform's lock, which comes after the groups' lock; a claim that changed meanwhile stays.
    std::array<uint32_t, kGroupCount> gone{};
    {
        const RSynchronizer::Locker lent(Lock);
        gone = Claimed;
    }
    for (size_t group = 0; group < gone.size(); ++group) {
        if (gone[group] != 0 && groups[group]->AwaitsCaptures(gone[group])) gone[group] = 0;
    }
    // Several megabytes, which an idle process does not keep; the next press makes it again, outside every block.
    // (Kept between presses, eight copies of one noise at 48 kHz were analysed no faster: 5.0 to 5.3 times the time of
    // FFTW's transforms for them, where made afresh took 5.0 to 5.5.)
    std::unique_ptr<SyncorCorrelator> idle;
    {
        const RSynchronizer::Locker lent(Lock);
        for (size_t group = 0; group < gone.size(); ++group) {
            if (gone[group] != 0 && Claimed[group] == gone[group]) Claimed[group] = 0;
        }
        if (std::none_of(Claimed.begin(), Claimed.end(), [](uint32_t press) { return press != 0; })) {
            idle = std::move(Correlator);
        }
        Freeing = idle != nullptr;
    }
    if (!idle) return;
    idle.reset();
    const RSynchronizer::Locker lent(Lock);
    Freeing = false;
}

std::unique_ptr<SyncorCorrelator> SyncorHandOver::Forget() {
    const RSynchronizer::Locker lent(Lock);
    Claimed.fill(0);
    return std::move(Correlator);
}
