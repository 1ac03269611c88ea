#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "core/event.h"
#include "core/event_params.h"
#include "core/lock.h"
#include "core/object.h"
#include "editors/graphs/graph_ranges.h"
#include "graphics/drawer.h"
#include "gui_core/system_event.h"

/// The graph flags of the line graphs.
enum class RLineGraphFlag : uint32_t {
    Dragging = 16,  ///< The left button holds the line.
    Thick = 32,     ///< Side lines at half the alpha are drawn beside the line.
};

/// A graph that shows one value of its owner, borrowed through a pointer, and tells of the user's changes through
/// `OnChange`, with itself as sender. Draws nothing by itself.
template <typename Base>
class RLineGraphBase : public RGraphWithRanges<Base>, public RObject {
public:
    bool HasFlag(RLineGraphFlag flag) const { return (this->Flags.ToBits() & static_cast<uint32_t>(flag)) != 0; }
    void SetFlag(RLineGraphFlag flag, bool on) {
        const uint32_t bits = this->Flags.ToBits();
        const auto bit = static_cast<uint32_t>(flag);
        this->Flags = RGraphFlags::FromBits(on ? bits | bit : bits & ~bit);
    }

    /// The value shown and moved; null shows nothing. Not owned.
    double* Value = nullptr;
    /// Held while the value is read or written, for a value that other threads share; null for none. Not owned.
    RSynchronizer* ValueLock = nullptr;
    /// Posted after every move of the line by the user, also when the value stayed.
    REvent<ROnNotifyParams> OnChange;

protected:
    /// The bound value, which must be set.
    double ReadValue() const {
        const RSynchronizer::Locker held(ValueLock);
        return *Value;
    }
    void WriteValue(double value) {
        const RSynchronizer::Locker held(ValueLock);
        *Value = value;
    }
};

/// The bound value as a vertical line across the plot, dragged sideways with the left button.
template <typename Base>
class RLineGraphVertical : public RLineGraphBase<Base> {
public:
    /// Converts the bound value into a graph coordinate, and back.
    virtual double GetGraphValue(const double* value) const { return *value; }
    virtual double SetGraphValue(const double* coordinate) const { return *coordinate; }

    void Draw(RGraphEditor& editor, RDrawer& drawer) override {
        if (this->Value == nullptr) return;
        const RColor color = this->GetColor(drawer);
        const auto alpha = static_cast<uint8_t>(((color.Alpha + 1) * 120) >> 8);
        const RRect& plot = editor.GetPlotRect();
        const double value = this->ReadValue();
        const int32_t column = this->RoundPixel(this->XToPixel(GetGraphValue(&value)));
        const auto line = [&](int32_t x, uint8_t lineAlpha) {
            drawer.MoveToF({static_cast<float>(x), static_cast<float>(plot.Top)});
            drawer.LineToF({static_cast<float>(x), static_cast<float>(plot.Bottom)}, color.WithAlpha(lineAlpha),
                           RColorOp::Alphablend);
        };
        line(column, alpha);
        if (this->HasFlag(RLineGraphFlag::Thick)) {
            const auto side = static_cast<uint8_t>(((alpha + 1) * 128) >> 8);
            line(column - 1, side);
            line(column + 1, side);
        }
        if (this->HasFlag(RLineGraphFlag::Dragging)) {
            editor.HoverText = editor.GetXValueText(value);
            editor.HoverColor = RColor{};
        }
    }

    std::optional<RCursorChoice> GetCursor(RGraphEditor& /*editor*/, RPoint point) override {
        if (this->HasFlag(RLineGraphFlag::Dragging) || IsNearLine(point.X)) return RCursorChoice{RStdCursor::ArrowLR};
        return std::nullopt;
    }

    bool ProcessEvent(RGraphEditor& editor, const RSystemEvent& event) override {
        if (this->Value == nullptr) return false;
        const RPoint point = editor.FromWindow(event.Position);
        switch (event.Kind) {
            case RSystemEvent::LeftButtonDown:
                if (!IsNearLine(point.X)) return false;
                this->SetFlag(RLineGraphFlag::Dragging, true);
                return true;
            case RSystemEvent::LeftButtonUp:
                if (!this->HasFlag(RLineGraphFlag::Dragging)) return false;
                this->SetFlag(RLineGraphFlag::Dragging, false);
                return true;
            case RSystemEvent::MouseMove: {
                if (!this->HasFlag(RLineGraphFlag::Dragging)) return false;
                double coordinate = this->PixelToX(point.X);
                coordinate =
                    std::isnan(coordinate) ? this->MinimumX : std::clamp(coordinate, this->MinimumX, this->MaximumX);
                this->WriteValue(SetGraphValue(&coordinate));
                editor.Invalidate();
                this->OnChange.Post({this});
                return true;
            }
            default: return false;
        }
    }

private:
    bool IsNearLine(int32_t x) const {
        if (this->Value == nullptr) return false;
        const double value = this->ReadValue();
        const int32_t column = this->ToPixel(this->XToPixel(GetGraphValue(&value)));
        return std::llabs(int64_t{column} - x) < 4;
    }
};
