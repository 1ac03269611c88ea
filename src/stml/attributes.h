#pragma once

#include <cstdint>
#include <type_traits>

#include "graphics/color.h"
#include "io/attribute.h"
#include "values/enum_names.h"

struct RSTMLSize;

/// Reads the attributes of one tag into fields. A missing attribute leaves its field alone, a malformed value gives 0,
/// and a number too large for its field keeps its low bits. Of an attribute written twice the later one counts.
class RSTMLAttributes {
public:
    explicit RSTMLAttributes(const RAttributeList& list) : List(list) {}

    /// Null when the tag has no such attribute.
    const RString* Find(const char* name) const;
    /// As `Find`, but of an attribute written twice the earlier one counts.
    const RString* FindEarliest(const char* name) const;

    template <std::integral T>
    void Read(const char* name, T& field) const {
        if (const RString* value = Find(name)) field = static_cast<T>(value->ToInteger());
    }
    template <typename E>
    requires std::is_enum_v<E>
    void Read(const char* name, E& field) const {
        if (const RString* value = Find(name)) field = REnum<E>::FromName(*value);
    }
    void Read(const char* name, double& field) const;
    void Read(const char* name, RColor& field) const;
    void Read(const char* name, RSTMLSize& field) const;
    void ReadHexadecimal(const char* name, uint8_t& field) const;

private:
    const RAttributeList& List;
};
