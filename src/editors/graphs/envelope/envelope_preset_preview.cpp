/*
 * Turns a stored envelope preset into content for a preset list: its name where it has one, and a
 * small bitmap of its curve. `PaintPresetContent` fills in the name first, then expands the preset
 * and has `DrawPresetPreview` add the picture, so the name is still there when no picture can be
 * made. The content only points at the bitmap, which the caller owns through `picture`, so the two
 * have to be kept together.
 */
#include <cmath>

#include "core/exception.h"
#include "editors/graphs/envelope/envelope_graph.h"
#include "editors/graphs/envelope/envelope_preset_view.h"
#include "editors/graphs/envelope_curve.h"
#include "graphics/bitmap.h"
#include "gui_core/control.h"
#include "gui_core/drawer_using_style.h"
#include "gui_core/style.h"
#include "io/xml_exchange.h"
#include "io/xml_item.h"
#include "presets/preset_manager_base.h"

namespace {

constexpr int32_t kPreviewSize = 48;
/// Closer than this, a preset's limit is the envelope's.
constexpr double kLimitTolerance = 1e-50;

/// A limit as a preset stores it; an absent one counts as the envelope's own, written with six decimals.
double ReadLimit(const RXmlItem& preset, const char* name, double own) {
    const RString* text = preset.FindAttribute(RString(name));
    return (text ? *text : RString::Number(own, 6)).ToDouble();
}

// True when the preset's four limits match the envelope's, so that its curve can be drawn on the
// same scale.
bool HasOwnLimits(const RXmlItem& preset, const REnvelope& envelope) {
    const double limits[] = {envelope.MinX, envelope.MaxX, envelope.MinY, envelope.MaxY};
    const char* names[] = {"minx", "maxx", "miny", "maxy"};
    for (int32_t i = 0; i < 4; ++i) {
        // The negated test also rejects NaN: every comparison with it is false, so such a limit
        // counts as different.
        if (!(std::abs(ReadLimit(preset, names[i], limits[i]) - limits[i]) < kLimitTolerance)) return false;
    }
    return true;
}

}  // namespace

// Whenever this returns false, `content` and `picture` are still untouched, because both are
// written only after the last check. The caller relies on that to fall back to the name it has
// already put there.
bool REnvelopeGraph::DrawPresetPreview(const REnvelopeGraph& owner, const RXmlItem& preset,
                                       RShared<RContentData>& content, std::unique_ptr<RBitmap>& picture,
                                       const RControl& control) {
    const auto lock = owner.LockEnvelope();
    const REnvelope& own = owner.GetEnvelope();
    if (!HasOwnLimits(preset, own)) return false;

    // A preset may omit its limits, so the shape starts from the graph's own, which the check
    // above has just matched.
    REnvelope shape;
    shape.MinX = own.MinX;
    shape.MaxX = own.MaxX;
    shape.MinY = own.MinY;
    shape.MaxY = own.MaxY;
    shape.SaveSettings({false, const_cast<RXmlItem&>(preset)});

    const RStyle& style = control.GetStyle();
    auto bitmap = std::make_unique<RBitmap>();
    RDrawerToRBitmap::CreateBitmap(*bitmap, {style.ScaleX(kPreviewSize), style.ScaleY(kPreviewSize)});
    if (bitmap->IsEmpty()) return false;
    const RColor back = control.GetColor(RStdColor::Blue);
    // Zero alpha leaves the picture see-through except for the frame and the curve.
    bitmap->Fill(back.WithAlpha(0));
    RDrawerUsingStyle drawer(control);
    drawer.SetTarget(bitmap.get());
    const RSize size = bitmap->GetSize();
    // The frame's four sides are filled rather than outlined: the system's outline would drop the frame's alpha.
    const RColor frame = back.WithAlpha(static_cast<uint8_t>((back.Alpha + 1) * 32 / 256));
    // The rectangles include their far edge: in a picture 48 pixels wide `right` is 47, and {0, 0,
    // 47, 0} is a row one pixel high.
    const int32_t right = size.Width - 1;
    const int32_t bottom = size.Height - 1;
    for (const RRect& side : {RRect{0, 0, right, 0}, RRect{0, bottom, right, bottom}, RRect{0, 0, 0, bottom},
                              RRect{right, 0, right, bottom}}) {
        // Neighbouring sides share a corner pixel; copying instead of blending keeps the frame's
        // alpha there from adding up.
        drawer.FillRectangle(side, frame, RColorOp::Copy);
    }
    DrawEnvelopeCurve(drawer, shape, RColorOp::Overlay);
    RDrawerToRBitmap::UpdateBitmap(*bitmap);

    RContentData& data = content.MakeUnique();
    // Moving the `unique_ptr` below doesn't move the bitmap itself, so this pointer stays valid
    // for as long as `picture` holds it.
    data.Picture = static_cast<const RBitmap*>(bitmap.get());
    picture = std::move(bitmap);
    return true;
}

bool REnvelopePresetView::GetPresetContent(const RXmlItem& preset, RShared<RContentData>& content,
                                           RControl& /*control*/) const {
    RString name;
    if (!RPresetManagerBase::GetPresetName(preset, name)) {
        content = RShared<RContentData>::Create();
        return false;
    }
    content = RContentData::CreateFromText(name);
    return true;
}

bool REnvelopePresetView::PaintPresetContent(const RXmlItem& preset, RShared<RContentData>& content, RControl& control,
                                             std::unique_ptr<RBitmap>& picture) const {
    // Dropped first, so that the early returns below can't hand back the picture of an earlier
    // preset. `GetPresetContent` then replaces the content that may have pointed to it.
    picture.reset();
    const bool named = GetPresetContent(preset, content, control);
    // A named preset may be stored packed, with the shape inside.
    RXmlItem plain;
    try {
        RPresetManagerBase::ExpandPresetItem(preset, plain);
    } catch (const RException&) {
        // A preset that can't be expanded is still listed if it has a name.
        return named;
    }
    if (!REnvelopeGraph::DrawPresetPreview(Graph, plain, content, picture, control)) return named;
    RContentData& data = content.MakeUnique();
    data.PicturePlacement = RPicturePlacement::Left;
    data.PictureAlignment = RAlignment::Left;
    return true;
}
