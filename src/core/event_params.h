#pragma once

#include <utility>

#include "core/string.h"

class REventProcessor;
class RObject;

/// What every handler is told, and the base of all parameter records.
struct ROnNotifyParams {
    ROnNotifyParams(RObject* sender = nullptr) : Sender(sender) {}

    /// The processor that delivers the record; null when it is executed at once. Posting fills it in.
    REventProcessor* Processor = nullptr;
    RObject* Sender;
};

template <typename T>
struct ROnItemParams : ROnNotifyParams {
    ROnItemParams(RObject* sender, T item) : ROnNotifyParams(sender), Item(std::move(item)) {}

    T Item;
};

struct ROnStringParams : ROnNotifyParams {
    ROnStringParams(RObject* sender, RString text) : ROnNotifyParams(sender), Text(std::move(text)) {}

    RString Text;
};
