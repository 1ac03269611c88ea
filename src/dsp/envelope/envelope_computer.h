#pragma once

#include "dsp/envelope/envelope.h"

#include <cstdint>
#include <memory>
#include <vector>

/// Turns an envelope into a chain of segment items, each with a closed form, and fills blocks by walking the chain
/// forward. Not shared between threads: each owner builds its own.
class REnvelopeComputer {
public:
    /// The end of the last item: every position below it has an item.
    static constexpr double kEnd = 1.7e308;

    /// One piece of the curve, serving the positions from the previous item's end up to its own `EndX`. Its formula
    /// extends beyond that interval.
    class Item {
    public:
        explicit Item(double endX) : EndX(endX) {}
        virtual ~Item() = default;

        virtual std::unique_ptr<Item> Clone() const = 0;
        /// Writes the values at x0 + i * dx, i = 0 to count - 1.
        virtual void ComputeFloat(float* out, double x0, double dx, int32_t count) const = 0;
        virtual void ComputeDouble(double* out, double x0, double dx, int32_t count) const = 0;
        virtual double GetValue(double x) const = 0;
        /// The slope arriving at `x`; numeric unless the item knows better.
        virtual double GetSlopeLeft(double x) const;
        /// The slope leaving `x`.
        virtual double GetSlopeRight(double x) const;

        /// The exclusive end of the item's interval.
        double EndX;
    };

    REnvelopeComputer() = default;
    REnvelopeComputer(const REnvelopeComputer& other);
    REnvelopeComputer& operator=(const REnvelopeComputer& other);
    REnvelopeComputer(REnvelopeComputer&&) = default;
    REnvelopeComputer& operator=(REnvelopeComputer&&) = default;

    /// Replaces the chain. Throws "Invalid control point type." for a segment whose type lies outside 0 to 11; the
    /// chain is then the constant middle of the Y range. Smoothing amounts count as clamped to 0..1.
    void Build(const REnvelope& envelope);

    /// Fills a block with the values at x0 + i * dx. Evaluation only moves forward from the current item: after a
    /// build, blocks must come in increasing X.
    void Render(float* out, double x0, double dx, int32_t count);
    void RenderDouble(double* out, double x0, double dx, int32_t count);

    /// True when every curvature the point's control type uses is within 1e-20 of 0.
    static bool IsStraightSegment(const REnvelopePoint& point);

    /// The item that serves `x`, searched from the first. Only after a successful build.
    const Item& GetItemAt(double x) const;
    int32_t GetItemCount() const { return static_cast<int32_t>(Items.size()); }
    const Item& GetItem(int32_t index) const { return *Items[index]; }

    /// The X just after the last evaluated block.
    double GetPosition() const { return Position; }
    /// From here to the end the curve is 0; `kEnd` when its last point is not 0.
    double GetZeroFromX() const { return ZeroFromX; }
    double GetMinX() const { return MinX; }

private:
    template <typename Out>
    void RenderBlock(Out* out, double x0, double dx, int32_t count);
    /// The chain of two or more points.
    void BuildChain(const REnvelope& envelope);
    void Smooth(const REnvelope& envelope);
    void SmoothPoint(const REnvelopePoints& points, size_t i, bool& seenNonZero);

    std::vector<std::unique_ptr<Item>> Items;
    double Position = 0;
    int32_t Index = 0;
    double MinX = 0;
    double MaxX = 1;
    double ZeroFromX = kEnd;
};
