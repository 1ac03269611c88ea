#pragma once

#include <memory>

#include "preset_windows/preset_view.h"

class RBitmap;
class REnvelopeGraph;

/// Shows envelope shape presets by a small picture of their curve, for those whose limits are the graph's envelope's,
/// and by name where they have one. Envelope presets are stored without names, so one of other limits is left out.
/// The graph must outlive the view.
class REnvelopePresetView : public RPresetView {
public:
    explicit REnvelopePresetView(const REnvelopeGraph& graph) : Graph(graph) {}

    /// The preset's name alone, for lists that cannot keep a picture; false for a preset without one.
    bool GetPresetContent(const RXmlItem& preset, RShared<RContentData>& content, RControl& control) const override;
    /// The picture of `REnvelopeGraph::DrawPresetPreview`, before the name where there is one. False when neither is
    /// there.
    bool PaintPresetContent(const RXmlItem& preset, RShared<RContentData>& content, RControl& control,
                            std::unique_ptr<RBitmap>& picture) const override;

private:
    const REnvelopeGraph& Graph;
};
