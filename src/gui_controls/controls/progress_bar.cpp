#include "gui_controls/controls/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/translation.h"
#include "gui_core/content_data.h"
#include "io/xml_item.h"

RProgressBar::RProgressBar(RControl* parent, const RString& id, double minimum, double maximum, double value)
    : RControl(parent, id), Minimum(minimum), Maximum(maximum), Value(value) {
    SetControlType(RControlType::ProgressBar);
    Placement.Ratio.Y = 0;
    ClearFlag(RControlFlag::TabStop);
    SetFlag(RControlFlag::Passive);
    InitSizeFromStyle();
}

double RProgressBar::ToFraction(double value) const {
    const auto lock = LockShared();
    if (Maximum == Minimum) return 1.0;
    return (value - Minimum) / (Maximum - Minimum);
}

int64_t RProgressBar::ToPercent(double fraction) {
    const double percent = fraction * 100;
    // Far beyond any range a bar shows; keeps the conversion defined.
    if (!(std::abs(percent) < 1e15)) return percent > 0 ? INT64_C(1000000000000000) : 0;
    const double whole = std::floor(percent);
    return static_cast<int64_t>(percent - whole >= 0.5 ? whole + 1 : whole);
}

void RProgressBar::SetValue(double value) {
    const auto lock = LockExclusive();
    if (value == Value) return;
    const double before = ToFraction(Value);
    const double after = ToFraction(value);
    Value = value;
    if (ToPercent(before) != ToPercent(after)) {
        Invalidate();
        return;
    }
    const RSize size = GetSize();
    const auto end = [&size](double fraction) {
        return static_cast<int32_t>(std::clamp((size.Width - 1) * fraction, -1e9, 1e9));
    };
    const int32_t x0 = end(before);
    const int32_t x1 = end(after);
    InvalidatePart({std::min(x0, x1), 0, std::max(x0, x1), size.Height - 1});
}

void RProgressBar::ReadDefinition(const RXmlItem& item) {
    RControl::ReadDefinition(item);
    const auto read = [&item](const char* name, double& field) {
        if (const RString* text = item.FindAttribute(name)) field = text->ToDouble();
    };
    read("mmin", Minimum);
    read("mmax", Maximum);
    read("value", Value);
}

RShared<RContentData> RProgressBar::CreatePercentText(int64_t percent) {
    return RContentData::CreateFromText(RString::Number(percent) + "%", RTextFlags::Center | kCaptionTextFlags);
}

RSize RProgressBar::ComputeContentSize() {
    const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
    return CreatePercentText(100)->ComputeSize(*drawer);
}

void RProgressBar::DrawContent(RDrawer& drawer) {
    CreatePercentText(ToPercent(GetFraction()))->Draw(drawer, GetClientRect());
}

void RProgressBar::BuildHelp(RXmlItem& item) {
    RControl::BuildHelp(item);
    item.SetAttribute("controlname", RTranslate("Progress-bar"));
    item.SetAttribute("control", RTranslate("Progressbar shows state during a time consuming operation. The operation "
                                            "shall finish when the percentage reaches 100%."));
}
