#include "core/formatter.h"

#include <algorithm>

RFormatter::RFormatter(const RString& pattern) {
    // Short arguments then fit without another allocation.
    constexpr int32_t kRoomForArguments = 16;
    Output.Reserve(pattern.GetLength() + kRoomForArguments);

    int32_t order = 0;
    const char16_t* next = pattern.GetData();
    while (const char16_t c = *next++) {
        if (c != u'{' && c != u'}') {
            Output += c;
        } else if (c == u'{' && *next != u'{') {
            AddSlot(RPlaceholder::Read(next), order++);
        } else if (*next != 0) {
            Output += *next++;
        }
    }
}

void RFormatter::AddSlot(const RPlaceholder& placeholder, int32_t order) {
    if (!placeholder.IsValid()) return;
    Slots[placeholder.Number] = {Output.GetLength(), order, placeholder};
    ArgumentCount = std::max(ArgumentCount, placeholder.Number + 1);
}

RFormatter& RFormatter::operator<<(const RString& text) {
    if (Current >= ArgumentCount) return *this;
    const Slot& slot = Slots[Current++];
    if (slot.Position < 0) return *this;

    Output.Insert(slot.Position, text);
    for (int32_t i = Current; i < ArgumentCount; ++i) {
        if (Slots[i].Order > slot.Order) Slots[i].Position += text.GetLength();
    }
    return *this;
}

template <typename T>
RFormatter& RFormatter::AddInteger(T value) {
    const RPlaceholder format = GetCurrentFormat();
    RString text = RString::Number(value, format.Hexadecimal ? 16 : 10, format.Width, format.Pad);
    if (format.Sign && value > 0) text.Insert(0, "+"_s);
    return *this << text;
}

RFormatter& RFormatter::operator<<(int64_t value) {
    return AddInteger(value);
}

RFormatter& RFormatter::operator<<(uint64_t value) {
    return AddInteger(value);
}

RFormatter& RFormatter::operator<<(double value) {
    return AddDouble(value, GetCurrentFormat().Precision);
}

RFormatter& RFormatter::AddDouble(double value, int32_t precision) {
    /// Up to this a number gets no plus sign: it is written as zero or nearly so.
    constexpr double kLargestUnsigned = 1e-20;
    RString text = RString::Number(value, precision);
    if (GetCurrentFormat().Sign && value > kLargestUnsigned) text.Insert(0, "+"_s);
    return *this << text;
}
