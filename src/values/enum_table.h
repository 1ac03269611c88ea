#pragma once

#include <iterator>

#include "core/exception.h"
#include "values/enum_names.h"
#include "values/name_hash.h"

// How a layer gives names to its own enumerations. Its one source file specialises `kEnumNames<E>` (and, where the
// rules differ, `kEnumUnknownNameError<E>` and `kEnumUnnamed<E>`), includes this header and instantiates
// `template class REnum<E>;`. Each such enumeration ends with `Count`, and a table that does not name every member up
// to it does not compile.

/// The names of the members of `E`, in their order. Files hold these names, so they cannot change.
template <typename E>
inline constexpr const char* kEnumNames[] = {nullptr};

/// The complaint about a name that `E` does not have; null where that name stands for the first member.
template <typename E>
inline constexpr const char* kEnumUnknownNameError = nullptr;

/// The member that the empty name stands for.
template <typename E>
inline constexpr E kEnumUnnamed{};

template <typename E>
E REnum<E>::FromName(const RString& name) {
    if (name.IsEmpty()) return kEnumUnnamed<E>;
    static const RNameHash hash(kEnumNames<E>);
    if (const auto index = hash.Find(name)) return static_cast<E>(*index);
    if (const char* error = kEnumUnknownNameError<E>) RThrow(error, name);
    return E{};
}

template <typename E>
RString REnum<E>::GetName(E member) {
    const auto index = static_cast<int32_t>(member);
    return index >= 0 && index < GetCount() ? RString(kEnumNames<E>[index]) : RString();
}

template <typename E>
int32_t REnum<E>::GetCount() {
    static_assert(std::size(kEnumNames<E>) == static_cast<size_t>(E::Count),
                  "the name table must name every member of the enumeration, in its order");
    return static_cast<int32_t>(E::Count);
}
