#pragma once

#include <cstdint>

// The enumerations that XML files name by text. They stand here, below their users, so that values can show and parse
// them. `REnum<E>` of "values/enum_names.h" converts between members and names; members follow the order of the names.
// Each ends with `Count`, the number of its members, which is no member and has no name.

/// How a drawing primitive combines its colour with the pixel that is already there.
enum class RColorOp : int32_t {
    None,
    Alphablend,
    Modulate,
    Copy,
    Overlay,
    Color,
    Invert,
    Add,
    Subtract,
    Lighten,
    Darken,
    Difference,
    IncContrast,
    DecContrast,
    LightenByContrast,
    DarkenByContrast,
    AddAndOverflow,
    Count
};

/// Where something lies in a larger rectangle: a horizontal place in bits 0-1 and a vertical place in bits 2-3.
enum class RAlignment : uint8_t {
    Center = 0,
    Left = 1,
    Right = 2,
    Top = 4,
    LeftTop = 5,
    RightTop = 6,
    Bottom = 8,
    LeftBottom = 9,
    RightBottom = 10,
    /// The number of codes, with the two that no alignment uses.
    Count
};

/// `Center`, `Left` or `Right`.
constexpr RAlignment HorizontalPart(RAlignment alignment) {
    return RAlignment(uint8_t(alignment) & 0b0011);
}

/// `Center`, `Top` or `Bottom`.
constexpr RAlignment VerticalPart(RAlignment alignment) {
    return RAlignment(uint8_t(alignment) & 0b1100);
}

/// Joins a horizontal and a vertical place.
constexpr RAlignment operator|(RAlignment a, RAlignment b) {
    return RAlignment(uint8_t(a) | uint8_t(b));
}

/// The directions in which a bitmap is repeated, not stretched, to fill an area.
enum class RBitmapFill : uint8_t { Stretch, HPattern, VPattern, Pattern, Count };

/// The large pictures that a style supplies for dialogs.
enum class RStdBitmap : int32_t { Yes, No, Notice, Question, Exclamation, Count };

/// The small pictures that a style supplies for buttons and menus.
enum class RStdIcon : int32_t {
    Left,
    Right,
    Up,
    Down,
    Add,
    Delete,
    MoveUp,
    MoveDown,
    Duplicate,
    Report,
    List,
    Eye,
    Plus,
    Minus,
    Mul,
    Div,
    Close,
    Maximize,
    Unmaximize,
    Minimize,
    Help,
    Collapse,
    Load,
    Save,
    SaveAs,
    DeleteFile,
    Directory,
    DirectoryUp,
    Cancel,
    Ok,
    Default,
    Enable,
    Pencil,
    Selector,
    Eraser,
    Arrow,
    ClipboardCopy,
    ClipboardPaste,
    Process,
    Play,
    Pause,
    ZoomIn,
    ZoomOut,
    ZoomDefault,
    Bullet1,
    Bullet2,
    Bullet3,
    CheckBoxOff,
    CheckBoxOn,
    CheckBoxGrayed,
    Www,
    Mail,
    Phone,
    Count
};

/// The fonts that a style supplies.
enum class RStdFont : int32_t { Normal, Bold, Italic, Small, Large1, Large2, Large3, Large4, Count };

/// The colours that a style supplies.
enum class RStdColor : int32_t { Text, Shape, Highlight, Light, Dark, Red, Green, Blue, Count };

/// The sizes, gaps and opacities that a style defines.
enum class RStyleMetric : int32_t {
    DefLayoutSpace,
    ScrollerLayoutSpace,
    XSpaceInRContent,
    YSpaceInRContent,
    XBorderInRContent,
    YBorderInRContent,
    DefaultListBoxItemHeight,
    ListBoxItemCheckBoxSize,
    DefaultTreeItemHeight,
    TreeItemCheckBoxSize,
    AlphaEnabled,
    AlphaDisabled,
    TabSetLeftSize,
    TabSetRightSize,
    TabSetOverlapSize,
    MenuBarLeftSize,
    MenuBarRightSize,
    MenuBarOverlapSize,
    CheckBoxIconSize,
    MaxStdIconSizeX,
    MaxStdIconSizeY,
    MaxStdBitmapSizeX,
    MaxStdBitmapSizeY,
    HSplitterSize,
    VSplitterSize,
    WindowBorderSizeX,
    WindowBorderSizeY,
    Count
};

enum class RHorizontalObjectLayout : int32_t { Left, Center, Right, Count };

enum class RVerticalObjectLayout : int32_t { Top, Center, Bottom, Count };

/// The part of a parameter's range that a MIDI controller sweeps.
enum class RRangeMode : int32_t { UpAndDown, FullRange, UpOnly, DownOnly, Interval, Count };

/// How MIDI notes drive a parameter.
enum class RNoteControllerMode : int32_t {
    Linear,
    Logarithmic,
    OnOff,
    OnOffAllOctaves,
    Switch,
    SwitchAllOctaves,
    Count
};

/// Which channels an effect processes, and in which form.
enum class RChannelMode : int32_t {
    LeftRight,
    Left,
    Right,
    Mono,
    Stereo,
    MonoStereo,
    LeftRightNegative,
    Surround,
    Count
};

/// The kind of control that the editor shows for a parameter.
enum class REditorMode : int32_t { Sliders, Knobs, Buttons, Count };

/// The shape of the envelope segment that begins at a point.
enum class REnvelopeControlType : int32_t {
    Mode1,
    Mode2,
    Mode3,
    Free1,
    Double1,
    Smooth1,
    Smooth2,
    Stairs,
    Pulses,
    Saw,
    Triangles,
    Sines,
    Count
};

enum class REnvelopeSmoothingType : int32_t { Mode1, Mode2, Count };

enum class RSignalGeneratorMode : int32_t { Normal, Harmonics, Count };
