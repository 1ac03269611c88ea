#pragma once

#include <cstdint>
#include <memory>

#include "core/event.h"
#include "core/flags.h"
#include "core/geometry.h"
#include "core/string.h"
#include "graphics/color.h"
#include "graphics/drawer.h"
#include "gui_core/control_flags.h"
#include "gui_core/gui_enumerations.h"
#include "values/enumerations.h"

class RAlphaMask;
class RBitmap;
class RCaptionButton;
class RControl;
class RCursor;
class RFont;
class RRenderer;
class RStream;
class RWindows;
class RXmlItem;
struct RSystemEvent;

struct RStyleDescription {
    int32_t MajorVersion = 0;
    int32_t MinorVersion = 0;
    RString Name;
    RString Description;
    RString Author;
};

/// What a frame leaves of a control.
struct RClientRects {
    RRect FrameInner;  ///< Becomes the active rectangle.
    RRect Content;     ///< Becomes the client rectangle.
};

enum class RFramePart : uint8_t { Outer, Content };

/// How an item of a list, menu or tree is to look.
struct RItemLook {
    bool Enabled = true;
    bool Selected = false;
    bool Current = false;
};

/// Measures and draws every control: none works out its own frame, colours or fonts. One style serves any number of
/// windows and has no lock, so use it on the GUI thread only.
class RStyle : public REventTarget {
public:
    RStyle();
    ~RStyle() override;

    virtual RStyleDescription GetDescription() const = 0;
    virtual void LoadResources(RStream& stream) = 0;
    virtual void SaveResources(RStream& stream) = 0;
    virtual RString GetStyleFolder() const;
    /// The user's settings.
    virtual void Load(const RXmlItem& /*settings*/) {}
    virtual void Save(RXmlItem& /*settings*/) {}
    /// Comes before any measuring or drawing. A concrete style builds its resources and its renderer here.
    virtual void SetOwner(RWindows* owner) { Owner = owner; }
    RWindows* GetOwner() const { return Owner; }
    /// Lets the user change the settings, and returns whether they did.
    virtual bool ShowConfiguration(RControl* /*parent*/) { return false; }

    // Resources. They stay the style's own, and last until the next `SetOwner`. The control may be null.

    virtual RBitmap* GetIcon(RStdIcon icon, const RControl* control, RDrawState state) = 0;
    virtual RBitmap* GetStdBitmap(RStdBitmap bitmap, const RControl* control, RDrawState state) = 0;
    virtual RFont* GetFont(RStdFont font, const RControl* control, RDrawState state) = 0;
    virtual RCursor* GetCursor(RStdCursor cursor, const RControl* control, RDrawState state) = 0;
    virtual RColor GetColor(RStdColor color, const RControl* control, RDrawState state) const = 0;
    virtual int32_t GetMetric(RStyleMetric metric) const = 0;
    /// The strength of the shadow behind the control's text.
    virtual uint8_t GetKindFlag(const RControl&) const { return 255; }
    /// From design units to pixels.
    virtual int32_t ScaleX(int32_t length) const { return length; }
    virtual int32_t ScaleY(int32_t length) const { return length; }

    // Measuring

    /// Moves the rectangle's top below the caption.
    virtual void AdjustForCaption(const RControl& control, RRect& rect) const = 0;
    virtual int32_t AddFrameSize(const RControl& control, RDirection direction, int32_t size) const = 0;
    virtual int32_t SubtractFrameSize(const RControl& control, RDirection direction, int32_t size) const = 0;
    /// The outer size, caption included, for a client size.
    virtual RSize ComputeSizeWithFrame(const RControl& control, RSize client, RFramePart part) const = 0;
    virtual RClientRects GetClientRect(const RControl& control) const = 0;
    /// The least client size of the control's type.
    virtual RSize GetClientSizeOffsets(const RControl& control) const = 0;
    /// The size that a control of this type starts with.
    virtual RSize GetMinimalSize(const RControl& control) const = 0;
    /// What stays of a collapsed control; a part that is 0 keeps the normal size.
    virtual RSize GetFrameOffsets(const RControl& control) const = 0;
    virtual bool IsPointInControl(const RControl& control, RPoint point) const = 0;
    virtual bool IsInCaption(const RControl& control, RPoint point) const = 0;

    // A control's life with the style

    /// Opens every update of the control's client area.
    virtual void UpdateTransparency(RControl& control) = 0;
    /// The control leaves the style or is being destroyed: drop its `StyleData`.
    virtual void ReleaseControl(RControl& control) = 0;
    /// The button control that stands for `button` in the control's caption, or null.
    virtual RControl* GetCaptionButtonControl(const RControl& control, const RCaptionButton& button) const = 0;
    /// Sees each event before the control does; true consumes it.
    virtual bool ProcessEvent(RControl& control, const RSystemEvent& event) = 0;
    /// Never null after `SetOwner`.
    virtual RRenderer* GetRenderer(const RControl&) const { return Renderer.get(); }
    /// A mask left empty keeps the window rectangular.
    virtual void GetWindowShape(RControl& /*window*/, RAlphaMask& /*shape*/) {}
    virtual void DrawControl(RControl& control, RDrawer& drawer) = 0;

    // Parts of the standard controls

    /// Shifts the content of a pressed button.
    virtual void OffsetPressedContent(const RControl& control, RRect& rect) const = 0;
    /// Where a pixel lies along a tracker: 0 and 1 are its ends.
    virtual double PositionToFraction(const RControl& control, int32_t position) const = 0;
    /// Empty when the tracker shows no value button.
    virtual RRect GetValueButtonRect(const RControl& control) const = 0;
    virtual void ProcessScrollBarEvent(RControl& control, const RSystemEvent& event) = 0;
    virtual RStdCursor GetScrollBarCursor(const RControl& control, RPoint point) const = 0;
    virtual void DrawCheckIcon(const RControl& control, RDrawer& drawer, RCheckBoxState state, const RRect& rect) = 0;
    virtual void DrawItemBackground(const RControl& control, RDrawer& drawer, const RRect& rect, RItemLook look) = 0;
    virtual void DrawTreeExpander(const RControl& control, RDrawer& drawer, const RRect& rect, RPoint center,
                                  bool expanded) = 0;
    virtual void DrawTreeLine(const RControl& control, RDrawer& drawer, RPoint from, RPoint to) = 0;
    virtual void DrawTab(const RControl& control, RDrawer& drawer, const RRect& rect, bool selected) = 0;
    virtual void DrawMenuBarItem(const RControl& control, RDrawer& drawer, const RRect& rect, bool selected,
                                 bool enabled) = 0;
    /// A vertical bar stands between columns.
    virtual void DrawSplitterBar(const RControl& control, RDrawer& drawer, const RRect& rect, RDirection bar,
                                 bool active) = 0;

protected:
    std::unique_ptr<RRenderer> Renderer;
    /// Empty for the default folder.
    RString StyleFolder;

private:
    RWindows* Owner = nullptr;
};
