#include "gui_core/gui_enumerations.h"

#include "values/enum_table.h"

// clang-format off
template <>
inline constexpr const char* kEnumNames<RStdCursor>[] = {
    "arrow", "wait", "cross", "ibeam", "link", "no", "pen", "eraser", "selection", "move", "size", "arrowud", "arrowlr",
    "hollow",
};

template <>
inline constexpr const char* kEnumNames<RControlType>[] = {
    "empty", "nobackground", "window", "panel", "control", "static", "button", "captionbutton", "checkbox", "tracker",
    "rotator", "knob", "hscrollbar", "vscrollbar", "edit", "switcher", "progressbar", "listbox", "treecontrol",
    "tabset", "menu", "menubar",
};

template <>
inline constexpr const char* kEnumNames<RCaptionType>[] = {"none", "small", "normal", "large"};

template <>
inline constexpr const char* kEnumNames<RModalValue>[] = {"none", "ok", "cancel", "yes", "no"};

template <>
inline constexpr const char* kEnumNames<RCheckBoxState>[] = {"off", "on", "grayed"};
// clang-format on

template class REnum<RStdCursor>;
template class REnum<RControlType>;
template class REnum<RCaptionType>;
template class REnum<RModalValue>;
template class REnum<RCheckBoxState>;
