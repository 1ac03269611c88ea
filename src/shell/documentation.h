#pragma once

#include "core/string.h"

/// The module's documentation text `name`, shown as a control's help; empty without a module or without that text.
RString LoadDocumentation(const RString& name);
