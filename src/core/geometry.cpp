#include "core/geometry.h"

#include "core/formatter.h"
#include "core/scan_result.h"

template <typename T>
RVector2DT<T> RVector2DT<T>::FromText(const RString& text) {
    RVector2DT result;
    RScanResult withComma = RString::Scan("{0},{1}"_s, text);
    withComma >> result.X >> result.Y;
    if (withComma.GetCount() != 2) RString::Scan("{0};{1}"_s, text) >> result.X >> result.Y;
    return result;
}

template <typename T>
RString RVector2DT<T>::ToText() const {
    return RFormat("{0.6},{1.6}"_s, X, Y);
}

template struct RVector2DT<int32_t>;
template struct RVector2DT<double>;
