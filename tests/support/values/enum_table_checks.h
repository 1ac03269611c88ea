#pragma once

#include <gtest/gtest.h>

#include "support/core/printers.h"
#include "values/enum_names.h"

/// A table that has slipped against its enumeration shows at the last member; every name must lead back to its member
/// whatever its case.
template <typename E>
void ExpectTable(const char* lastName) {
    EXPECT_EQ(REnum<E>::GetName(static_cast<E>(static_cast<int32_t>(E::Count) - 1)), lastName);
    for (int32_t i = 0; i < REnum<E>::GetCount(); ++i) {
        const RString name = REnum<E>::GetName(static_cast<E>(i));
        EXPECT_EQ(REnum<E>::FromName(name.ToUpper()), static_cast<E>(i)) << name;
    }
}
