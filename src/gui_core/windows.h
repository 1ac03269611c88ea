#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "core/lock.h"
#include "core/object.h"
#include "core/string.h"
#include "gui_core/gui_enumerations.h"

class RControl;
class RModule;
class RStyle;
class RWindowSystem;

/// The root of the GUI, one to a process: it owns the default style and the window system, and knows every window.
class RWindows : public RObject {
public:
    /// Does nothing when the GUI is running already. The calling thread becomes the GUI thread (`RGuiThread`). The GUI
    /// stops by itself when `module` is released, with the last plug-in instance, so that none of its threads outlives
    /// the library.
    static void Start(RModule& module, std::unique_ptr<RStyle> style, std::unique_ptr<RWindowSystem> windowSystem);
    /// Every control must be gone by now. Asked for while a `StopDeferral` lives (the last instance removed from
    /// inside one of the GUI's own message handlers), the stop waits until the outermost one ends.
    static void Stop();
    /// Held while the window system runs a message handler of this library: the handler, and the modal loops it
    /// runs, still use the GUI after the host has let the last instance go from within them.
    class StopDeferral {
    public:
        StopDeferral();
        ~StopDeferral();
        StopDeferral(const StopDeferral&) = delete;
        StopDeferral& operator=(const StopDeferral&) = delete;
    };
    /// Null while there is no GUI. Any thread.
    static RWindows* Find();
    /// Lets every module answer "RWindowsConfiguration", "RWindowsCreateStyle" and "RWindowsRegisterStyle", with
    /// which a module that loads another copy of the framework hands it its GUI. Once, at start-up.
    static void RegisterModuleServices();
    /// Draws with the GUI of the module that loaded this library, unless one runs here already. The loader hands its
    /// GUI over on the GUI's thread, which becomes this copy's GUI thread. `Stop` then only forgets it: it stays its
    /// module's.
    static void Adopt(RWindows* windows);
    /// Throws while there is no GUI.
    static RWindows& Get();

    /// The pointer is absolute, as a pen is, so controls must not move it.
    static inline std::atomic<bool> TabletMode = false;
    /// Set while the documentation is being generated.
    static inline std::atomic<bool> DocumentationMode = false;

    RModule& GetModule() const { return Module; }
    RStyle& GetStyle() const { return *Style; }
    RWindowSystem& GetWindowSystem() const { return *WindowSystem; }

    /// Windows list themselves while they have a native window.
    void AddTopWindow(RControl& window);
    void RemoveTopWindow(RControl& window);
    std::vector<RControl*> GetTopWindows() const;

    /// Shown everywhere in place of the controls' own cursors.
    std::optional<RStdCursor> GetForcedCursor() const { return ForcedCursor; }
    /// Shows the change at once.
    void SetForcedCursor(std::optional<RStdCursor> cursor);

    /// Has the GUI thread woken soon to run the posted events. Any thread.
    void SetEventsPending();

    /// The help texts of a help section's caption buttons and children, as STML; a section among them adds its own
    /// parts. Empty for a control that is no help section.
    static RString CollectHelp(RControl& control);
    /// The same for any control, section or not: what its help button speaks for when it has no help of its own.
    static RString CollectPartsHelp(RControl& control);

private:
    RWindows(RModule& module, std::unique_ptr<RStyle> style, std::unique_ptr<RWindowSystem> windowSystem);
    ~RWindows() override;

    RModule& Module;
    std::unique_ptr<RWindowSystem> WindowSystem;
    /// Destroyed before the window system.
    std::unique_ptr<RStyle> Style;
    std::optional<RStdCursor> ForcedCursor;
    /// Other threads read the list (the wake-up of the GUI thread), so it changes under this lock only.
    mutable RLock TopWindowsLock;
    std::vector<RControl*> TopWindows;
};
