#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "dsp/envelope/envelope.h"
#include "graphics/bitmap.h"
#include "gui_core/window.h"

class RButton;
class RCheckBoxWithInfo;
class REnvelopeGraph;
class RGraphEditor;
class RLayoutBottom;
class RSelector;
struct ROnNotifyParams;

/// The properties of the points under a right click, and the commands for them, in a small modal window at the
/// mouse. Check boxes, the type selector and most buttons act at once while it stays open; "Insert point" and
/// "Clear points" close it and are carried out by `ExecuteMenu`. The graph's mouse handling builds it on its stack.
///
/// The menu names the envelope's points by index. Whatever can drop or reorder them (validation after "Randomize",
/// the step sequencer) remaps the list, and every handler skips an index that is no longer in the envelope.
class REnvelopeGraphMenu : public RWindowMenu {
public:
    /// The modal results of the two closing commands.
    static constexpr int32_t kInsertResult = 10;
    static constexpr int32_t kClearResult = 12;

    /// `points` are indexes into the graph's envelope. "Insert point" exists only with `allowInsert`.
    REnvelopeGraphMenu(RGraphEditor& editor, REnvelopeGraph& graph, RPoint position, std::vector<int32_t> points,
                       bool allowInsert);
    ~REnvelopeGraphMenu() override;

    /// Shows the menu modally at the mouse over the editor and carries out the command that closed it.
    void ExecuteMenu();
    /// Carries out a closing command, as `ExecuteMenu` does after the modal loop.
    void ApplyResult(int32_t result);

    /// Posts the graph's first change event with the graph as sender and its second with the menu, then repaints
    /// the editor.
    void PostNotify() override;

    // The handlers of the controls. Each catches what its body throws.

    void OnGlobalChange();
    void OnLockChange();
    /// The unit popup of the X axis, or of the Y axis with `yAxis`.
    void OnGridMenu(bool yAxis);
    /// Applies the chosen popup item: a user value below 3 stores 0.
    void ApplyUnits(bool yAxis, int32_t value);
    void OnStepSequencer();
    void OnDistribute();
    void OnRandomize();
    void OnCurvatureChange();
    void OnClearCurvature();
    void OnLockSidesChange();
    void OnProportionalChange();
    void OnSmoothnessCheckChange();
    void OnClearSmoothing();

    /// Opens the step sequencer that generates the envelope (the envelope editors install it). After it returns the
    /// list is remapped, since the points may have been replaced.
    static inline std::function<void(REnvelopeGraphMenu& menu)> OpenStepSequencer;

    REnvelopeGraph& GetGraph() const { return Graph; }
    RGraphEditor& GetEditor() const { return Editor; }
    /// The listed indexes that are still in the envelope.
    const std::vector<int32_t>& GetPoints() const { return Points; }
    RCheckBoxWithInfo* GetCheckBox(const RString& id) const;
    RSelector* GetCurvatureSelector() const { return CurvatureSelector; }

    /// Run after anything that may drop or reorder the points, with the list marked first (see `MarkPoints`).
    void RemapPoints();
    /// Marks the listed points so that `RemapPoints` finds them again after validation. Under the envelope lock.
    void MarkPoints();
    /// Draws the twelve pictures of the curve types, in the shape colour of `editor`'s style.
    void RenderCurveTypePreviews(RControl& editor);
    const RBitmap& GetPreview(int32_t type) const { return Previews.at(static_cast<size_t>(type)); }

private:
    void BuildGlobalRows();
    void BuildSnapRows();
    void BuildCommandRows(bool allowInsert);
    void BuildCurvaturePanel();
    void BuildSmoothingPanel();
    /// Applies `change` to every listed point still in the envelope, under the lock, then notifies.
    void ForEachPoint(const char* name, const std::function<void(REnvelopePoint& point)>& change);
    bool IsChecked(const RCheckBoxWithInfo* box) const;

    RGraphEditor& Editor;
    REnvelope& Envelope;
    REnvelopeGraph& Graph;
    std::vector<int32_t> Points;
    RPoint Position;
    int32_t LockedCount = 0;
    RCheckBoxWithInfo* DrawingModeBox = nullptr;
    RCheckBoxWithInfo* SnapXBox = nullptr;
    RCheckBoxWithInfo* SnapYBox = nullptr;
    RCheckBoxWithInfo* LockedBox = nullptr;
    RCheckBoxWithInfo* ProportionalBox = nullptr;
    RCheckBoxWithInfo* LockSidesBox = nullptr;
    RCheckBoxWithInfo* FasterSmoothingBox = nullptr;
    RSelector* CurvatureSelector = nullptr;
    std::array<RBitmap, 12> Previews;
    RLayoutBottom* BottomLayout = nullptr;
    RButton* OkButton = nullptr;
};
