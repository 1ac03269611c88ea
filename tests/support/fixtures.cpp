/*
 * Reads a whole binary file from the fixtures folder, which is looked up relative to the working
 * directory.
 */
#include "support/fixtures.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream file("fixtures/" + name, std::ios::binary);
    if (!file) throw std::runtime_error("No fixture " + name);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
