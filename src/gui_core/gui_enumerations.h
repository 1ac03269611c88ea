#pragma once

#include <cstdint>

// The enumerations of the GUI that XML files name by text: window and button definitions, styles and control content.
// `REnum<E>` of "values/enum_names.h" converts between members and names; members follow the order of the names.
// Each ends with `Count`, the number of its members, which is no member and has no name.

/// The mouse pointers.
enum class RStdCursor : int32_t {
    Arrow,
    Wait,
    Cross,
    IBeam,
    Link,
    No,
    Pen,
    Eraser,
    Selection,
    Move,
    Size,
    ArrowUD,
    ArrowLR,
    Hollow,
    Count
};

/// The look that a style gives to a control.
enum class RControlType : int32_t {
    Empty,
    NoBackground,
    Window,
    Panel,
    Control,
    Static,
    Button,
    CaptionButton,
    CheckBox,
    Tracker,
    Rotator,
    Knob,
    HScrollBar,
    VScrollBar,
    Edit,
    Switcher,
    ProgressBar,
    ListBox,
    TreeControl,
    TabSet,
    Menu,
    MenuBar,
    Count
};

/// The size of a control's caption bar.
enum class RCaptionType : int32_t { None, Small, Normal, Large, Count };

/// How a modal window ended.
enum class RModalValue : int32_t { None, Ok, Cancel, Yes, No, Count };

enum class RCheckBoxState : int32_t { Off, On, Grayed, Count };
