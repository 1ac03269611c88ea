/*
 * Implements a look for GUI tests whose sizes and colours can be worked out by hand. Two helpers,
 * the frame width by control type and the caption height by caption type, feed the size,
 * client-rectangle and hit-test methods as well as the drawing, so a change to either moves layout
 * and pictures together. Drawing takes its colours from GetFill and GetColor. Fonts and cursors
 * are made in the constructor and handed out as pointers into the style, while the renderer is
 * made when an owner is first set.
 */
#include "support/gui_core/flat_style.h"

#include <algorithm>

#include "graphics/bitmap.h"
#include "gui_core/control.h"
#include "gui_core/renderer.h"
#include "support/graphics/test_font.h"

namespace {

RColor Gray(uint8_t level) {
    return RColor::FromRGB(level, level, level);
}

}  // namespace

RFlatStyle::RFlatStyle() {
    LoadMonospacedTestFont(Normal, 10);
    // Bold has the face and size of Normal, so bold text takes exactly the same room.
    LoadMonospacedTestFont(Bold, 10);
    LoadMonospacedTestFont(Large, 14);
    for (size_t i = 0; i < Cursors.size(); ++i) {
        Cursors[i].Image = std::make_unique<RBitmap>(RSize{2, 2});
        // The red level tells the cursors apart: cursor 3 gets 48, and the last one, 13, gets 208,
        // which still fits in a byte.
        Cursors[i].Image->Fill(RColor::FromRGB(uint8_t(i * 16), 0, 0));
    }
}

RFlatStyle::~RFlatStyle() = default;

RStyleDescription RFlatStyle::GetDescription() const {
    return {.MajorVersion = 1, .Name = "Flat", .Description = "Fixed metrics for tests", .Author = "Syncor"};
}

void RFlatStyle::SetOwner(RWindows* owner) {
    RStyle::SetOwner(owner);
    // Made on the first call only. A later call keeps the renderer and just passes it the new
    // owner.
    if (!Renderer) Renderer = std::make_unique<RRenderer_RBitmap>();
    Renderer->SetOwner(owner);
}

RColor RFlatStyle::GetFill(RControlType type, RDrawState state) {
    // Six levels per type keep the fills of neighbouring types distinct: type value 5 gives red
    // 150 and green 105. The byte holds the result up to type value 22, which gives 252.
    const uint8_t base = static_cast<uint8_t>(120 + 6 * static_cast<int32_t>(type));
    RColor fill = RColor::FromRGB(base, static_cast<uint8_t>(255 - base), 180);
    // Highlighted and Clicked change only the blue part, so the type can still be read from red
    // and green. Clicked is tested later and wins when both are set. A disabled control turns gray
    // whatever its type and other flags.
    if (state.Has(RDrawStateFlag::Highlighted)) fill = RColor::FromRGB(fill.Red, fill.Green, 230);
    if (state.Has(RDrawStateFlag::Clicked)) fill = RColor::FromRGB(fill.Red, fill.Green, 90);
    if (!state.Has(RDrawStateFlag::Enabled)) fill = Gray(160);
    return fill;
}

int32_t RFlatStyle::GetFrameWidth(const RControl& control) {
    const RControlType type = control.GetControlType();
    // These are the two types that DrawControl leaves undrawn, so no room is set aside for a frame
    // that would not appear.
    return type == RControlType::Empty || type == RControlType::NoBackground ? 0 : kFrame;
}

int32_t RFlatStyle::GetCaptionHeight(const RControl& control) {
    return control.GetCaptionType() == RCaptionType::None ? 0 : kCaptionHeight;
}

RFont* RFlatStyle::GetFont(RStdFont font, const RControl*, RDrawState) {
    switch (font) {
        // The four large sizes share one font, and a font that is not listed falls back to Normal,
        // so the result is never null.
        case RStdFont::Bold: return &Bold;
        case RStdFont::Large1:
        case RStdFont::Large2:
        case RStdFont::Large3:
        case RStdFont::Large4: return &Large;
        default: return &Normal;
    }
}

RCursor* RFlatStyle::GetCursor(RStdCursor cursor, const RControl*, RDrawState) {
    // An index past the end gets the last cursor instead of reading outside the array: 20 becomes
    // 13.
    return &Cursors[std::clamp<size_t>(static_cast<size_t>(cursor), 0, Cursors.size() - 1)];
}

RColor RFlatStyle::GetColor(RStdColor color, const RControl*, RDrawState state) const {
    switch (color) {
        // Text is the only colour here that depends on the state.
        case RStdColor::Text: return state.Has(RDrawStateFlag::Enabled) ? kBlack : Gray(100);
        case RStdColor::Shape: return Gray(40);
        case RStdColor::Highlight: return RColor::FromRGB(40, 90, 220);
        case RStdColor::Light: return Gray(230);
        case RStdColor::Dark: return Gray(70);
        case RStdColor::Red: return RColor::FromRGB(210, 30, 30);
        case RStdColor::Green: return RColor::FromRGB(30, 160, 30);
        case RStdColor::Blue: return RColor::FromRGB(30, 60, 210);
        // Count leads to the black below, as does a value outside the enumeration. Without a
        // default label, a compiler can warn when a new colour is not handled here.
        case RStdColor::Count: break;
    }
    return kBlack;
}

int32_t RFlatStyle::GetMetric(RStyleMetric metric) const {
    switch (metric) {
        case RStyleMetric::DefLayoutSpace:
        case RStyleMetric::ScrollerLayoutSpace: return kLayoutSpace;
        case RStyleMetric::AlphaEnabled: return 255;
        case RStyleMetric::AlphaDisabled: return 128;
        case RStyleMetric::DefaultListBoxItemHeight:
        case RStyleMetric::DefaultTreeItemHeight: return 14;
        case RStyleMetric::WindowBorderSizeX:
        case RStyleMetric::WindowBorderSizeY: return kFrame;
        // Any metric not listed is 8, so a new one gets a value without a change here.
        default: return 8;
    }
}

void RFlatStyle::AdjustForCaption(const RControl& control, RRect& rect) const {
    rect.Top += GetCaptionHeight(control);
}

int32_t RFlatStyle::AddFrameSize(const RControl& control, RDirection direction, int32_t size) const {
    const int32_t caption = direction == RDirection::Vertical ? GetCaptionHeight(control) : 0;
    // A client height of 100 in a framed control with a caption becomes 100 + 2 + 16 = 118, and a
    // client width of 100 becomes 102.
    return size + 2 * GetFrameWidth(control) + caption;
}

int32_t RFlatStyle::SubtractFrameSize(const RControl& control, RDirection direction, int32_t size) const {
    const int32_t caption = direction == RDirection::Vertical ? GetCaptionHeight(control) : 0;
    // Undoes AddFrameSize, so 118 gives 100 again. A size smaller than the frame and caption gives
    // 0 rather than a negative length, and adding the frame to that does not restore the size.
    return std::max(0, size - 2 * GetFrameWidth(control) - caption);
}

RSize RFlatStyle::ComputeSizeWithFrame(const RControl& control, RSize client, RFramePart part) const {
    // Content is the client area itself, so nothing is added. Any other part gets the frame and
    // the caption.
    if (part == RFramePart::Content) return client;
    return {AddFrameSize(control, RDirection::Horizontal, client.Width),
            AddFrameSize(control, RDirection::Vertical, client.Height)};
}

RClientRects RFlatStyle::GetClientRect(const RControl& control) const {
    const int32_t frame = GetFrameWidth(control);
    const RRect inner = RRect::FromSize(control.GetSize()).Inflated(-frame, -frame);
    RRect content = inner;
    // The caption is taken from the content only. In a framed control with a caption, FrameInner
    // starts 1 pixel down and Content 17.
    content.Top += GetCaptionHeight(control);
    return {.FrameInner = inner, .Content = content};
}

RSize RFlatStyle::GetMinimalSize(const RControl& control) const {
    const int32_t frame = GetFrameWidth(control);
    // What remains when the client area is empty: 2 by 18 for a framed control with a caption.
    return {2 * frame, 2 * frame + GetCaptionHeight(control)};
}

RSize RFlatStyle::GetFrameOffsets(const RControl& control) const {
    return {0, 2 * GetFrameWidth(control) + GetCaptionHeight(control)};
}

bool RFlatStyle::IsPointInControl(const RControl& control, RPoint point) const {
    return RRect::FromSize(control.GetSize()).Contains(point);
}

bool RFlatStyle::IsInCaption(const RControl& control, RPoint point) const {
    const int32_t frame = GetFrameWidth(control);
    // With a frame of 1 and a caption of 16, rows 1 to 16 match. Without a caption the range is
    // empty and the answer is false.
    return point.Y >= frame && point.Y < frame + GetCaptionHeight(control) && IsPointInControl(control, point);
}

void RFlatStyle::ReleaseControl(RControl& control) {
    control.StyleData.reset();
}

void RFlatStyle::DrawControl(RControl& control, RDrawer& drawer) {
    const RControlType type = control.GetControlType();
    if (type == RControlType::Empty || type == RControlType::NoBackground) return;
    const RDrawState state = control.GetDrawState();
    const RRect whole = RRect::FromSize(control.GetSize());
    // The fill covers the whole control, so it must come before the outline, which it would
    // otherwise paint over.
    drawer.FillRectangle(whole, GetFill(type, state), RColorOp::Copy);
    drawer.Rectangle(whole,
                     state.Has(RDrawStateFlag::Focused) ? GetColor(RStdColor::Highlight, &control, state)
                                                        : GetColor(RStdColor::Shape, &control, state),
                     RColorOp::Copy);
    const int32_t caption = GetCaptionHeight(control);
    if (caption == 0) return;
    // kFrame can stand here in place of GetFrameWidth because the types without a frame have
    // returned above.
    const RRect bar{kFrame, kFrame, whole.Right - kFrame, kFrame + caption - 1};
    drawer.FillRectangle(bar, GetColor(RStdColor::Dark, &control, state), RColorOp::Copy);
    drawer.AlignedTextOut(*GetFont(RStdFont::Normal, &control, state), bar.Inflated(-2, 0), control.GetText(),
                          RTextFlags::VCenter | RTextFlags::SingleLine, GetColor(RStdColor::Light, &control, state),
                          RColorOp::Alphablend);
}

double RFlatStyle::PositionToFraction(const RControl& control, int32_t position) const {
    // Dividing by the width less one puts the last pixel at 1.0: in a width of 101, position 50
    // gives 0.5 and 100 gives 1.0. The lower limit of 1 avoids a division by zero for widths of 0
    // and 1.
    const int32_t length = std::max(1, control.GetSize().Width - 1);
    return std::clamp(static_cast<double>(position) / length, 0.0, 1.0);
}

void RFlatStyle::DrawCheckIcon(const RControl& control, RDrawer& drawer, RCheckBoxState state, const RRect& rect) {
    drawer.Rectangle(rect, GetColor(RStdColor::Shape, &control, {}), RColorOp::Copy);
    // Every state but Off looks the same, so a picture cannot tell those states apart.
    if (state != RCheckBoxState::Off) {
        drawer.FillRectangle(rect.Inflated(-2, -2), GetColor(RStdColor::Text, &control, {}), RColorOp::Copy);
    }
}

void RFlatStyle::DrawItemBackground(const RControl& control, RDrawer& drawer, const RRect& rect, RItemLook look) {
    // An item can be both selected and current. The fill goes first so that the outline stays
    // visible on it.
    if (look.Selected) drawer.FillRectangle(rect, GetColor(RStdColor::Highlight, &control, {}), RColorOp::Copy);
    if (look.Current) drawer.Rectangle(rect, GetColor(RStdColor::Shape, &control, {}), RColorOp::Copy);
}

void RFlatStyle::DrawTreeExpander(const RControl& control, RDrawer& drawer, const RRect& rect, RPoint center,
                                  bool expanded) {
    drawer.Rectangle(rect, GetColor(RStdColor::Shape, &control, {}), RColorOp::Copy);
    drawer.MoveTo({rect.Left + 2, center.Y});
    drawer.LineTo({rect.Right - 2, center.Y}, GetColor(RStdColor::Text, &control, {}), RColorOp::Copy);
    // An expanded node keeps the horizontal stroke alone, a minus. A collapsed one gets the
    // vertical stroke too, which makes a plus.
    if (expanded) return;
    drawer.MoveTo({center.X, rect.Top + 2});
    drawer.LineTo({center.X, rect.Bottom - 2}, GetColor(RStdColor::Text, &control, {}), RColorOp::Copy);
}

void RFlatStyle::DrawTreeLine(const RControl& control, RDrawer& drawer, RPoint from, RPoint to) {
    drawer.MoveTo(from);
    drawer.LineTo(to, GetColor(RStdColor::Dark, &control, {}), RColorOp::Copy);
}

void RFlatStyle::DrawTab(const RControl& control, RDrawer& drawer, const RRect& rect, bool selected) {
    drawer.FillRectangle(rect, GetColor(selected ? RStdColor::Light : RStdColor::Dark, &control, {}), RColorOp::Copy);
}

void RFlatStyle::DrawMenuBarItem(const RControl& control, RDrawer& drawer, const RRect& rect, bool selected,
                                 bool enabled) {
    // A disabled item is never highlighted, and in that case nothing is drawn at all.
    if (selected && enabled) {
        drawer.FillRectangle(rect, GetColor(RStdColor::Highlight, &control, {}), RColorOp::Copy);
    }
}

void RFlatStyle::DrawSplitterBar(const RControl& control, RDrawer& drawer, const RRect& rect, RDirection, bool active) {
    drawer.FillRectangle(rect, GetColor(active ? RStdColor::Highlight : RStdColor::Dark, &control, {}), RColorOp::Copy);
}
