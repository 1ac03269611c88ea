#pragma once

#include "core/string.h"

/// The translation of a text that the user will see; the text itself while no dictionary is set.
RString RTranslate(const RString& text, const RString& context = {});
