#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"

class RControl;
class RKorvaneAudioEffectPlugin;

/// A plug-in's editor window as the plug-in sees it. The plug-in makes one, keeps it while the host opens and closes
/// its frame, and deletes it last of all. GUI thread only, except for `Repaint`.
class RPluginEditor {
public:
    virtual ~RPluginEditor() = default;

    /// The top window that a host adapter embeds.
    virtual RControl& GetWindow() = 0;

    /// Fills the empty window. Called under the plug-in's editor lock, like the next three.
    virtual void CreateContents() = 0;

    /// Empties the window and forgets every pointer into it.
    virtual void DestroyContents() = 0;

    /// Gives the window the least size that its new contents need.
    virtual void ShrinkToContents() = 0;

    /// Makes the window fit for embedding and, when `defaultSize` has a width, gives it that size or its minimal one.
    virtual void Prepare(RSize minimalClientSize, RSize defaultSize) = 0;

    virtual RSize GetSize() const = 0;
    virtual void SetSize(RSize size) = 0;

    /// The host's frame began or ceased to show the window.
    virtual void SetOpen(bool open) = 0;

    /// Settings changed behind the controls' back. Any thread, so it may only ask for the painting.
    virtual void Repaint() = 0;
};

/// What plug-ins need of the GUI, which lies above them. Without one they work but have no editor.
class RPluginShell {
public:
    /// Null until `Install`.
    static RPluginShell* Get();
    /// `shell` must outlive every plug-in, or be replaced by null before it goes.
    static void Install(RPluginShell* shell);

    /// Whether the window system runs, so that posted events get executed. Any thread.
    virtual bool HasWindowSystem() const = 0;

    /// Starts the window system with the user's style; false when that fails. Only called while there is none.
    virtual bool InitializeRWindows() = 0;

    /// Has the GUI thread execute the posted events soon. Any thread, never blocks; only called with a window system.
    virtual void WakeEventQueue() = 0;

    /// Only called with a window system.
    virtual RRect GetWorkArea() const = 0;

    /// In tablet mode the GUI never moves the mouse cursor.
    virtual void SetTabletMode(bool tablet) = 0;

    /// An empty top window for `plugin`.
    virtual std::unique_ptr<RPluginEditor> NewEditor(RKorvaneAudioEffectPlugin& plugin) = 0;

protected:
    ~RPluginShell() = default;
};

/// The installed shell while its window system runs, else null.
RPluginShell* GetRunningPluginShell();

/// Call after posting an event from another thread. Does nothing without a window system.
void WakeGuiThread();
