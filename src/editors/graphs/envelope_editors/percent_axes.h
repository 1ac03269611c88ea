#pragma once

class RAxisRendererPercents;
class REnvelope;

/// Marks every 20% from `minimum` to `maximum` (fractions, 1 = 100 %), both ends rounded half up; a span whose marks
/// would not fit a screen is marked in coarser steps.
void SetPercentAxis(RAxisRendererPercents& axis, double minimum, double maximum);

/// Marks every 20% across the envelope's limits, both ends rounded half up; 0 to 100 without an envelope. Limits
/// so far apart that the marks would not fit a screen are marked in coarser steps.
void SetPercentAxes(RAxisRendererPercents& x, RAxisRendererPercents& y, const REnvelope* envelope);
