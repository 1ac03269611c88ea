#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/flags.h"
#include "editors/graphs/graph.h"
#include "gui_core/control.h"
#include "gui_core/control_invalidator.h"

class RAxisRenderer;
struct RAxisLayout;
class RSynchronizer;
class RZoomer;

/// What a graph editor shows and lets the user do. `ZoomRectangle` and `Scrolling` are the state of a drag.
enum class RGraphEditorOption : uint16_t {
    ZoomX = 1,        ///< The X zoomer is shown and the X axis zooms.
    ZoomY = 2,        ///< The Y zoomer is shown and the Y axis zooms.
    LabelsX = 4,      ///< Labels below the plot.
    LabelsY = 8,      ///< Labels left of the plot.
    AxisLines = 16,   ///< Lines along the labelled edges.
    HoverValue = 32,  ///< A box with the values under the mouse.
    ZoomRectangle = 64,
    Scrolling = 128,
    LabelsRight = 256,  ///< Labels of the right-hand range right of the plot.
};
using RGraphEditorOptions = RFlags<RGraphEditorOption>;
R_FLAG_OPERATORS(RGraphEditorOption)

/// The labelled axes of a graph editor: below, left and right of the plot.
enum class RGraphAxis : uint8_t { X, Y, Right };

/// Shows graphs in a plot framed by axes, with a zoomer below the plot and one on its right. The user chooses the
/// visible part of the data with the zoomers, the wheel, Alt with the mouse, the arrow keys and the digits; the graphs
/// get every other input.
///
///     RGraphEditor& display = panel.Add<RGraphEditor>("Graph");
///     display.XRenderer = &frequencies;                 // borrowed
///     display.SetYValueText(RGraphEditor::DecibelValueText);
///     display.AddGraph(spectrum, true);                 // borrowed; takes the graph's range
///
/// Values map to pixels of the plot through the ranges and the visible windows, fractions of the ranges that the
/// zoomers set: see `XToFraction`, `FractionToX` and their Y forms. A plot under 2 pixels on an axis maps nothing,
/// and nothing zooms there.
///
/// GUI thread. Other threads ask for a repaint through `GetInvalidator`.
class RGraphEditor : public RControl {
public:
    /// Turns a value of an axis into its label; the default shows a percentage.
    using ValueText = std::function<RString(const RGraphEditor& editor, double value)>;

    /// The room of the labels at a size factor of 1; it grows with the style's larger factors, as the labels' font
    /// does.
    static constexpr int32_t kWideMargin = 41;   ///< Beside labels, left and right.
    static constexpr int32_t kLabelMargin = 17;  ///< Below the X labels.
    static constexpr int32_t kMargin = 5;

    RGraphEditor(RControl* parent, const RString& id = {});
    ~RGraphEditor() override;

    /// Shows `graph`, which must outlive the editor. With `takeRange`, the first graph's range becomes the editor's.
    void AddGraph(RGraph& graph, bool takeRange);
    const std::vector<RGraph*>& GetGraphs() const { return Graphs; }

    RGraphEditorOptions GetOptions() const { return Options; }
    bool HasOption(RGraphEditorOption option) const { return Options.Has(option); }
    /// Takes effect at the next layout for the zoomers and margins, and at the next paint for the rest.
    void SetOption(RGraphEditorOption option, bool on = true);

    // The view

    /// The area the graphs draw in, the frame around it, and the area of the overlay painters; inclusive.
    const RRect& GetPlotRect() const { return Plot; }
    const RRect& GetFrameRect() const { return Frame; }
    const RRect& GetOverlayRect() const { return OverlayArea; }
    /// Whether the plot is at least 2 pixels on both axes, so that pixels map to values.
    bool IsPlotUsable() const;
    /// The margins around the plot, as left, top, right and bottom widths.
    RRect GetMargins() const;
    /// The renderer whose marks label `axis` at the next paint; null where the axis shows plain numbers instead.
    RAxisRenderer* GetMarkRenderer(RGraphAxis axis) const;
    /// Lays the marks of `axis` out along their strip as the paint does; nothing where it has no marks.
    void LayoutMarks(RDrawer& drawer, RGraphAxis axis, RAxisLayout& layout) const;
    /// A plain number under the plot: its text, the pixels that the text covers and where it is drawn.
    struct PlainLabel {
        RString Text;
        int32_t Left = 0, Right = -1;  ///< Control coordinates, inclusive.
        RRect Cell;
        RTextFlags Flags{};
    };
    /// The plain numbers of the X axis as the paint draws them, left to right: the two ends of the visible window
    /// always, and of the evenly spaced ones between them those that keep a gap to their neighbours, the right-hand
    /// ones first, as with marks.
    std::vector<PlainLabel> LayoutPlainX(const RFont& font) const;

    /// Pixel (control coordinates) and fraction of the range; the usable plot only.
    double XToFraction(int32_t x) const;
    double YToFraction(int32_t y) const;
    double FractionToX(double fraction) const;
    double FractionToY(double fraction) const;
    double FractionToXValue(double fraction) const { return MinimumX + (MaximumX - MinimumX) * fraction; }
    double FractionToYValue(double fraction) const { return MinimumY + (MaximumY - MinimumY) * fraction; }

    RZoomer& GetZoomerX() const { return *ZoomerX; }
    RZoomer& GetZoomerY() const { return *ZoomerY; }
    /// Zoom the zoomers around the point (control coordinates) and show the result.
    void ZoomInAt(RPoint point);
    void ZoomOutAt(RPoint point);
    /// The zoomers' handler: the Y window follows the Y zoomer, the editor repaints and the graphs hear of it.
    void OnZoomerChanged();

    // Labels

    RString GetXValueText(double value) const { return XText(*this, value); }
    RString GetYValueText(double value) const { return YText(*this, value); }
    /// The labels of the right-hand axis show percentages.
    RString GetRightValueText(double value) const { return DefaultValueText(*this, value); }
    /// The text of the hover box: the X and the Y text on two lines.
    RString GetPointText(double x, double y) const { return DefaultPointText(*this, x, y); }
    /// An empty function restores the default.
    void SetXValueText(ValueText text);
    void SetYValueText(ValueText text);

    /// The value as a percentage.
    static RString DefaultValueText(const RGraphEditor& editor, double value);
    /// The X text, a line feed, the Y text.
    static RString DefaultPointText(const RGraphEditor& editor, double x, double y);
    /// A fraction of a range from -40 to 0 dB: 40 × value − 40 with two decimals, and " dB".
    static RString DecibelValueText(const RGraphEditor& editor, double value);
    /// The frequency text of 10 to the power of the value.
    static RString LogFrequencyValueText(const RGraphEditor& editor, double value);

    /// Set by a graph while it draws: the editor shows the text beside the mouse. `HoverColor` of alpha 0 stands for
    /// the inverse of the style's shape colour.
    RString HoverText;
    RColor HoverColor{};

    /// Places a box of `text` beside the mouse, inside the plot.
    void DrawValueBox(RDrawer& drawer, const RString& text, RColor color);
    /// A framed, lightly filled box of `text`. A text colour of alpha 0 becomes the inverse shape colour.
    static void DrawTextBox(RDrawer& drawer, const RString& text, RColor& textColor, RColor boxColor, const RFont& font,
                            RRect& rect);

    // Settings the owner writes directly

    double MinimumX = 0.0, MaximumX = 1.0;
    double MinimumY = 0.0, MaximumY = 1.0;
    /// The labels of the right-hand axis.
    double MinimumRight = 0.0, MaximumRight = 1.0;
    int32_t LabelSpacingX = 60;
    int32_t LabelSpacingY = 30;
    int32_t SubdivisionsX = 4;
    int32_t SubdivisionsY = 4;
    /// Borrowed; null draws plain numbers.
    RAxisRenderer* XRenderer = nullptr;
    RAxisRenderer* YRenderer = nullptr;
    RAxisRenderer* RightRenderer = nullptr;

    // What graphs may set in `RGraph::OnViewChanged`

    /// Used in place of the owner's renderers while set.
    RAxisRenderer* OverrideXRenderer = nullptr;
    RAxisRenderer* OverrideYRenderer = nullptr;
    RAxisRenderer* OverrideRightRenderer = nullptr;
    /// Held while the axis texts and marks are made; null for none.
    RSynchronizer* DataLock = nullptr;

    /// The visible windows, fractions of the ranges. The X zoomer writes the X window; the Y one follows the Y
    /// zoomer upside down, so that the top of its bar shows the top of the data.
    double WindowStartX = 0.0, WindowEndX = 1.0;
    double WindowStartY = 0.0, WindowEndY = 1.0;

    /// The grid lines of the last paint, as fractions; a graph that snaps to them sorts them and adds 0 and 1 once,
    /// then sets the flag.
    std::vector<double> GridX;
    std::vector<double> GridY;
    bool GridXCompleted = false;
    bool GridYCompleted = false;

    /// Any thread.
    RControlInvalidator& GetInvalidator() { return Invalidator; }

    RSize ComputeContentSize() override;
    RSize ComputeMinimalContentSize() override;
    RExpandFlags GetExpandFlags() const override;
    void UpdateClientArea() override;
    void DrawContent(RDrawer& drawer) override;
    void InvalidateOnChange() override { Repaint(); }
    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;

private:
    bool HandleZoomMouse(const RSystemEvent& event, RPoint point);
    bool HandleZoomKeys(const RSystemEvent& event, RPoint point);
    bool IsInPlot(RPoint point) const;
    void StartDrag(RPoint point, RGraphEditorOption mode);
    void EndZoomRectangle();
    void Scroll(RPoint point);
    void ReadYWindow();
    void NotifyGraphs();

    // Drawing (graph_editor_drawing.cpp)
    struct Palette;
    /// The room beside the plot for the wider of the plain numbers at the two ends of the axis' range, or 0 where
    /// the axis never shows plain numbers.
    int32_t MeasurePlainLabels(RGraphAxis axis) const;
    void DrawPlainX(RDrawer& drawer, const Palette& palette);
    void DrawPlainY(RDrawer& drawer, const Palette& palette);
    void DrawPlainRight(RDrawer& drawer, const Palette& palette);
    void DrawMarksX(RDrawer& drawer, const Palette& palette);
    void DrawMarksY(RDrawer& drawer, const Palette& palette);
    void DrawMarksRight(RDrawer& drawer, const Palette& palette);
    void DrawGraphs(RDrawer& drawer);
    void DrawZoomRectangle(RDrawer& drawer);
    static void DrawSelectionRectangle(RDrawer& drawer, RRect& rect, RStdColor color);

    std::vector<RGraph*> Graphs;
    RGraphEditorOptions Options{RGraphEditorOption::ZoomX, RGraphEditorOption::ZoomY, RGraphEditorOption::LabelsX,
                                RGraphEditorOption::LabelsY, RGraphEditorOption::AxisLines};
    RRect Plot{0, 0, -1, -1};
    RRect Frame{0, 0, -1, -1};
    RRect OverlayArea{0, 0, -1, -1};
    ValueText XText;
    ValueText YText;
    RZoomer* ZoomerX = nullptr;
    RZoomer* ZoomerY = nullptr;
    /// Fractions of the ranges.
    RPointF DragStart{};
    RPointF DragEnd{};
    RControlInvalidator Invalidator;
};

/// A transparent child of the editor that paints one graph over it, so that its layer repaints by itself.
class RGraph::ROverlayPainter : public RControl {
public:
    ROverlayPainter(RGraphEditor* editor, const RString& id, RGraph& graph);

    /// Any thread: repaints this layer alone.
    RControlInvalidator& GetInvalidator() { return Invalidator; }

    void DrawContent(RDrawer& drawer) override;

private:
    RGraph& Graph;
    RGraphEditor& Editor;
    RControlInvalidator Invalidator;
};
