#pragma once

#include <cstdint>
#include <vector>

#include "values/enumerations.h"

class RString;
class RXmlItem;
struct RXmlExchange;

/// The bits of `REnvelopePoint::Flags`.
enum REnvelopePointFlag : uint32_t {
    /// Editing and automation cannot change X; validation never moves the point.
    kEnvelopeFixedX = 0x01,
    /// Editing and automation cannot change Y.
    kEnvelopeFixedY = 0x02,
    /// "If enabled smoothing factor will be equal on both sides."
    kEnvelopeLockSides = 0x04,
    /// "If enabled the smoothing area size will be defined by the smaller side."
    kEnvelopeProportional = 0x08,
    kEnvelopeSelected = 0x10,
    /// "Locked points cannot be moved or changed." Validation never moves it.
    kEnvelopeLocked = 0x40,
};

/// One control point: a value, the shape of the segment it starts and the rounding of its corner.
struct REnvelopePoint {
    double X = 0;
    double Y = 0;
    /// `REnvelopePointFlag` bits; only the low 8 are ever set.
    uint32_t Flags = kEnvelopeLockSides | kEnvelopeProportional;
    /// The X share of the control point of a "Free 1" segment, -1 to 1.
    double CurvatureX = 0;
    /// -1 to 1; for the periodic types it sets the number of repetitions.
    double Curvature = 0;
    /// 0 to 1: how much of the left half of the rounding zone the corner rounding takes.
    double SmoothX1 = 0;
    /// The same to the right; ignored while `kEnvelopeLockSides` is set.
    double SmoothX2 = 0;
    /// An `REnvelopeControlType`.
    int32_t Type = static_cast<int32_t>(REnvelopeControlType::Mode2);
    /// An `REnvelopeSmoothingType`.
    int32_t SmoothingType = 0;

    bool Has(uint32_t flag) const { return (Flags & flag) != 0; }
    bool operator==(const REnvelopePoint&) const = default;
};

using REnvelopePoints = std::vector<REnvelopePoint>;

/// A breakpoint curve over a bounded X range, a plain value embedded in its owners. Points are kept ordered by X;
/// whatever changes them from outside ends with `ValidatePoints`.
class REnvelope {
public:
    static constexpr int32_t kControlTypeCount = 12;
    static constexpr int32_t kSmoothingTypeCount = 2;

    /// The name of a control type, 0 to 11, as XML and menus show it: the name of `REnum<REnvelopeControlType>`.
    static RString GetControlTypeName(int32_t type);
    static const char16_t* GetControlTypeDescription(int32_t type);
    /// The property bits of a control type: `kUsesCurvatureX`, `kUsesCurvature`, `kPlacesHandle`.
    static uint32_t GetControlTypeProperties(int32_t type);
    static RString GetSmoothingTypeName(int32_t type);
    static const char16_t* GetSmoothingTypeDescription(int32_t type);
    /// The index of a name, ignoring case and accents; 0 for an empty or unknown name.
    static int32_t ParseControlType(const RString& name);
    static int32_t ParseSmoothingType(const RString& name);

    static constexpr uint32_t kUsesCurvatureX = 0x01;
    static constexpr uint32_t kUsesCurvature = 0x02;
    static constexpr uint32_t kPlacesHandle = 0x04;

    void AppendPoints(const REnvelopePoints& other);
    /// Appends the two end points, (`MinX`, `yFirst`) and (`MaxX`, `yLast`): "Mode 2" segments whose X is fixed.
    void AddEndPoints(double yFirst, double yLast);
    /// Removes the point at `index` and hands it back. Throws "Index out of range." and changes nothing when there is
    /// no such point.
    REnvelopePoint RemovePointAt(int32_t index);
    REnvelope& AssignPoints(const REnvelopePoints& other);

    /// Clamps every point into the ranges, separates equal X values by 1e-10 where the point may move (dropping those
    /// pushed out of the X range), then orders the points. X values need not end strictly increasing.
    void ValidatePoints();
    /// Orders the points by X; at equal X a point fixed in both axes comes first.
    void SortPoints();

    /// The curve at `x`. Builds a chain each time: for editors, not for audio.
    double GetValueAt(double x) const;

    /// Reads or writes one "Point" element.
    static void SerializePoint(REnvelopePoint& point, const RXmlExchange& exchange);
    /// Reads (after emptying `points` when `clearFirst`) or appends the sub-items named `tag`.
    static void SerializePoints(const RXmlExchange& exchange, REnvelopePoints& points, const RString& tag,
                                bool clearFirst);
    /// Reads or writes the whole envelope element: its own attributes, then its "Point" sub-items. Writing replaces
    /// the item's earlier "Point" sub-items; reading ends with `ValidatePoints`.
    /// Reading keeps the old limits of an axis unless the stored pair is finite with minimum below maximum.
    void SaveSettings(const RXmlExchange& exchange);
    /// Whether limits can map the curve: both finite, minimum below maximum.
    static bool IsUsableRange(double minimum, double maximum);

    REnvelopePoints Points;
    double MinX = 0;
    double MaxX = 1;
    double MinY = 0;
    double MaxY = 1;
    int8_t DrawingMode = 0;
    int8_t SnapToGridX = 0;
    int8_t SnapToGridY = 0;
    int32_t OverrideUnitsX = 0;
    int32_t OverrideUnitsY = 0;
    /// When set, the four ranges are saved and read with the points.
    bool StoreRanges = false;

    bool operator==(const REnvelope&) const = default;
};
