/*
 * Turns the phase settings into envelope points and then into a computer ready for rendering.
 * UpdateEnvelope holds the lock while one of two builders fills the phase ends and the envelope;
 * the computer is built last because it reads the finished points. One builder places corners from
 * the durations, the other scales two drawn shapes and joins them.
 */
#include "dsp/envelope/adsr.h"

#include "core/lock.h"

#include <algorithm>
#include <cmath>

namespace {

REnvelopePoint Corner(double x, double y, double curvature, double smoothX1 = 0, double smoothX2 = 0) {
    REnvelopePoint point;
    point.X = x;
    point.Y = y;
    point.Flags = 0;
    point.Curvature = curvature;
    point.SmoothX1 = smoothX1;
    point.SmoothX2 = smoothX2;
    return point;
}

}  // namespace

void RADSR::UpdateEnvelope() {
    RSynchronizer::Locker locker(Lock);
    if (CustomShapes)
        BuildFromShapes();
    else
        BuildFixed();
    Computer.Build(Envelope);
}

// With attack 0.1, decay 0.2, sustain 0.5, release 0.3, no delay or hold and a scale of 1, the
// corners lie at X 0, 0.1, 0.3, 0.35 and 0.65.
void RADSR::BuildFixed() {
    DelayEnd = TimeScale * Delay;
    AttackEnd = DelayEnd + TimeScale * Attack;
    HoldEnd = AttackEnd + TimeScale * Hold;
    DecayEnd = HoldEnd + TimeScale * Decay;
    SustainEnd = DecayEnd + kSustainLength * TimeScale;
    ReleaseEnd = SustainEnd + TimeScale * Release;

    REnvelopePoints& points = Envelope.Points;
    points.clear();
    points.push_back(Corner(0, 0, -AttackShape));
    // Left out without a delay, as it would repeat the first corner.
    if (DelayEnd > 0) points.push_back(Corner(DelayEnd, 0, -AttackShape, Smoothing, Smoothing));
    points.push_back(Corner(AttackEnd, 1, DecayShape, Smoothing, Smoothing));
    if (HoldEnd - 1e-20 > AttackEnd) points.push_back(Corner(HoldEnd, 1, DecayShape, Smoothing, Smoothing));
    // At full sustain the curve is level up to SustainEnd, so this corner is dropped.
    if (std::abs(Sustain - 1) >= 1e-50) points.push_back(Corner(DecayEnd, Sustain, 0, Smoothing));
    points.push_back(Corner(SustainEnd, Sustain, ReleaseShape));
    points.push_back(Corner(ReleaseEnd, 0, 0));
    Envelope.MinX = 0;
    Envelope.MaxX = ReleaseEnd;
}

void RADSR::BuildFromShapes() {
    DelayEnd = 0;
    AttackEnd = HoldEnd = DecayEnd = TimeScale * Attack;
    SustainEnd = DecayEnd + kSustainLength * TimeScale;
    ReleaseEnd = SustainEnd + TimeScale * Release;

    Envelope = AttackEnvelope;
    for (REnvelopePoint& point : Envelope.Points) point.X *= AttackEnd;
    Envelope.MinX = 0;
    Envelope.MaxX = ReleaseEnd;

    // A copy, so the drawn release stays unscaled for the next update.
    REnvelopePoints release = ReleaseEnvelope.Points;
    double low = ReleaseEnvelope.MinY, high = ReleaseEnvelope.MaxY;
    for (REnvelopePoint& point : release) point.X = point.X * (TimeScale * Release) + SustainEnd;
    // The release starts at the level where the attack ended.
    if (!release.empty() && !Envelope.Points.empty() && std::abs(release.front().Y) >= 1e-50) {
        // An attack ending at 0.8 and a release starting at 0.5 give 1.6.
        const double k = Envelope.Points.back().Y / release.front().Y;
        for (REnvelopePoint& point : release) point.Y *= k;
        low *= k, high *= k;
    }
    if (release.size() >= 2) {
        const auto [least, most] =
            std::minmax_element(release.begin(), release.end(), [](const auto& a, const auto& b) { return a.Y < b.Y; });
        const double m = least->Y, mm = most->Y;
        if (mm - 1e-20 > m)
            for (auto point = release.begin() + 1; point != release.end(); ++point)
                point->Y = (point->Y + (low - m)) * (high - low) / (mm - m);
    }
    Envelope.AppendPoints(release);
    // Needs MinX and MaxX set above, as points are clamped to them.
    Envelope.ValidatePoints();
}
