/*
 * Paints controls from the style's pictures, fills and frames, and answers the size and position
 * questions that go with them. DrawControl chooses a routine by control type; most of these end in
 * DrawElement, which picks the state of an element and lets DrawState paint it. Rectangles include
 * their right and bottom edges, hence the many "- 1" terms. The tracker's geometry is worked out
 * both for drawing and for GetValueButtonRect and PositionToFraction, so a change to one has to be
 * carried to the others. Caption text depends on the caption panel having been created and shown
 * beforehand.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/exception.h"
#include "graphics/shaded_fill.h"
#include "gui_core/control.h"
#include "gui_core/style_reads.h"
#include "styles/textured_style.h"

namespace {

// Multiplies two alphas without a division. Adding 1 makes 255 neutral on either side: own 255
// with alpha 180 gives 256 * 180 >> 8 = 180, and own 100 with alpha 255 gives 101 * 255 >> 8 =
// 100. An own value of 0 stays 0, and 128 with 128 gives 64.
uint8_t Combined(uint8_t own, uint8_t alpha) {
    return static_cast<uint8_t>(((own + 1) * alpha) >> 8);
}

bool IsEmpty(const RRect& rect) {
    // Edges are inclusive, so {0, 0, 0, 0} is one pixel and {0, 0, -1, -1} is empty.
    return rect.Right < rect.Left || rect.Bottom < rect.Top;
}

void DrawImagePart(RDrawer& drawer, const RRect& to, const RBitmap& bitmap, const RRect& from, RBitmapFill mode,
                   uint8_t alpha, RColorOp op) {
    // Comes before the mode is looked at, so a bitmap without pixels draws nothing even with an
    // invalid mode.
    if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1) return;
    switch (mode) {
        case RBitmapFill::Stretch: drawer.StretchBlt(to, bitmap, from, alpha, op); return;
        // The axes cross on purpose: a pattern along one axis goes with the blit that stretches
        // along the other.
        case RBitmapFill::HPattern: drawer.StretchBltV(to, bitmap, from, alpha, op); return;
        case RBitmapFill::VPattern: drawer.StretchBltH(to, bitmap, from, alpha, op); return;
        case RBitmapFill::Pattern: drawer.PatBlt(to, bitmap, from, alpha, op); return;
        // Count and values outside the enumeration leave the switch and reach the throw.
        case RBitmapFill::Count: break;
    }
    RThrow("Invalid bitmap layout flags specified for processing."_s);
}

// Null for a control that does not offer RStyledState; callers then fall back to defaults such as
// no values or an unchecked box.
const RStyledState* StateOf(const RControl& control) {
    return dynamic_cast<const RStyledState*>(&control);
}

}  // namespace

// Draws a picture in up to nine parts: corners of cx by cy copied pixel for pixel, edges filled
// along their length, and a centre that takes the rest. With cx = 10 and a target from 0 to 99,
// the left corner covers 0 to 9, the middle 10 to 89 and the right corner 90 to 99. The source is
// cut by the same corner sizes.
void RTexturedStyle::DrawImage(RDrawer& drawer, const RRect& d, const RBitmap& bitmap, const RRect& s, int32_t cx,
                               int32_t cy, RBitmapFill centre, RBitmapFill topBottom, RBitmapFill leftRight,
                               uint8_t alpha, RColorOp op) {
    if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1) return;
    // At equal size the parts would meet exactly as in the source, so one plain copy replaces them
    // and the fill modes play no part.
    if (d.GetWidth() == s.GetWidth() && d.GetHeight() == s.GetHeight()) {
        drawer.BitBlt(d, bitmap, {s.Left, s.Top}, alpha, op);
        return;
    }
    // A corner size of 0 drops the edges on that axis: with cx = 0 the top and bottom edges run
    // the full width, and with both at 0 the centre is the whole picture.
    if (cy > 0) {
        DrawImagePart(drawer, {d.Left + cx, d.Top, d.Right - cx, d.Top + cy - 1}, bitmap,
                      {s.Left + cx, s.Top, s.Right - cx, s.Top + cy - 1}, topBottom, alpha, op);
        DrawImagePart(drawer, {d.Left + cx, d.Bottom - cy + 1, d.Right - cx, d.Bottom}, bitmap,
                      {s.Left + cx, s.Bottom - cy + 1, s.Right - cx, s.Bottom}, topBottom, alpha, op);
        if (cx > 0) {
            // BitBlt gets a source point and no source size, so corners keep their scale whatever
            // the target size.
            drawer.BitBlt({d.Left, d.Top, d.Left + cx - 1, d.Top + cy - 1}, bitmap, {s.Left, s.Top}, alpha, op);
            drawer.BitBlt({d.Left, d.Bottom - cy + 1, d.Left + cx - 1, d.Bottom}, bitmap, {s.Left, s.Bottom - cy + 1},
                          alpha, op);
            drawer.BitBlt({d.Right - cx + 1, d.Top, d.Right, d.Top + cy - 1}, bitmap, {s.Right - cx + 1, s.Top}, alpha,
                          op);
            drawer.BitBlt({d.Right - cx + 1, d.Bottom - cy + 1, d.Right, d.Bottom}, bitmap,
                          {s.Right - cx + 1, s.Bottom - cy + 1}, alpha, op);
        }
    }
    if (cx > 0) {
        DrawImagePart(drawer, {d.Left, d.Top + cy, d.Left + cx - 1, d.Bottom - cy}, bitmap,
                      {s.Left, s.Top + cy, s.Left + cx - 1, s.Bottom - cy}, leftRight, alpha, op);
        DrawImagePart(drawer, {d.Right - cx + 1, d.Top + cy, d.Right, d.Bottom - cy}, bitmap,
                      {s.Right - cx + 1, s.Top + cy, s.Right, s.Bottom - cy}, leftRight, alpha, op);
    }
    // Drawn for every combination of corner sizes, as the centre is the one part that does not
    // depend on them being positive.
    DrawImagePart(drawer, {d.Left + cx, d.Top + cy, d.Right - cx, d.Bottom - cy}, bitmap,
                  {s.Left + cx, s.Top + cy, s.Right - cx, s.Bottom - cy}, centre, alpha, op);
}

// Paints picture, fill and frame in that order, each over the one before. The rectangle is the
// caller's own and comes back shrunk by the state's borders, so callers hand in a copy they no
// longer need.
void RTexturedStyle::DrawState(const ElementState& state, RDrawer& drawer, RRect& rect, uint8_t alpha) {
    // The picture is chosen by the target size; without one the state consists of its fill and
    // frame.
    if (const ElementImage* image = state.FindImage({rect.GetWidth(), rect.GetHeight()})) {
        const RBitmap& bitmap = image->Bitmap;
        DrawImage(drawer, rect, bitmap, RRect::FromSize(bitmap.GetSize()), image->HCorner, image->VCorner, image->Fill,
                  image->HFill, image->VFill, Combined(state.Alpha, alpha), state.Op);
    }
    // The borders inset fill and frame but not the picture, which has already been drawn in the
    // full rectangle. From 0 to 99 with a border of 2, they cover 2 to 97.
    rect.Left += state.RectangleBorderX;
    rect.Right -= state.RectangleBorderX;
    rect.Top += state.RectangleBorderY;
    rect.Bottom -= state.RectangleBorderY;
    const RColor fill = state.Color.WithAlpha(Combined(state.Color.Alpha, alpha));
    const RColor frame = state.RectangleColor.WithAlpha(Combined(state.RectangleColor.Alpha, alpha));
    // Rounded shapes take a plain fill; Gradient is looked at just for square corners.
    if (state.CornerSize >= 1) {
        if (state.Color.Alpha) drawer.FillRoundRectangle(rect, state.CornerSize, fill, state.Op);
        if (state.RectangleColor.Alpha) drawer.RoundRectangle(rect, state.CornerSize, frame, state.Op);
        return;
    }
    if (state.Color.Alpha) {
        if (state.Gradient == 0) {
            drawer.FillRectangle(rect, fill, state.Op);
        } else {
            FillShaded(drawer, rect, fill, state.Op, state.Gradient);
        }
    }
    if (state.RectangleColor.Alpha) drawer.Rectangle(rect, frame, state.Op);
}

void RTexturedStyle::DrawElement(const Element& element, RDrawer& drawer, const RRect& rect, RDrawState state) const {
    uint8_t alpha = 255;
    // ChooseState receives alpha as well, so the value starts at fully opaque and is passed on as
    // it stands after the call.
    const ElementState& chosen = element.ChooseState(state, alpha);
    // DrawState shrinks the rectangle it is given, and the one here is const.
    RRect copy = rect;
    DrawState(chosen, drawer, copy, alpha);
}

// Unlike DrawElement, this places the picture by alignment instead of cutting it into nine parts.
// Fill and frame cover the whole rectangle: the state's rectangle borders and gradient are not
// applied.
void RTexturedStyle::DrawElementAligned(const Element& element, RDrawer& drawer, const RRect& rect,
                                        RAlignment alignment, RDrawState state) const {
    uint8_t alpha = 255;
    const ElementState& chosen = element.ChooseState(state, alpha);
    if (const ElementImage* image = chosen.FindImage({rect.GetWidth(), rect.GetHeight()}))
        drawer.AlignedBlt(rect, image->Bitmap, RRect::FromSize(image->Bitmap.GetSize()), ToBltPlacement(alignment),
                          Combined(chosen.Alpha, alpha), chosen.Op);
    const RColor fill = chosen.Color.WithAlpha(Combined(chosen.Color.Alpha, alpha));
    const RColor frame = chosen.RectangleColor.WithAlpha(Combined(chosen.RectangleColor.Alpha, alpha));
    if (chosen.CornerSize < 1) {
        if (chosen.Color.Alpha) drawer.FillRectangle(rect, fill, chosen.Op);
        if (chosen.RectangleColor.Alpha) drawer.Rectangle(rect, frame, chosen.Op);
    } else {
        if (chosen.Color.Alpha) drawer.FillRoundRectangle(rect, chosen.CornerSize, fill, chosen.Op);
        if (chosen.RectangleColor.Alpha) drawer.RoundRectangle(rect, chosen.CornerSize, frame, chosen.Op);
    }
}

void RTexturedStyle::DrawElementStrip(const Element& element, RDrawer& drawer, const RRect& rect,
                                      RDrawState state) const {
    uint8_t alpha = 255;
    const ElementState& chosen = element.ChooseState(state, alpha);
    // The strip's height comes from the state and may exceed the rectangle; the clip keeps the
    // surplus from being painted below it.
    RClipRectSaver clip(drawer, rect);
    // A height of 24 from Top 0 gives a Bottom of 23.
    RRect strip{rect.Left, rect.Top, rect.Right, rect.Top + chosen.Height - 1};
    DrawState(chosen, drawer, strip, alpha);
}

// Returns a pointer into the style's own members, so it stays good as long as the style does. Null
// means either a control type without a frame or a caption type other than the three sizes. The
// grouping of types matches the one in DrawControl, and the two must change together, or a control
// would get the caption of one frame and the picture of another.
const RTexturedStyle::CaptionDefinition* RTexturedStyle::GetCaptionDefinition(RControlType type,
                                                                              RCaptionType caption) const {
    const FrameElement* frame = nullptr;
    switch (type) {
        case RControlType::Window: frame = &Window; break;
        case RControlType::Panel: frame = &Panel; break;
        case RControlType::Control:
        case RControlType::ListBox:
        case RControlType::TreeControl: frame = &Control; break;
        case RControlType::Edit:
        case RControlType::Switcher: frame = &Edit; break;
        case RControlType::Menu: frame = &Menu; break;
        default: return nullptr;
    }
    switch (caption) {
        case RCaptionType::Small: return &frame->Small;
        case RCaptionType::Normal: return &frame->Normal;
        case RCaptionType::Large: return &frame->Large;
        default: return nullptr;
    }
}

int32_t RTexturedStyle::GetCaptionHeight(RControlType type, RCaptionType caption, bool withoutTopBorder) const {
    // Switchers share the edit's frame, so the lookup below would find a caption height for them;
    // this rules it out first.
    if (type == RControlType::Switcher) return 0;
    const CaptionDefinition* definition = GetCaptionDefinition(type, caption);
    if (!definition) return 0;
    // With a caption height of 20 and a top border of 3 the result is 23, or 20 when the border is
    // left out.
    return definition->CaptionHeight + (withoutTopBorder ? 0 : definition->TopBorder);
}

RClientRects RTexturedStyle::GetClientRect(const RControl& control) const {
    RClientRects rects;
    const RControlType type = control.GetControlType();
    // Other types get an empty rectangle, so the test below can read it without asking for a field
    // they do not have.
    const RRect valueButton = type == RControlType::Tracker ? GetValueButtonRect(control) : RRect{0, 0, -1, -1};
    // A tracker's client area is its value field. When the field is off or does not fit, the
    // tracker takes the base style's rectangles instead.
    if (type == RControlType::Tracker && !IsEmpty(valueButton)) {
        rects = {valueButton, valueButton};
    } else if (type == RControlType::Rotator) {
        rects.FrameInner = rects.Content = control.GetRect();
    } else {
        rects = RBaseStyle::GetClientRect(control);
    }
    // The offset moves the rectangles whole: a kind's own parts (a check mark, a knob's dial) push the content along.
    // Neither goes past the control, though: what is laid out in them (a check box's menu button, say) stays inside.
    const KindInset& inset = KindInsets[static_cast<size_t>(type)];
    const RRect whole = control.GetRect();
    for (RRect* rect : {&rects.FrameInner, &rects.Content}) {
        // With a control from 0 to 99, content from 4 to 95 and an offset of 16, the content moves
        // to 20 to 111 and is then cut to 20 to 99.
        const RRect moved = rect->Moved({inset.ContentOffsetX, inset.ContentOffsetY});
        *rect = {std::max(moved.Left, whole.Left), std::max(moved.Top, whole.Top), std::min(moved.Right, whole.Right),
                 std::min(moved.Bottom, whole.Bottom)};
    }
    return rects;
}

RSize RTexturedStyle::GetClientSizeOffsets(const RControl& control) const {
    RSize least = RBaseStyle::GetClientSizeOffsets(control);
    const int32_t caption = GetCaptionBarWidth(control);
    // The bar width spans the control from edge to edge, so the outer frame is taken off at both
    // sides: a caption of 150 with a frame of 5 asks for 140. The base value wins when it is
    // larger.
    if (caption > 0)
        least.Width = std::max(least.Width, caption - 2 * GetControlFrame(control, RFramePart::Outer).Width);
    return least;
}

RSize RTexturedStyle::GetFrameOffsets(const RControl& control) const {
    const RSize frame = GetFrameSize(control.GetControlType(), RFramePart::Outer);
    const CaptionDefinition* caption = GetCaptionDefinition(control.GetControlType(), control.GetCaptionType());
    // A caption takes the place of the upper frame edge while the lower one remains: a height of
    // 20 and a frame of 4 give 24, against 8 without a caption.
    return {0, caption ? caption->CaptionHeight + frame.Height : 2 * frame.Height};
}

void RTexturedStyle::DrawFrameElement(const FrameElement& frame, RControl& control, RDrawer& drawer, const RRect& rect,
                                      RDrawState state) const {
    const CaptionDefinition* caption = GetCaptionDefinition(control.GetControlType(), control.GetCaptionType());
    if (!caption) {
        DrawElement(frame.Image, drawer, rect, state);
        return;
    }
    // The lower edge counts from zero and not from rect.Top, so the rectangle has to start at the
    // control's top.
    const RRect strip{rect.Left, rect.Top, rect.Right, caption->CaptionImageHeight - 1};
    // When set, the frame picture begins under the strip and the two do not overlap. Otherwise the
    // picture fills the whole rectangle and the strip must come second, or it would be painted
    // over.
    if (caption->BackgroundUnderCaption) {
        DrawElementStrip(caption->Strip, drawer, strip, state);
        DrawElement(frame.Image, drawer, {rect.Left, caption->CaptionImageHeight, rect.Right, rect.Bottom}, state);
    } else {
        DrawElement(frame.Image, drawer, rect, state);
        DrawElementStrip(caption->Strip, drawer, strip, state);
    }
    // Last, so that neither the strip nor the frame picture covers the text.
    DrawCaptionText(control, drawer, *caption);
}

void RTexturedStyle::DrawCaptionText(RControl& control, RDrawer& drawer, const CaptionDefinition& caption) const {
    // The text goes beside the buttons of the caption panel; before the panel is first laid out there is no place.
    const auto* instance = dynamic_cast<const ControlCaptionInstance*>(control.StyleData.get());
    if (!instance || !instance->Panel->IsVisible()) return;
    // The state factor scales the alpha, for example 200 * 0.5 = 100. The clamp below is needed
    // because converting a float outside the range of uint8_t is undefined.
    const float alpha = caption.CaptionTextColor.Alpha * GetStateFactor(control.GetDrawState());
    const RColor colour = caption.CaptionTextColor.WithAlpha(static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f)));

    // A caption content is drawn in a copy that takes the caption's font and colour.
    RShared<RContentData> content;
    RString text;
    const RFont* font = nullptr;
    int32_t width = 0;
    if (control.HasCaptionContent()) {
        content = control.GetCaptionContent();
        // Makes the copy private before font, colour and alignment are written, so the control's
        // own content keeps its values.
        RContentData& own = content.MakeUnique();
        own.Font = caption.CaptionFont;
        own.TextColor = colour;
        own.Alignment = RAlignment::Left;
        // Width is needed for centring alone; otherwise it stays 0 and the measuring is saved.
        if (caption.CenterText) width = own.ComputeSize(drawer).Width;
    } else {
        text = control.GetText();
        font = drawer.GetFont(caption.CaptionFont);
        // Leaves before the clip is touched. From here on, either content is set or font is not
        // null, which the drawing at the end relies on.
        if (text.IsEmpty() || !font) return;
        if (caption.CenterText) width = font->GetTextWidth(text);
    }

    const RPanel& panel = *instance->Panel;
    // Turns panel coordinates into the control's, since the drawer works in those of the control;
    // the style's text offset is added on the way.
    const RPoint at = panel.GetOffsetInParent() + RPoint{0, caption.CaptionTextOffset};
    // The active rectangle is the room that the docked buttons leave, while the client rectangle
    // below spans the panel including the buttons.
    const RRect frame = panel.GetActiveRect().Moved(at);
    const RRect area = panel.GetClientRect().Moved(at);
    RRect place = frame;
    // The room left beside the text in the full panel: an area from 0 to 199 and a text 80 wide
    // leave 120.
    const int32_t free = area.Right - width - area.Left + 1;
    if (caption.CenterText && free > 0) {
        // Centred on the whole caption first: with 120 free the text gets 60 to 139. If the
        // buttons reach into that place, it is centred in the remaining frame instead: a frame
        // from 0 to 119 gives narrow = 20 and a place from 20 to 99. A text wider than the frame
        // makes narrow negative, and the place then sticks out evenly on both sides and is cut by
        // the clip.
        const RRect centred{area.Left + free / 2, area.Top, area.Right - free / 2, area.Bottom};
        const int32_t narrow = (frame.GetWidth() - width) / 2;
        place = frame.Contains(centred) ? centred
                                        : RRect{frame.Left + narrow, frame.Top, frame.Right - narrow, frame.Bottom};
    }
    // A long title stops where the buttons begin.
    const RClipRectSaver clip(drawer);
    // Intersected with the clip already in force, so the text does not spill out of the region
    // being painted.
    drawer.SetClipRect(clip.GetSaved().Intersection(frame));
    if (content) {
        content->Draw(drawer, place);
    } else {
        drawer.AlignedTextOut(*font, place, text, RTextFlags::VCenter | RTextFlags::SingleLine, colour,
                              caption.CaptionTextOp);
    }
}

namespace {

/// Room beside the text inside the value field.
constexpr int32_t kValueTextPadding = 8;

/// The field is as wide as the style draws it, and wider only where the tracker's own value texts would not fit it.
int32_t ValueButtonWidth(const RTexturedStyle::SliderElement& slider, const RControl& control) {
    // With a natural width of 40, a text of 50 widens the field to 58, while a text of 30 leaves
    // it at 40 because 38 still fits. A text width of 0 stands for no text to measure.
    const int32_t natural = slider.ValueButton.GetNormal().GetNaturalSize().Width;
    const RStyledState* reads = StateOf(control);
    const int32_t text = reads ? reads->GetValueTextWidth() : 0;
    return text > 0 ? std::max(natural, text + kValueTextPadding) : natural;
}

}  // namespace

// Draws an optional value field at the right, then a bar whose selector runs from low to high,
// both given as fractions of the bar. The rectangle is taken by value because the field is cut off
// from it.
void RTexturedStyle::DrawRangeBar(const SliderElement& slider, RDrawer& drawer, const RControl& control, double low,
                                  double high, RRect rect, RDrawState state) const {
    const RClipRectSaver clip(drawer);
    const RStyledState* reads = StateOf(control);
    if (slider.EnableValueButton && (!reads || reads->ShowsValueButton())) {
        const int32_t width = ValueButtonWidth(slider, control);
        // The field appears only if the control is at least 1.3 times as wide, so a field of 40
        // needs 52. GetValueButtonRect makes the same test; if they differed, the field would be
        // drawn where the client area does not expect it, or the other way round.
        if (width * 1.3 <= rect.GetWidth()) {
            DrawElement(slider.ValueButton, drawer, {rect.Right - width, rect.Top, rect.Right, rect.Bottom}, state);
            // The bar now ends one pixel left of the field.
            rect.Right -= width + 1;
        }
    }
    const int32_t b = slider.BorderSize;
    // For a rectangle from 0 to 110 and a border of 5 the length is 100, so low 0.25 and high 0.75
    // give x1 = 30 and x2 = 80. The selector covers 30 to 80 and the bar picture 0 to 29 and 81 to
    // 110.
    const int32_t length = rect.Right - 2 * b - rect.Left;
    const int32_t x1 = static_cast<int32_t>(length * low) + b;
    const int32_t x2 = static_cast<int32_t>(length * high) + b;
    const RRect saved = clip.GetSaved();
    // Each part is drawn as the whole element in the whole bar and cut by the clip, so its picture
    // keeps its place and scale while the value moves.
    const auto clipped = [&](const Element& element, const RRect& part) {
        const RRect limit = saved.Intersection(part);
        // A part without pixels, such as the piece right of a full bar, or one outside the saved
        // clip is skipped.
        if (IsEmpty(limit)) return;
        drawer.SetClipRect(limit);
        DrawElement(element, drawer, rect, state);
    };
    // Without overlay the bar is left out under the selector, so it cannot show through a
    // translucent one. With overlay the complete bar lies below it.
    if (slider.SelectorOverlay == 0) {
        clipped(slider.Image, {rect.Left, rect.Top, x1 - 1, rect.Bottom});
        clipped(slider.Image, {x2 + 1, rect.Top, rect.Right, rect.Bottom});
    } else {
        drawer.SetClipRect(saved);
        DrawElement(slider.Image, drawer, rect, state);
    }
    // Both ends are inclusive, so equal low and high still leave a selector one pixel wide.
    clipped(slider.Selector, {x1, rect.Top, x2, rect.Bottom});
    drawer.SetClipRect(saved);
}

void RTexturedStyle::DrawDial(const DialElement& dial, RDrawer& drawer, const RControl& control, bool knob,
                              RDrawState state) const {
    const RStyledState* reads = StateOf(control);
    // A dial without a value stands at its start.
    const double value = reads && reads->GetValueCount() > 0 ? reads->GetNormalizedValue(0) : 0.0;
    const int32_t w = control.GetWidth(), h = control.GetHeight();
    // Size of the first picture of the normal state, or zero when the element has none.
    const auto firstSize = [](const Element& element) {
        const auto& images = element.GetNormal().Images;
        return images.empty() ? RSize{} : images.front()->Bitmap.GetSize();
    };
    // The value sweeps the full circle less BaseAngle on either side of the bottom. With a
    // BaseAngle of a quarter pi, value 0 gives minus a quarter pi, which drawSelector turns into
    // lower left; 0.5 gives half pi, the top; and 1 gives five quarters pi, the lower right.
    const double angle = (2 * std::numbers::pi - 2 * dial.BaseAngle) * value + dial.BaseAngle - std::numbers::pi / 2;
    const RSize selector = firstSize(dial.Selector);
    // The selector is centred on the point at the angle on the ellipse of radii (rx, ry), drawn in by the ratio.
    const auto drawSelector = [&](RPoint centre, int32_t rx, int32_t ry) {
        // Truncated to whole pixels before and after the ratio: a radius of 50 at 45 degrees gives
        // 35, and a ratio of 0.8 makes it 28. The minus signs turn the angle so that it grows
        // clockwise from the left, with y running downwards.
        const auto px = static_cast<int32_t>(static_cast<int32_t>(rx * -std::cos(angle)) * dial.SelectorRatio);
        const auto py = static_cast<int32_t>(static_cast<int32_t>(ry * -std::sin(angle)) * dial.SelectorRatio);
        const RPoint leftTop{centre.X + px - selector.Width / 2, centre.Y + py - selector.Height / 2};
        DrawElement(dial.Selector, drawer, RRect::FromSize(leftTop, selector), state);
    };
    if (knob) {
        // The dial stays round at every size factor. The cover lies over the knob from where its picture puts the
        // face, moved by as much as the dial grew, so that its plate begins beside the dial, not over it.
        const int32_t kw = GetKnobDialWidth();
        DrawElement(dial.Image, drawer, {0, 0, kw - 1, h - 1}, state);
        // Drawn over the dial and under the selector. A dial width of 60 with a picture 48 wide
        // starts the cover at x = 12.
        DrawElement(dial.ValueButton, drawer, {kw - firstSize(dial.Image).Width, 0, w - 1, h - 1}, state);
        drawSelector({kw / 2, h / 2}, kw / 2, h / 2);
        return;
    }
    // The dial is centred in the height above the value button: 100 less a button height of 20
    // puts the centre at 40.
    const int32_t cx = w / 2, cy = (h - dial.ValueButton.GetNormal().Height) / 2;
    RSize image = firstSize(dial.Image);
    // Guards the divisions below: a control without extent or a missing picture keeps the size
    // unscaled.
    if (w > 0 && h > 0 && image.Width != 0 && image.Height != 0) {
        // The larger ratio decides, so the picture fits on both axes and keeps its proportions:
        // 100 by 100 in a control 50 wide and 80 high gives max(2, 1.25) = 2 and a size of 50 by
        // 50. A ratio below 1 enlarges the picture.
        const double q = std::max(static_cast<double>(image.Width) / w, static_cast<double>(image.Height) / h);
        image = {static_cast<int32_t>(image.Width * (1 / q)), static_cast<int32_t>(image.Height * (1 / q))};
    }
    // Built from halves around the centre, so a width of 50 covers 51 pixels with its inclusive
    // edges; halving that again for the selector gives a radius of 25.
    const RRect face{cx - image.Width / 2, cy - image.Height / 2, cx + image.Width / 2, cy + image.Height / 2};
    DrawElement(dial.Image, drawer, face, state);
    drawSelector({cx, cy}, face.GetWidth() / 2, face.GetHeight() / 2);
}

void RTexturedStyle::DrawScrollBar(const ScrollBarElement& element, RDrawer& drawer, RControl& control, bool vertical,
                                   RDrawState state) const {
    const RRect whole = control.GetRect();
    DrawElement(element.Image, drawer, whole, state);
    auto* bar = dynamic_cast<RStyledScrollBar*>(&control);
    // A control that reports a scroll bar type but is not an RStyledScrollBar gets the track
    // without a thumb.
    if (!bar) return;
    // Has to run before the thumb is drawn, since ThumbFirst and ThumbLast are read from the bar
    // just after it. This is why drawing needs the control non-const.
    bar->ComputeThumb(element.ArrowSize, element.LocatorHeight);
    DrawElement(element.Locator, drawer,
                vertical ? RRect{0, bar->ThumbFirst, whole.Right, bar->ThumbLast}
                         : RRect{bar->ThumbFirst, 0, bar->ThumbLast, whole.Bottom},
                state);
}

// Without a default case, so that a compiler can warn when a new control type is not handled. The
// value reads may be null here; the routines that receive them check for that.
void RTexturedStyle::DrawControl(RControl& control, RDrawer& drawer) {
    const RDrawState state = control.GetDrawState();
    const RRect rect = control.GetRect();
    const RStyledState* reads = StateOf(control);
    switch (control.GetControlType()) {
        case RControlType::Empty:
        case RControlType::NoBackground:
        case RControlType::Static: return;
        case RControlType::Window: DrawWindowFrame(control, drawer, rect, state); return;
        case RControlType::Panel: DrawFrameElement(Panel, control, drawer, rect, state); return;
        case RControlType::Control:
        case RControlType::ListBox:
        case RControlType::TreeControl: DrawFrameElement(Control, control, drawer, rect, state); return;
        case RControlType::Edit:
        case RControlType::Switcher: DrawFrameElement(Edit, control, drawer, rect, state); return;
        case RControlType::Menu: DrawFrameElement(Menu, control, drawer, rect, state); return;
        case RControlType::Button: DrawElement(Button.Image, drawer, rect, state); return;
        case RControlType::CaptionButton: DrawElement(CaptionButton.Image, drawer, rect, state); return;
        case RControlType::TabSet: DrawElement(TabSet.Image, drawer, rect, state); return;
        case RControlType::MenuBar: DrawElement(MenuBar.Image, drawer, rect, state); return;
        case RControlType::CheckBox: DrawCheckBox(reads, drawer, rect, state); return;
        case RControlType::Tracker: DrawTracker(reads, drawer, control, rect, state); return;
        case RControlType::ProgressBar:
            // A progress bar is a range that starts at 0, so it shares its drawing with the
            // tracker.
            DrawRangeBar(ProgressBar, drawer, control, 0, reads ? reads->GetProgressFraction() : 0.0, rect, state);
            return;
        case RControlType::Rotator: DrawDial(Rotator, drawer, control, false, state); return;
        case RControlType::Knob: DrawDial(Knob, drawer, control, true, state); return;
        case RControlType::HScrollBar: DrawScrollBar(HScrollBar, drawer, control, false, state); return;
        case RControlType::VScrollBar: DrawScrollBar(VScrollBar, drawer, control, true, state); return;
        case RControlType::Count: return;
    }
}

void RTexturedStyle::DrawWindowFrame(RControl& control, RDrawer& drawer, const RRect& rect, RDrawState state) const {
    DrawFrameElement(Window, control, drawer, rect, state);
    // One resizable axis is enough for the grip, whereas maximizing asks for both.
    if (!control.HasFlag(RControlFlag::ResizableX) && !control.HasFlag(RControlFlag::ResizableY)) return;
    RColor grip = drawer.GetColor(RStdColor::Shape);
    // The standard colour is toned down: an opaque one ends at an alpha of 180.
    grip.Alpha = Combined(grip.Alpha, 180);
    const int32_t w = rect.GetWidth(), h = rect.GetHeight();
    // A small triangle in the lower right corner. For a window of 200 by 100 the points are (193,
    // 97), (197, 97) and (197, 93).
    const RPoint points[] = {{w - 7, h - 3}, {w - 3, h - 3}, {w - 3, h - 7}};
    drawer.FillPolygon(points, grip, RColorOp::Alphablend);
}

void RTexturedStyle::DrawCheckBox(const RStyledState* reads, RDrawer& drawer, const RRect& rect,
                                  RDrawState state) const {
    // Members of a radio group use their own set of pictures; a control without RStyledState
    // counts as a plain, unchecked box.
    const CheckElements& set = reads && reads->IsRadioMember() ? RadioButton : CheckBox;
    DrawElement(set.Image, drawer, rect, state);
    const RCheckBoxState check = reads ? reads->GetCheckState() : RCheckBoxState::Off;
    const RRect box{0, 0, GetMetric(RStyleMetric::CheckBoxIconSize), rect.Bottom};
    uint8_t alpha = 255;
    // A picture that the control supplies for its state replaces the style's mark, and alpha goes
    // into the call so that the picture can bring its own opacity. The background element drawn
    // above stays in both cases.
    if (const RBitmap* own = reads ? reads->GetStateImage(static_cast<uint8_t>(check), alpha) : nullptr) {
        drawer.AlignedBlt(box, *own, RRect::FromSize(own->GetSize()), RBltPlacement::Center, alpha,
                          RColorOp::Alphablend);
        return;
    }
    // States other than On and Grayed fall back to the Off mark.
    const Element& mark = check == RCheckBoxState::On ? set.On : check == RCheckBoxState::Grayed ? set.Grayed : set.Off;
    DrawElementAligned(mark, drawer, box, RAlignment::Center, state);
}

void RTexturedStyle::DrawTracker(const RStyledState* reads, RDrawer& drawer, const RControl& control, const RRect& rect,
                                 RDrawState state) const {
    const int32_t values = reads ? reads->GetValueCount() : 0;
    // Two values span a range from the first to the second, a single one runs from 0 up to itself,
    // and none leaves an empty range at 0. Values after the second are not drawn. With null reads
    // the count is 0, so the pointer is not followed.
    const double low = values >= 2 ? reads->GetNormalizedValue(0) : 0.0;
    const double high = values >= 2 ? reads->GetNormalizedValue(1) : values == 1 ? reads->GetNormalizedValue(0) : 0.0;
    DrawRangeBar(Tracker, drawer, control, low, high, rect, state);
}

// The tracker's value field

RRect RTexturedStyle::GetValueButtonRect(const RControl& control) const {
    const RStyledState* reads = StateOf(control);
    const int32_t width = ValueButtonWidth(Tracker, control);
    const int32_t w = control.GetWidth();
    // An empty rectangle says that there is no field: it is switched off by the style, hidden by
    // the control, or too wide for it. A field of 40 is dropped at a control width of 50, as it
    // needs 52.
    if (!Tracker.EnableValueButton || (reads && !reads->ShowsValueButton()) || w < width * 1.3) return {0, 0, -1, -1};
    // A control 200 wide with a field of 40 gives 160 to 199.
    return {std::max(w - width, 0), 0, w - 1, control.GetHeight() - 1};
}

// Turns a pixel position along the tracker into a fraction of its bar, the reverse of what
// DrawRangeBar does with low and high. The result is not limited: a position inside the left
// border is negative, and one past the right border is above 1.
double RTexturedStyle::PositionToFraction(const RControl& control, int32_t position) const {
    int32_t length = control.GetWidth();
    // Takes off the field and the pixel beside it, as the drawing does: 200 with a field of 40
    // leaves 159.
    if (!IsEmpty(GetValueButtonRect(control))) length -= ValueButtonWidth(Tracker, control) + 1;
    // The border counts on both sides. A length of 200 with a border of 5 leaves 190, so position
    // 100 gives 95 / 190 = 0.5.
    const int32_t b = Tracker.BorderSize;
    // A tracker too short for its borders has no positions.
    if (length - 2 * b <= 0) return 0;
    return static_cast<double>(position - b) / (length - 2 * b);
}
