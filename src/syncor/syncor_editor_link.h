#pragma once

/// What the effect asks of its open editor. The editor installs one while it is open; without an editor there is
/// none, and the effect runs without any of its displays. `Refresh` and the commands' calls come on the GUI thread; a
/// state load and a re-initialisation of processing may call from any thread, so the editor posts what it must do
/// to its controls. The audio thread's blocks never call.
class SyncorEditorLink {
public:
    /// Shows the delay, the polarity, the main-track mark and the group's bypass anew, at the GUI thread's next pass:
    /// the caller may hold the process-wide lock, which every track's block waits for, or the instance lock.
    virtual void FormatLogView() = 0;
    /// The meters have a new sample rate, or were cleared.
    virtual void MetersReset() = 0;
    /// The periodic refresh: graphs and meters, and the log view once the effect knows its sample rate.
    virtual void Refresh(bool withLogView) = 0;

protected:
    ~SyncorEditorLink() = default;
};
