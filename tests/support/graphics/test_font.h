#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/font.h"

/// Opens DejaVu Sans in `font`, `size` pixels high. It needs no installed font.
void LoadTestFont(RFont& font, double size = 12, RFontStyle style = {});

/// The same with DejaVu Sans Mono, in which every character has one width.
void LoadMonospacedTestFont(RFont& font, double size = 12);

/// The bytes of a file of tests/graphics/fonts, such as "DejaVuSans.ttf". They stay until the program ends.
const std::vector<uint8_t>& GetTestFontFile(const std::string& name);
