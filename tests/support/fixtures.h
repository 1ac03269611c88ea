#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The bytes of a file that a `make_fixtures.py` wrote at build time, such as "dsp/files/tone.wav".
/// Throws when there is no such file.
std::vector<uint8_t> ReadFixture(const std::string& name);
