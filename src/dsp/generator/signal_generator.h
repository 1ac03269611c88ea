#pragma once

#include "core/string.h"

#include <cstdint>

/// A generator of single-cycle tables of 8192 samples.
///
/// Its shapes come from two process-wide families of tables, built by `FillShapeNames`: 16 base shapes between which
/// a shape position morphs, and 37 step shapes that the step sequencer stretches over each step.
class RSignalGenerator {
public:
    static constexpr int32_t kBaseShapeCount = 16;
    static constexpr int32_t kBaseShapeLength = 8192;
    static constexpr int32_t kStepShapeCount = 37;
    static constexpr int32_t kStepShapeLength = 1024;

    /// Builds the shape tables and their names once per process. The first call must not race another; afterwards
    /// the tables are read-only and any thread may read them.
    static void FillShapeNames();
    /// Base shape `k`, 0 to 15: one cycle of `kBaseShapeLength` samples.
    static const float* GetBaseShape(int32_t k);
    /// Step shape `t`, 0 to 36, `kStepShapeLength` samples.
    static const float* GetStepShape(int32_t t);
    static RString GetBaseShapeName(int32_t k);
    /// Empty for 37, the entry past the last shape.
    static RString GetStepShapeName(int32_t t);
    /// 5.0, the base shape "Sine", once the tables exist.
    static double GetDefaultShapePosition();

    /// The text of a morph position: one shape's name, or "75% Sine, 25% Harmonics".
    static RString FormatShapeMix(double position);
    /// "Normal" for 0, "Harmonics" for 1.
    static RString ModeName(int32_t mode);
};
