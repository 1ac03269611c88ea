#pragma once

#include <cstdint>

#include "values/value_number.h"

// Number values that show and read their number in a unit. Each `ToText` and `FromText` is also there for parameters,
// axes and meters. A `FromText` reads back what `ToText` wrote, takes a bare number in the unit shown, and reads a
// text without a number as it reads "0".

/// The base of the values that read any typed text as a number in their unit.
class RValueUnit : public RValueNumber<double> {
public:
    using RValueNumber::RValueNumber;

    bool ParseText(const RString& text) override;

protected:
    virtual double ParseNumber(const RString& text) const = 0;
};

/// A unit value whose texts are those of `Unit::ToText` and `Unit::FromText`.
template <typename Unit>
class RValueUnitT : public RValueUnit {
public:
    using RValueUnit::RValueUnit;

protected:
    RString FormatNumber(double number) const override { return Unit::ToText(number); }
    double ParseNumber(const RString& text) const override { return Unit::FromText(text); }
};

/// A fraction: 1 is 100%.
class RValuePercents : public RValueUnitT<RValuePercents> {
public:
    explicit RValuePercents(RValueStorage<double> storage = 0.0, double minimum = 0, double maximum = 1)
        : RValueUnitT(storage, minimum, maximum) {}

    static RString ToText(double fraction);
    static double FromText(const RString& text);
};

/// A number that snaps to the multiples of a step.
class RValueStepDouble : public RValueNumber<double> {
public:
    using RValueNumber::RValueNumber;

    void LoadDefinition(const RXmlItem& item) override;
    void Validate() override;

    /// 0 for no snapping.
    double SnapStep = 0.01;
};

/// A fraction that snaps to the multiples of a step.
class RValueStepPercents : public RValueStepDouble {
public:
    using RValueStepDouble::RValueStepDouble;

    bool ParseText(const RString& text) override;

protected:
    RString FormatNumber(double number) const override { return RValuePercents::ToText(number); }
};

/// A fraction of a full turn.
class RValueDegreesFrom01 : public RValueUnitT<RValueDegreesFrom01> {
public:
    explicit RValueDegreesFrom01(RValueStorage<double> storage = 0.0, double minimum = 0, double maximum = 1)
        : RValueUnitT(storage, minimum, maximum) {}

    static RString ToText(double turns);
    static double FromText(const RString& text);
};

/// A frequency in hertz, with a logarithmic position. The minimum must be above 0.
class RValueFrequency : public RValueUnitT<RValueFrequency> {
public:
    explicit RValueFrequency(RValueStorage<double> storage = 1000.0, double minimum = 20, double maximum = 20000);

    static RString ToText(double hertz);
    static double FromText(const RString& text);

    bool Step(int32_t steps) override { return StepPosition(steps); }
    /// Not limited to [0, 1].
    double GetNormalized() const override;

protected:
    double GetNumberAt(double position) const override;
};

/// A frequency in hertz, with a linear position.
class RValueFrequencyLinear : public RValueNumber<double> {
public:
    explicit RValueFrequencyLinear(RValueStorage<double> storage = 1000.0, double minimum = 20, double maximum = 20000)
        : RValueNumber(storage, minimum, maximum) {}

    RString GetValueText() const override { return RValueFrequency::ToText(GetNumber()); }
    bool ParseText(const RString& text) override;
};

/// The base-10 logarithm of a frequency in hertz; by default 100 Hz, between 20 Hz and 20 kHz.
class RValueFrequencyLog : public RValueUnit {
public:
    explicit RValueFrequencyLog(RValueStorage<double> storage = 2.0, double minimum = 1.3010299956639813,
                                double maximum = 4.301029995663981)
        : RValueUnit(storage, minimum, maximum) {}

    static RString ToText(double logarithm);

    /// A frequency that is not above 0 changes nothing.
    bool ParseText(const RString& text) override;

protected:
    RString FormatNumber(double number) const override { return ToText(number); }
    double ParseNumber(const RString& text) const override;
};

/// An amplitude factor, shown in decibels: 1 is 0 dB and 0 is "silence".
class RValueVolume : public RValueUnitT<RValueVolume> {
public:
    explicit RValueVolume(RValueStorage<double> storage = 1.0, double minimum = 0, double maximum = 1);

    static RString ToText(double amplitude);
    static double FromText(const RString& text);
};

/// A panorama position from -1 (left) to 1 (right).
class RValuePan : public RValueUnitT<RValuePan> {
public:
    explicit RValuePan(RValueStorage<double> storage = 0.0, double minimum = -1, double maximum = 1);

    static RString ToText(double pan);
    static double FromText(const RString& text);

    RString GetTextAt(double position) const override;
};

/// A pitch ratio.
class RValuePitch : public RValueNumber<double> {
public:
    explicit RValuePitch(RValueStorage<double> storage = 1.0, double minimum = 0.25, double maximum = 4);
};

/// A time in seconds, shown in milliseconds.
class RValueTimeMS : public RValueUnitT<RValueTimeMS> {
public:
    explicit RValueTimeMS(RValueStorage<double> storage = 1.0, double minimum = 0, double maximum = 1);

    static RString ToText(double seconds);
    static double FromText(const RString& text);
};

/// A MIDI note number. Note 0 is "C0", so 60 is "C5".
class RValueMIDINote : public RValueNumber<int32_t> {
public:
    static constexpr int32_t kHighestNote = 127;

    explicit RValueMIDINote(RValueStorage<int32_t> storage = 0, int32_t minimum = 0, int32_t maximum = kHighestNote)
        : RValueNumber(storage, minimum, maximum) {}

    /// Empty for a negative note.
    static RString ToText(int32_t note);

    RString GetValueText() const override { return ToText(GetNumber()); }
    /// Takes a note name or a number.
    bool ParseText(const RString& text) override;
    /// The item `index` is the note `index`, whatever the minimum.
    RString GetItemText(int32_t index) const override;
};
