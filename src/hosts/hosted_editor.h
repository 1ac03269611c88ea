#pragma once

#include <optional>

#include "core/geometry.h"

class RAudioPlugin;
class RControl;

/// The plug-in's editor as both formats show it in a window of the host. The plug-in owns the editor window and keeps
/// it from one opening to the next; this only makes it, embeds it and lets it go again. Host's GUI thread only.
class RHostedEditor {
public:
    explicit RHostedEditor(RAudioPlugin& plugin) : Plugin(plugin) {}

    /// Makes the editor and gives it its default size, unless it is ready already. Whether it is ready now.
    bool Prepare();

    /// Prepares the editor and shows it as a child of the host's window `parent`. False when there is no editor.
    bool Open(void* parent);
    /// Hides the editor and detaches it from the host's window, if it was shown. The window stays for the next `Open`.
    void Close();
    bool IsOpen() const { return Shown; }

    /// Prepares the editor and tells its size, where a side under 5 pixels reads as 0. Null when there is no editor.
    std::optional<RSize> GetSize();
    /// Null while the editor is not ready.
    std::optional<RSize> GetMinimalSize() const;
    /// The host resized its frame: the editor follows. False while the editor is not ready.
    bool Resize(RSize size);

    /// Null while there is none.
    RControl* GetWindow() const;

private:
    RAudioPlugin& Plugin;
    bool Shown = false;
};
