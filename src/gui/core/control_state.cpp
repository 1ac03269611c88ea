/*
 * Supplies default window-state hooks that store and read nothing; the one computed result is the
 * state file's name.
 */
#include "gui/core/control.h"
#include "io/xml_item.h"

bool RControl::SaveState(RXmlItem& /*item*/) {
    return false;
}

void RControl::LoadState(const RXmlItem& /*item*/) {}

RString RControl::GetStateFileName() const {
    return Id + ".winstate";
}

void RControl::SaveStateToFile() {}

void RControl::LoadStateFromFile() {}
