#pragma once

class RAxisRendererPercents;
class REnvelope;

/// Marks every 20% across the envelope's limits, both ends rounded half up; 0 to 100 without an envelope. Limits
/// so far apart that the marks would not fit a screen are marked in coarser steps.
void SetPercentAxes(RAxisRendererPercents& x, RAxisRendererPercents& y, const REnvelope* envelope);
