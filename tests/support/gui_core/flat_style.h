/*
 * Gives tests a style whose results they can predict. The public constants and static functions
 * let a test derive the sizes and fills it expects from the same source that layout and drawing
 * use. Questions the style has no answer for, such as icons, caption buttons and value buttons,
 * are settled inline with null, an empty value or false. The fonts and cursors it hands out are
 * its own members.
 */
#pragma once

#include <array>
#include <memory>

#include "graphics/font.h"
#include "gui_core/cursor.h"
#include "gui_core/style.h"

/// A style with fixed metrics and flat colours, for tests: every control but the empty and background-less ones has a
/// one-pixel frame, a caption bar is `CaptionHeight` high, text is DejaVu Sans Mono, in which every character has one
/// width. What it draws depends only on a control's type, draw state and caption, so pictures can be compared.
class RFlatStyle : public RStyle {
public:
    // Applies to each side, so a framed control loses 2 pixels of its width and 2 of its height.
    static constexpr int32_t kFrame = 1;
    // The bar lies inside the frame, so with both the content starts 17 pixels below the top edge.
    static constexpr int32_t kCaptionHeight = 16;
    // GetMetric returns this for both the default and the scroller layout space.
    static constexpr int32_t kLayoutSpace = 2;

    RFlatStyle();
    ~RFlatStyle() override;

    /// The fill of a control of `type` as it looks in `state`.
    static RColor GetFill(RControlType type, RDrawState state);
    // Static, like GetFill, so a test can work out a size without reaching for the running style.
    static int32_t GetFrameWidth(const RControl& control);
    static int32_t GetCaptionHeight(const RControl& control);

    RStyleDescription GetDescription() const override;
    // The constructor builds all that the style needs, so loading and saving leave the stream
    // untouched.
    void LoadResources(RStream&) override {}
    void SaveResources(RStream&) override {}
    // The constructor makes no renderer. The first call of this method does.
    void SetOwner(RWindows* owner) override;

    // Both picture queries return null for every request, so code that runs under this style has
    // to cope with a missing picture.
    RBitmap* GetIcon(RStdIcon, const RControl*, RDrawState) override { return nullptr; }
    RBitmap* GetStdBitmap(RStdBitmap, const RControl*, RDrawState) override { return nullptr; }
    RFont* GetFont(RStdFont font, const RControl* control, RDrawState state) override;
    RCursor* GetCursor(RStdCursor cursor, const RControl* control, RDrawState state) override;
    RColor GetColor(RStdColor color, const RControl* control, RDrawState state) const override;
    int32_t GetMetric(RStyleMetric metric) const override;

    void AdjustForCaption(const RControl& control, RRect& rect) const override;
    // SubtractFrameSize is the inverse for sizes from 0 up.
    int32_t AddFrameSize(const RControl& control, RDirection direction, int32_t size) const override;
    int32_t SubtractFrameSize(const RControl& control, RDirection direction, int32_t size) const override;
    RSize ComputeSizeWithFrame(const RControl& control, RSize client, RFramePart part) const override;
    RClientRects GetClientRect(const RControl& control) const override;
    RSize GetClientSizeOffsets(const RControl&) const override { return {}; }
    RSize GetMinimalSize(const RControl& control) const override;
    RSize GetFrameOffsets(const RControl& control) const override;
    bool IsPointInControl(const RControl& control, RPoint point) const override;
    bool IsInCaption(const RControl& control, RPoint point) const override;

    void UpdateTransparency(RControl&) override {}
    void ReleaseControl(RControl& control) override;
    RControl* GetCaptionButtonControl(const RControl&, const RCaptionButton&) const override { return nullptr; }
    // Returns false for every event and changes nothing, so the style adds no behaviour of its own
    // to a test.
    bool ProcessEvent(RControl&, const RSystemEvent&) override { return false; }
    void DrawControl(RControl& control, RDrawer& drawer) override;

    // Moves the content one pixel right and down and keeps its size, which makes a pressed control
    // differ in a picture.
    void OffsetPressedContent(const RControl&, RRect& rect) const override { rect = rect.Moved({1, 1}); }
    double PositionToFraction(const RControl& control, int32_t position) const override;
    RRect GetValueButtonRect(const RControl&) const override { return {}; }
    void ProcessScrollBarEvent(RControl&, const RSystemEvent&) override {}
    RStdCursor GetScrollBarCursor(const RControl&, RPoint) const override { return RStdCursor::Arrow; }
    void DrawCheckIcon(const RControl& control, RDrawer& drawer, RCheckBoxState state, const RRect& rect) override;
    void DrawItemBackground(const RControl& control, RDrawer& drawer, const RRect& rect, RItemLook look) override;
    void DrawTreeExpander(const RControl& control, RDrawer& drawer, const RRect& rect, RPoint center,
                          bool expanded) override;
    void DrawTreeLine(const RControl& control, RDrawer& drawer, RPoint from, RPoint to) override;
    void DrawTab(const RControl& control, RDrawer& drawer, const RRect& rect, bool selected) override;
    void DrawMenuBarItem(const RControl& control, RDrawer& drawer, const RRect& rect, bool selected,
                         bool enabled) override;
    void DrawSplitterBar(const RControl& control, RDrawer& drawer, const RRect& rect, RDirection bar,
                         bool active) override;

private:
    // GetFont returns the addresses of these members, so a font pointer must not be used after the
    // style is destroyed.
    RFont Normal;
    RFont Bold;
    RFont Large;
    // GetCursor limits its index to this length. The constructor gives cursor i a red level of i *
    // 16, which fits in a byte for up to 16 entries.
    std::array<RCursor, 14> Cursors;
};
