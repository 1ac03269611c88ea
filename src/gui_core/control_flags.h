#pragma once

#include <cstdint>

#include "core/flags.h"

/// The options of a control. They are plain switches: changing one repaints nothing.
/// A name in quotes is the attribute that sets the flag in an XML definition; "(on)" marks the defaults.
enum class RControlFlag : uint8_t {
    // Placement
    ParentRelative,  ///< Placed in the parent's own coordinates, not its client rectangle's. Layouts set it.
    NotScrolled,     ///< With `ParentRelative`: the scroll offset does not apply.
    OverlayControl,  ///< "overlaycontrol": in the parent's own coordinates and free to cover its frame.
    Collapsable,     ///< "collapsable"

    // Sizing
    AutoSize,                  ///< (on) `RecalculateLayout` grows the control to its computed size.
    ExactSize,                 ///< ... and shrinks it to that size as well.
    KeepSize,                  ///< A window keeps its size even in directions in which it cannot grow.
    AutoDetectMinimalSize,     ///< (on) "autodetectminimalsize"
    MinimalSizeFrozen,         ///< The stored minimal size stands in for the computed one.
    MinimalSizeAsRatio,        ///< `RecalculateLayout` makes the minimal size the layout ratio.
    LayoutsReportMinimalSize,  ///< (on) `RecalculateLayout` asks the layouts.
    CountChildExtents,         ///< (on) Freely placed children count towards the minimal size.
    AdaptSize,                 ///< (on) "adaptsize": takes part in `AdaptSizes`.
    AdaptPending,              ///< The window's next relayout runs `AdaptSizes` and clears this.
    Plastic,                   ///< "plastic": trades width for height; see `ComputePlasticSize`.
    PlasticAdaptSize,          ///< "plasticadaptsize": aims for the proportions of the screen.

    // Look
    Pressable,           ///< Looks hot under the mouse, and is repainted when a button goes down or up.
    ShowsPressed,        ///< (on) Looks pressed while the left button is held on it.
    TextShadow,          ///< (on) Text gets the style's shadow.
    HighlightDrawing,    ///< Set by a container while it draws this child as its highlighted item.
    WindowBorder,        ///< The frame comes from the window border metrics, not from the control type.
    InvertedBackground,  ///< The control paints a background that needs the opposite content colours.
    InvertedContent,     ///< Kept by `RStyle::UpdateTransparency`.
    CaptionPart,         ///< The style made this control for its parent's caption bar.
    FullPaint,           ///< A window ignores dirty areas and paints everything each time.

    // Input
    TabStop,              ///< (on) "tabstop": can take the keyboard focus.
    Passive,              ///< Shows its parent's cursor, and no focused or pressed look.
    Clickable,            ///< Shows the link cursor and raises `OnPress`.
    ReceivesMouse,        ///< (on) Without it the control gets neither the mouse nor the focus.
    NoCapture,            ///< A left press does not capture the mouse.
    ChildrenEnabled,      ///< (on) Without it the children count as disabled.
    StaysEnabled,         ///< Ignores the parent's `ChildrenEnabled`, and lets unhandled presses reach the parent.
    MouseWhenInactive,    ///< Gets the mouse in an inactive window, without activating it (menu bars).
    AcceptsDroppedFiles,  ///< Takes dropped files in `OnCommand`. The window needs the flag too.
    RaisesOwnClick,       ///< Posts `OnClick` itself (buttons press on Enter too); a left release raises none.
    KeepsCursor,          ///< Under the pointer, leaves the cursor as it is (a menu bar whose menu is down).

    // Help
    HelpKey,        ///< (on) F1 in this window shows the help of the control under the mouse.
    UseParentHelp,  ///< "useparenthelp"
    InHelp,         ///< (on) Takes part in `RWindows::CollectHelp`.
    HelpSection,    ///< The help of the children counts as this control's own.
    EditorWindow,   ///< The plug-in's editor; the documentation begins with it.

    // Windows
    ResizableX,          ///< (on) The first relayout derives it from `GetExpandFlags`.
    ResizableY,          ///< (on)
    Movable,             ///< (on)
    CaptionDrag,         ///< (on) Only the caption moves the window; a press ends at the control that gets it.
    MoveToScreenCenter,  ///< (on) "movetoscreencenter"; cleared once done.
    CloseOnEscape,       ///< (on) "closeonescape"
    CloseOnFocusLoss,    ///< A dialog is cancelled when another window takes the input focus.
    AskBeforeClosing,    ///< `QueryClose` asks the user.
    Popup,               ///< Any mouse message activates the window (menus).
    NativeOwner,         ///< The native window becomes a child of its owner's.

    // Saved state
    AutoSaveState,        ///< (on) "autosavestate": the window keeps a state file.
    SaveWindowPos,        ///< (on) "savewindowpos"
    SaveWindowSize,       ///< (on) "savewindowsize"
    EnableSaveState,      ///< (on) "enablesavestate": the parent saves this control.
    SaveSubControlState,  ///< (on) "savesubcontrolstate": this control saves its children.
    StateInParent,        ///< Keeps no item of its own: it and its children save into their parent's item.
    LayoutSaveRatio,      ///< "layoutsaveratio"
};

/// The standard buttons that a caption bar may show.
enum class RCaptionOption : uint8_t { Close = 1, Maximize = 2, Minimize = 4, Help = 8 };
using RCaptionOptions = RFlags<RCaptionOption>;
R_FLAG_OPERATORS(RCaptionOption)

/// The directions in which something can use spare room.
enum class RExpand : uint8_t { Horizontal = 1, Vertical = 2, Both = 3 };
using RExpandFlags = RFlags<RExpand>;

/// The sides of a window's frame.
enum class RFrameEdge : uint8_t { Left = 1, Right = 2, Top = 4, Bottom = 8 };
using RFrameEdges = RFlags<RFrameEdge>;
R_FLAG_OPERATORS(RFrameEdge)

enum class RDirection : uint8_t { Horizontal, Vertical };

constexpr RDirection Across(RDirection direction) {
    return direction == RDirection::Horizontal ? RDirection::Vertical : RDirection::Horizontal;
}
