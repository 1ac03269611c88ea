#pragma once

#include <memory>

#include "presets/windows/preset_view.h"

class RBitmap;
class REnvelopeGraph;

/// Shows envelope shape presets by name, with a small picture of the curve above the name of each preset whose limits
/// are those of the graph's envelope. The graph must outlive the view.
class REnvelopePresetView : public RPresetView {
public:
    explicit REnvelopePresetView(const REnvelopeGraph& graph) : Graph(graph) {}

    /// The preset's name alone, for lists that cannot keep a picture.
    bool GetPresetContent(const RXmlItem& preset, RShared<RContentData>& content, RControl& control) const override;
    /// The name, with the picture of `REnvelopeGraph::DrawPresetPreview` before it where there is one.
    bool PaintPresetContent(const RXmlItem& preset, RShared<RContentData>& content, RControl& control,
                            std::unique_ptr<RBitmap>& picture) const override;

private:
    const REnvelopeGraph& Graph;
};
