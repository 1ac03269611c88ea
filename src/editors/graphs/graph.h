#pragma once

#include <cstdint>
#include <optional>

#include "core/flags.h"
#include "graphics/color.h"
#include "gui_core/control.h"

class RDrawer;
class RGraphEditor;
class RXmlItem;
struct RSystemEvent;

/// What the editor does with a graph. Bits from `FirstKindFlag` on belong to the graph kinds.
enum class RGraphFlag : uint32_t {
    Input = 1,    ///< Offered input events and cursor queries.
    Shown = 2,    ///< Drawn, offered input and asked for a cursor.
    Overlay = 4,  ///< Drawn by an overlay painter of its own, over the editor, instead of in the editor's paint.
    Front = 8,    ///< Drawn in the second pass, over the graphs without this flag.
    FirstKindFlag = 16,
};
using RGraphFlags = RFlags<RGraphFlag>;
R_FLAG_OPERATORS(RGraphFlag)

/// One graph that a graph editor shows. It is not a control: it is a member of the object that owns its data, built
/// in place with it, and an editor only borrows it. Every operation runs on the GUI thread, most under the editor
/// window's tree lock; `Draw` runs after the editor has released the data lock, so a graph whose data another thread
/// writes guards its own drawing.
class RGraph {
public:
    class ROverlayPainter;

    RGraph() = default;
    virtual ~RGraph() = default;
    RGraph(const RGraph&) = delete;
    RGraph& operator=(const RGraph&) = delete;

    /// The colour every kind draws with: the own colour, or the style colour `ColorIndex` while the own one is fully
    /// transparent, with its alpha multiplied by `Opacity`; never fully transparent.
    RColor GetColor(const RDrawer& drawer) const;
    /// The data range, asked once when the graph is the first one given to an editor that takes its range.
    virtual void GetRange(double& minimumX, double& maximumX, double& minimumY, double& maximumY) const;
    /// Draws in the editor's coordinates, mapping values through its plot rectangle, windows and ranges.
    virtual void Draw(RGraphEditor& editor, RDrawer& drawer);
    /// Whether the graph consumed the event; only while the plot is not empty.
    virtual bool ProcessEvent(RGraphEditor& editor, const RSystemEvent& event);
    /// A cursor for the point (editor coordinates), or none.
    virtual std::optional<RCursorChoice> GetCursor(RGraphEditor& editor, RPoint point);
    virtual void BuildHelp(RXmlItem& item);
    /// After the graph was added, the visible window or the plot changed, and after the editor's state was loaded.
    /// A graph that maps values to pixels recomputes its mapping here; it may also lend the editor a data lock and
    /// axis renderers here.
    virtual void OnViewChanged(RGraphEditor& editor);
    /// The sub-item "graph<index>" of the editor's state; true when something was stored.
    virtual bool SaveState(RXmlItem& item);
    virtual void LoadState(const RXmlItem& item);

    RGraphFlags Flags{RGraphFlag::Input, RGraphFlag::Shown};
    RStdColor ColorIndex = RStdColor::Shape;
    /// Fully transparent: `ColorIndex` is used.
    RColor OwnColor{};
    float Opacity = 1.0f;

    /// Made by the editor for a graph with `RGraphFlag::Overlay`; a child of the editor, which destroys it.
    ROverlayPainter* GetOverlayPainter() const { return OverlayPainter; }

    /// A mapped pixel coordinate truncated toward zero, saturated far outside any window; NaN lands there too, so that
    /// it hits nothing. Deep zooms map values well beyond 32 bits.
    static int32_t ToPixel(double value);
    /// Rounded half up, saturated like `ToPixel`.
    static int32_t RoundPixel(double value);

private:
    friend class RGraphEditor;
    ROverlayPainter* OverlayPainter = nullptr;
};
