#pragma once

#include "dsp/envelope/envelope.h"
#include "dsp/envelope/envelope_computer.h"

class RSynchronizer;

/// A delay-attack-hold-decay-sustain-release curve, kept as an envelope with a ready computer. The owner sets the
/// fields, then calls `UpdateEnvelope`; until then the envelope and the phase ends are stale.
class RADSR {
public:
    /// Rebuilds the phase ends, `Envelope` and `Computer` under `Lock`, so that other holders of the lock see either
    /// the old curve or the new one. Throws "Could not acquire mutex." before anything changes.
    void UpdateEnvelope();

    // Durations before scaling.
    double Delay = 0;
    double Attack = 0;
    double Hold = 0;
    double Decay = 0;
    double Release = 0;
    /// 0 to 1.
    double Sustain = 0;
    /// The corner rounding of the inner points, 0 to 1.
    double Smoothing = 0;
    // Curvatures, -1 to 1.
    double AttackShape = 0;
    double DecayShape = 0;
    double ReleaseShape = 0;
    /// The factor on every duration.
    double TimeScale = 1;

    // The scaled times at which the phases end.
    double DelayEnd = 0;
    double AttackEnd = 0;
    double HoldEnd = 0;
    double DecayEnd = 0;
    double SustainEnd = 0;
    double ReleaseEnd = 0;

    REnvelope Envelope;
    REnvelopeComputer Computer;
    /// Build from the two drawn shapes instead of the durations' fixed construction.
    bool CustomShapes = false;
    REnvelope AttackEnvelope;
    REnvelope ReleaseEnvelope;
    /// Guards the update; null locks nothing. Borrowed.
    RSynchronizer* Lock = nullptr;

    /// The sustain phase is always drawn this many scaled units long.
    static constexpr double kSustainLength = 0.05;

private:
    void BuildFixed();
    void BuildFromShapes();
};
