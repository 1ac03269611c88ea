#pragma once

#include "dsp/generator/signal_generator.h"
#include "values/value_number.h"

/// A signal generator's shape position, 0 to 15, shown as the mix of the two shapes it lies between.
class RValueSignalGeneratorShape : public RValueNumber<double> {
public:
    explicit RValueSignalGeneratorShape(RValueStorage<double> storage = 5.0) : RValueNumber(storage, 0, 15) {
        IncrementSize = 0.015;
        MaxIncrementSize = 0.15;
    }

protected:
    RString FormatNumber(double number) const override { return RSignalGenerator::FormatShapeMix(number); }
};
