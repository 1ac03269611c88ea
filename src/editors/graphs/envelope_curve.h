#pragma once

#include "values/enumerations.h"

class RDrawer;
class REnvelope;

/// Draws the envelope across the drawer, one value per pixel column, in the drawer's shape colour: a preview of a
/// preset, not an editor. A drawer of 2 pixels or less in either direction draws nothing; `MaxY` must differ from
/// `MinY`. GUI thread.
void DrawEnvelopeCurve(RDrawer& drawer, const REnvelope& envelope, RColorOp op);
