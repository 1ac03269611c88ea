/*
 * Provides a base `ReadDefinition` that reads nothing from the item.
 */
#include "gui/core/control.h"
#include "io/xml_item.h"

void RControl::ReadDefinition(const RXmlItem& /*item*/) {}
