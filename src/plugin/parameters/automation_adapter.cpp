/*
 * Supplies the default behaviour of a host parameter adapter: filtering values, random moves and
 * reports to the host. A `sub` becomes a host index by adding `FirstIndex`, so reports need the
 * plug-in to have numbered its adapters first.
 */
#include "plugin/parameters/automation_adapter.h"

#include <algorithm>
#include <cmath>

#include "core/entry_guard.h"

RString JoinIdentity(const RString& a, const RString& b) {
    if (a.IsEmpty()) return b;
    return b.IsEmpty() ? a : a + " - " + b;
}

std::optional<double> RAudioPlugin::AutomationAdapter::AcceptValue(double value) {
    if (std::isnan(value)) return std::nullopt;
    return std::clamp(value, 0.0, 1.0);
}

void RAudioPlugin::AutomationAdapter::SetValueIfChanged(int32_t sub, double value, bool quiet) {
    // A NaN fails this comparison, so it never reaches `SetValue` from here. The tolerance is so
    // small that it amounts to a test for equality.
    if (std::fabs(GetValue(sub) - value) >= 1e-50) SetValue(sub, value, quiet);
}

double RAudioPlugin::AutomationAdapter::ParseValueName(int32_t /*sub*/, const RString& text) const {
    return text.ToDouble();
}

void RAudioPlugin::AutomationAdapter::Randomize(double amount) {
    RGuardEntry("RAudioPlugin::AutomationAdapter::Randomize", [&] {
        if (!CanRandomize()) return;
        for (int32_t sub = 0, count = Count; sub < count; ++sub) {
            const double draw = DrawRandomFraction();
            // With `amount` 0.2, a draw of 0.9 adds 0.4 * 0.2 * 2 = 0.16.
            const double value = amount < 1 ? GetValue(sub) + (draw - 0.5) * amount * 2 : draw;
            SetValue(sub, std::clamp(value, 0.0, 1.0), true);
        }
    });
}

void RAudioPlugin::AutomationAdapter::SendAutomation(int32_t sub) {
    if (Plugin) SendAutomationValue(sub, Plugin->GetParameter(FirstIndex + sub));
}

void RAudioPlugin::AutomationAdapter::SendAutomationValue(int32_t sub, double value) {
    RGuardEntry("RAudioPlugin::AutomationAdapter::SendAutomation", [&] {
        if (Plugin) Plugin->SendAutomationToHost(FirstIndex + sub, value);
    });
}

void RAudioPlugin::AutomationAdapter::SendAutomationValueWithChange(int32_t sub, double value) {
    constexpr double kNudge = 1e-10;
    // At 0 the nudge goes up, since going down would leave the range 0 to 1.
    SendAutomationValue(sub, value > kNudge ? value - kNudge : value + kNudge);
    SendAutomationValue(sub, value);
}

void RAudioPlugin::AutomationAdapter::SendAllAutomation() {
    for (int32_t sub = 0; sub < Count; ++sub) SendAutomation(sub);
}
