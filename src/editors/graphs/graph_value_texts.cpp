/*
 * Turns graph values into display texts, one value at a time or both coordinates of a point on two
 * lines.
 */
#include <cmath>

#include "editors/graphs/graph_editor.h"
#include "values/value_units.h"

RString RGraphEditor::DefaultValueText(const RGraphEditor&, double value) {
    return RValuePercents::ToText(value);
}

RString RGraphEditor::DefaultPointText(const RGraphEditor& editor, double x, double y) {
    return editor.GetXValueText(x) + u"\n"_s + editor.GetYValueText(y);
}

RString RGraphEditor::DecibelValueText(const RGraphEditor&, double value) {
    // 1 reads as 0 dB, 0.5 as -20 dB.
    return RString::Number(40 * value - 40, 2) + " dB"_s;
}

RString RGraphEditor::LogFrequencyValueText(const RGraphEditor&, double value) {
    // `value` is a decimal logarithm: 3 stands for 1000.
    return RValueFrequency::ToText(std::pow(10.0, value));
}
