#pragma once

#include <memory>
#include <optional>

#include "core/geometry.h"

class RAudioPlugin;
class RControl;
class RXmlItem;

/// What the user made of an instance's editor window, kept while no editor is open: the next one opens at the same
/// size, with the same zoom, scroll positions and folded groups. Its owner keeps it as long as the instance.
struct RKeptEditorView {
    RKeptEditorView();
    ~RKeptEditorView();

    std::optional<RSize> Size;
    /// The window's own saved state, without its place and size.
    std::unique_ptr<RXmlItem> Controls;
};

/// The plug-in's editor as both formats show it in a window of the host. It is made for the host's first request,
/// embedded while the host's frame is open, and deleted when the frame closes, so that a closed editor holds no memory;
/// what the user made of its window goes to `kept` for the next one. Host's GUI thread only.
class RHostedEditor {
public:
    /// `kept` must outlive this object.
    RHostedEditor(RAudioPlugin& plugin, RKeptEditorView& kept) : Plugin(plugin), Kept(kept) {}

    /// Makes the editor and gives it its default size, or the kept view of the last one, unless it is ready already.
    /// Whether it is ready now.
    bool Prepare();

    /// Prepares the editor and shows it as a child of the host's window `parent`. False when there is no editor.
    bool Open(void* parent);
    /// Hides the editor, detaches it from the host's window and deletes it, if it was shown.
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
    void KeepView(RControl& window);
    void RestoreView(RControl& window);

    RAudioPlugin& Plugin;
    RKeptEditorView& Kept;
    bool Shown = false;
};
