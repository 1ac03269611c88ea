// Seeds: fixtures/dsp/generator

#include <cmath>
#include <memory>

#include "core/exception.h"
#include "dsp/generator/signal_generator.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "support/io/bytes.h"

// Settings as anyone may have written them: each loads or throws, and whatever loaded keeps its counts within the
// arrays, computes a table of numbers, and can be written and read again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RXmlItem item;
    if (!LoadXmlBytes(item, {data, size})) return 0;
    const auto generator = std::make_unique<RSignalGenerator>();
    try {
        generator->LoadFromXml(item);
    } catch (const RException&) {
        return 0;
    }
    if (generator->StepItemCount < 1 || generator->StepItemCount > RSignalGenerator::kMaxSteps) __builtin_trap();
    if (generator->HarmonicsCount < 0 || generator->HarmonicsCount > RSignalGenerator::kMaxHarmonics) __builtin_trap();
    for (const float v : generator->Table)
        if (!std::isfinite(v)) __builtin_trap();

    RXmlItem saved("Generator"_s);
    generator->SaveToXml(saved);
    // What the generator wrote it must read; a throw here escapes and is a finding.
    const auto again = std::make_unique<RSignalGenerator>();
    again->LoadFromXml(saved);
    if (again->Mode != generator->Mode || again->StepItemCount != generator->StepItemCount ||
        again->HarmonicsCount != generator->HarmonicsCount)
        __builtin_trap();
    return 0;
}
