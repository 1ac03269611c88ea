#pragma once

#include <cstdint>

#include "core/string.h"
#include "values/enumerations.h"

/// The names under which XML knows the members of `E`: `REnum<RStdIcon>::FromName("help")`.
///
/// It exists for the enumerations of "values/enumerations.h", "values/locale.h" and "gui_core/gui_enumerations.h" and
/// for `RThreadPriority`; "values/enum_table.h" says how a layer defines it for its own.
/// Any thread may use it.
template <typename E>
class REnum {
public:
    /// Ignores case. An empty name gives the first member (for `RColorOp`: `Alphablend`). An unknown name gives the
    /// first member too, except for `RColorOp`, `RAlignment` and `RBitmapFill`, which throw.
    static E FromName(const RString& name);
    /// Empty for a number that is no member.
    static RString GetName(E member);
    static int32_t GetCount();
};
