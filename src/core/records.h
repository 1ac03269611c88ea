#pragma once

#include "core/owned.h"
#include "core/string.h"

#include <array>

// Small general-purpose records. Those derived from `RObject` can be put into an `ROwnedSlot`.

using ROwnedSlotGroup = std::array<ROwnedSlot, 4>;

struct RIdText {
    int64_t Id = 0;
    RString Text;
};

struct RNamedObject {
    RString Name;
    ROwnedSlot Object;
};

struct RNamedObjectHolder : RObject {
    RString Text;
    ROwnedSlot Object;
    RString SecondText;
};

struct RTextPair : RObject {
    RString First;
    RString Second;
};
