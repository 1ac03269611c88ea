#pragma once

#include "core/event.h"
#include "dsp/generator/signal_generator.h"
#include "gui_core/control.h"

/// Shows one cycle of a signal generator's table as a filled curve around a zero line. With a bound phase the user
/// shifts it by dragging across (the whole width is one cycle; the pointer is held in place), by the wheel (a
/// hundredth per notch) and resets it by a double-click.
///
/// The viewer keeps a generator of its own whose `DataSource` is the generator shown: the one that the source borrows
/// from, or the own generator, a copy of the source when the source asks for copies. An owner that edits a generator
/// points the viewer at it with `ShowGenerator`. GUI thread only.
class RSignalGeneratorViewer : public RControl {
public:
    RSignalGeneratorViewer(RControl* parent, const RString& id, RSignalGenerator& source);

    /// The generator whose table is drawn; it must outlive the viewer.
    RSignalGenerator& GetShownGenerator() const { return *OwnGenerator.DataSource; }
    void ShowGenerator(RSignalGenerator& generator) { OwnGenerator.DataSource = &generator; }

    /// The owner's phase, -1 to 1, that the user moves; null shows only. Not owned.
    double* Phase = nullptr;
    /// Posted after the user moved the bound phase, beside `OnNotify`.
    REvent<> OnChange;

    RSize ComputeContentSize() override;
    void DrawContent(RDrawer& drawer) override;
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;

    bool IsDragging() const { return Dragging; }

private:
    /// Sets the phase, kept within -1 to 1, and tells the owner.
    void MovePhase(double phase);

    RSignalGenerator OwnGenerator;
    RPoint Anchor{};
    bool Dragging = false;
};
