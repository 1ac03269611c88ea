#pragma once

#include <cstdint>

#include "syncor/syncor_analysis_types.h"
#include "syncor/syncor_member_record.h"

/// What a group (`SyncorGroup`) reaches of one of its tracks: the track's record in the group, which the track holds,
/// and what the group reads of the track or tells it. The effect is the one track there is; the group knows it only
/// through this.
///
/// The record is the group's to write, under the locks that its fields name. The track reads it, and its own thread
/// writes the few fields that the record says so of; every other write is a call of the group.
class SyncorGroupTrack {
public:
    /// How the last "Analyse" that reached the track went.
    enum class AnalysisState : int32_t {
        Idle,       ///< none since the instance was created
        Capturing,  ///< waiting for the transport, capturing, or waiting for the other tracks
        Measured,   ///< the delay and polarity are new
        NotDone,    ///< the capture ended without a measurement; the old settings stand, and the reason says why
    };

    const SyncorMemberRecord& GetMemberRecord() const { return MemberRecord; }
    /// The record to write, for the group alone: the effect hides it.
    SyncorMemberRecord& GetGroupPart() { return MemberRecord; }
    bool IsCapturing() const { return MemberRecord.CaptureStart != SyncorMemberRecord::kNotCapturing; }

    // What the group reads. Under the group's lock, which its calls check, on the thread that holds it, or on its
    // shared side in the track's own block (`SyncorGroup::SyncSteady`). In the plug-in that is the process-wide lock.

    /// The measured delay, and whether the track plays inverted.
    virtual int32_t GetComputedDelay() const = 0;
    virtual bool IsPhaseInverted() const = 0;
    /// The user's "Delay", added to the measured one.
    virtual int32_t GetUserDelay() const = 0;
    virtual bool IsMainTrack() const = 0;
    /// Whether the host bypasses the track.
    virtual bool IsHostBypassed() const = 0;
    virtual double GetSampleRate() const = 0;
    /// The channels that the host processes, 0 until the track is prepared.
    virtual int32_t GetChannelCount() const = 0;
    /// The channels that a capture adds up: as many as the track processes, up to those that it can.
    virtual int32_t GetCaptureChannels() const = 0;
    /// The samples that a capture of the track holds, at its rate.
    int32_t GetCaptureLength() const { return SyncorCapture::GetLengthAt(GetSampleRate()); }
    /// Whether `capture` is sized for the track's rate and channels as they are now.
    bool FitsCapture(const SyncorCapture& capture) const {
        return capture.Fits(GetCaptureLength(), GetCaptureChannels());
    }
    virtual double GetNoiseFloorAmplitude() const = 0;
    /// "Maximum delay", as it was when the analysis began, in samples of the capture.
    virtual int32_t GetMaxLag() const = 0;
    /// Whether the analysis that the track captures for also detects inverted polarity.
    virtual bool AnalysesWithPhase() const = 0;
    virtual AnalysisState GetAnalysisState() const = 0;

    // What the group tells it of an analysis. Under the group's lock, which its calls check.

    /// Takes the delay and polarity that an analysis measured.
    virtual void SetMeasured(int32_t delay, bool inverted) = 0;
    /// Marks whether the last analysis measured the other tracks against this one.
    virtual void SetAnalysisReference(bool reference) = 0;
    /// The track is "not done", for `why`; `lag`: by how many samples it lags behind the reference there.
    virtual void SetNotDone(SyncorAnalysisReason why, int32_t lag = 0) = 0;

protected:
    SyncorGroupTrack() = default;
    ~SyncorGroupTrack() = default;
    SyncorGroupTrack(const SyncorGroupTrack&) = delete;
    SyncorGroupTrack& operator=(const SyncorGroupTrack&) = delete;

    /// Under the process-wide lock, but where its fields say otherwise.
    SyncorMemberRecord MemberRecord;
};
