#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/event.h"
#include "core/geometry.h"
#include "core/shared.h"
#include "core/string.h"
#include "core/string_list.h"
#include "graphics/color.h"
#include "graphics/drawer.h"
#include "gui_core/control_flags.h"
#include "gui_core/gui_enumerations.h"
#include "gui_core/keyboard_shortcut.h"
#include "gui_core/system_event.h"
#include "gui_core/tree_lock.h"
#include "gui_core/window_state.h"
#include "values/enumerations.h"

class RBitmap;
class RCaptionButton;
class RContentData;
class RControl;
class RCursor;
class RLayout;
class RRenderer;
class RStyle;
class RWindowDescriptor;
class RWindowSystem;
class RXmlItem;
struct RLayoutSizes;

struct ROnClickParams : ROnNotifyParams {
    ROnClickParams(RObject* sender = nullptr, RPoint position = {}) : ROnNotifyParams(sender), Position(position) {}

    RPoint Position;  ///< In the top window's coordinates.
};

/// What a control asks of the layout that holds it.
struct RPlacement {
    /// Its weight when spare room is shared out; with 0 it keeps its own size in that direction.
    RPoint Ratio{100, 100};
    /// Kept free on both sides of it, inside its cell.
    RPoint Border;
    /// Where it sits in a cell that it does not fill.
    RAlignment Alignment = RAlignment::Left;

    /// The holding layout's part, reset by `RLayout::AddControlDefault`: set it after adding the control.
    struct CellData {
        int32_t Space = 0;  ///< Side and client layouts: extra room after the control.
        int16_t HSpan = 0;  ///< Grid: columns covered.
        int16_t VSpan = 0;  ///< Grid: rows covered.
    } Cell;
};

struct RWindowOptions {
    bool TaskBarButton = false;  ///< Without one it is a tool window.
    RPoint Position{};           ///< On the screen.
    RSize Size{1, 1};            ///< In the style's unscaled units.
};

/// One of the style's cursors, or a control's own picture in its place.
struct RCursorChoice {
    RCursorChoice(RStdCursor id, RCursor* custom = nullptr) : Id(id), Custom(custom) {}
    RStdCursor Id;
    RCursor* Custom;
};

enum class RHelpMode : uint8_t {
    Key,     ///< F1: a control without help stays silent.
    Button,  ///< The caption's help button: a control without help says so.
};

/// The base of every control and every window. A window is a control without a parent on which `Create` was called.
///
///     auto& panel = window.Add<RPanel>("Options", RPanel::Framed);
///     auto& row = panel.AddLayout<RLayoutTop>();
///     row.Add<RButton>("Reset", caption).OnClick.Connect(this, [this] { Reset(); });
///
/// **Ownership.** A control owns its children, layouts and caption buttons. Every control's constructor takes the
/// parent first, and `Add` supplies it. Whoever makes a window owns it; see `RWindowPtr`. Every other pointer between
/// controls borrows, and is cleared when its target dies, so any control may be deleted at any time.
///
/// **Coordinates** start at the control's own top-left corner unless a comment says otherwise; those of events are the
/// top window's. Rectangles are inclusive.
///
/// **Threads.** Use controls on the GUI thread; other threads post an event or use an `RControlInvalidator`. The
/// operations take the window's tree lock themselves, and setters repaint what they change.
class RControl : public REventTarget {
public:
    class RXmlLoader;

    /// Joins `parent` as its last child. An empty `id` is replaced by the next number of a counter.
    explicit RControl(RControl* parent, const RString& id = {});
    ~RControl() override;
    RControl(const RControl&) = delete;
    RControl& operator=(const RControl&) = delete;

    // Events. Clicks are posted: their handlers run after the current message.

    REvent<ROnClickParams> OnClick;  ///< The button went up over the active rectangle.
    REvent<ROnClickParams> OnRightClick;
    REvent<ROnClickParams> OnMiddleClick;
    REvent<ROnClickParams> OnPress;  ///< The left button went down; `Clickable` controls only.
    REvent<ROnClickParams> OnDoubleClick;
    REvent<ROnClickParams> OnRightDoubleClick;
    REvent<ROnClickParams> OnMiddleDoubleClick;
    REvent<ROnNotifyParams> OnNotify;          ///< The user changed the control; see `PostNotify` and `FireNotify`.
    REvent<ROnNotifyParams> OnClose;           ///< See `OnClosed`.
    RCallback<ROnNotifyParams> OnStateLoaded;  ///< An edit or value control took its value from a saved state.
    RCallback<ROnNotifyParams> OnPainted;      ///< A paint pass is through with the control and its children.
    ROnKeyboardShortcut OnKeyboardShortcut;

    // Settings that take effect at the next layout pass.

    RPlacement Placement;
    RSize MinimalClientSize;                    ///< In the style's unscaled units.
    RSize MaximalSize{INT32_MAX, INT32_MAX};    ///< Bounds a window while the user resizes it.
    RPoint ScrollOffset;                        ///< Added to the position.
    float PlasticAspectFactor = 1.0f;           ///< Scales the proportions that `PlasticAdaptSize` aims for.
    int32_t ResizeBorder = 6;                   ///< Width of a window's sizing zone; 0 for none.
    const RBitmap* BackgroundBitmap = nullptr;  ///< A window shows it in place of the style's look.

    /// What the style keeps for this control, until its `ReleaseControl`.
    std::unique_ptr<RObject> StyleData;

    bool HasFlag(RControlFlag flag) const { return Flags[static_cast<size_t>(flag)]; }
    void SetFlag(RControlFlag flag, bool on = true) { Flags[static_cast<size_t>(flag)] = on; }
    void ClearFlag(RControlFlag flag) { SetFlag(flag, false); }

    // The tree (control.cpp)

    /// Makes a `T(this, args...)`, which this control owns.
    template <typename T, typename... Args>
    T& Add(Args&&... args) {
        return *new T(this, std::forward<Args>(args)...);
    }
    void DeleteChild(RControl& child);
    /// Deletes all layouts and the children from index `first` on; with `first` above 0 the caption bar stays.
    /// Returns whether the focused control was among them.
    bool DeleteChildren(size_t first = 0);

    const RString& GetId() const { return Id; }
    void SetId(const RString& id) { Id = id; }
    RControl* GetParent() const { return Parent; }
    RControl& GetTopWindow() const { return *TopWindow; }
    bool IsTopWindow() const { return TopWindow == this; }
    /// In paint order. Walk it by index wherever a child may come or go meanwhile.
    const std::vector<RControl*>& GetChildren() const { return Children; }
    /// Whether `address` is this control or a descendant. Safe for a pointer that may dangle.
    bool ContainsControl(const void* address) const;
    /// The first descendant with this id, depth first; null when there is none.
    RControl* FindControl(const RString& id) const;

    /// The top window's re-entrant lock, held for a scope: `const auto lock = LockExclusive();`.
    RTreeLock LockShared() const { return {TopWindow->GetWindowState().Lock, RLockMode::Shared}; }
    RTreeLock LockExclusive() const { return {TopWindow->GetWindowState().Lock, RLockMode::Exclusive}; }

    /// The companion (a label, say) is shown, hidden, enabled and disabled along with this control.
    void SetCompanion(RControl* companion) { Companion = companion; }
    RControl* GetCompanion() const { return Companion.Get(); }
    /// The next control of a ring whose members collapse together.
    void SetLinkedControl(RControl* next) { LinkedControl = next; }
    RControl* GetLinkedControl() const { return LinkedControl.Get(); }

    // Style (control_style.cpp)

    /// The top window's style, or the default one.
    RStyle& GetStyle() const;
    /// For windows; null stands for the default style. The style must outlive the window.
    void SetStyle(RStyle* style);
    void InheritStyle(const RControl& other);
    /// Makes the next relayout measure everything again, and runs it.
    void OnStyleChanged();
    /// Drops the back buffers of the whole subtree and whatever the style keeps for it.
    void ReleaseStyleResources();
    /// For measuring: it knows the control's fonts and metrics, and draws nothing.
    std::unique_ptr<RDrawer> CreateMeasuringDrawer() const;

    RControlType GetControlType() const { return Type; }
    void SetControlType(RControlType type);
    /// A button's look, or none.
    void SetControlTypeByFlag(bool button);
    RStdFont GetFont() const { return Font; }
    void SetFont(RStdFont font);

    // Visibility, text and caption (control_caption.cpp, control_visibility.cpp)

    /// The control's own flag; see `IsShownWithArea`.
    bool IsVisible() const { return Visible; }
    void SetVisible(bool visible);
    /// Visible along with all its ancestors, and not empty.
    bool IsShownWithArea() const;
    /// The control's own flag; see `IsEnabled`.
    bool IsEnabledItself() const { return Enabled; }
    /// Enabled along with all its ancestors, none of which disables its children.
    bool IsEnabled() const;
    void SetEnabled(bool enabled);

    /// The caption; a window's title.
    RString GetText() const;
    /// Drops the caption content.
    void SetText(const RString& text, RCaptionType captionType);
    RCaptionType GetCaptionType() const { return Caption.Type; }
    void SetCaptionType(RCaptionType type);
    RCaptionOptions GetCaptionButtons() const { return Caption.Options; }
    void SetCaptionButtons(RCaptionOptions options);
    /// Shown in the caption bar in place of the text.
    void SetCaptionContent(const RShared<RContentData>& content);
    bool HasCaptionContent() const { return static_cast<bool>(Caption.Content); }
    /// The caption content, or else one made of the text.
    RShared<RContentData> GetCaptionContent() const;

    RCaptionButton& AddCaptionButton(std::unique_ptr<RCaptionButton> button);
    void ClearCaptionButtons();
    const std::vector<std::unique_ptr<RCaptionButton>>& GetSpecialCaptionButtons() const { return Caption.Buttons; }
    /// What a double click on this control's caption does: collapse or maximize, and back.
    void OnCaptionDoubleClick();

    // Help (control_help.cpp)

    /// STML.
    RString GetHelp() const;
    void SetHelp(const RString& help);
    /// Writes the attribute "info". Overrides add "control", "controlname", "shortcut" and "controlitem" sub-items.
    virtual void BuildHelp(RXmlItem& item);
    /// Whether `BuildHelp` has something to say even without a help text.
    virtual bool HasOwnHelp() const { return false; }
    /// Shows the help of `subject`.
    virtual void ShowContextHelp(RHelpMode mode, RControl& subject);
    /// The ids from the window down to this control, joined by "_", each cut to `limit` characters unless negative.
    RString GetIDPath(int32_t limit = -1) const;
    /// Puts a label and then the child `control` into the last layout (a new two-column grid if there is none), and
    /// returns the label. Defined with the standard controls.
    RControl& AddLabel(const RShared<RContentData>& label, RControl& control);

    // Geometry (control_geometry.cpp)

    /// In the parent's coordinates or relative to its client rectangle (see `ParentRelative`); a window's is on screen.
    RPoint GetPosition() const { return Geometry.Position; }
    /// The size in use: the collapsed one, where there is one.
    RSize GetSize() const;
    int32_t GetWidth() const { return GetSize().Width; }
    int32_t GetHeight() const { return GetSize().Height; }
    /// The size that the control has when it is not collapsed.
    RSize GetNormalSize() const { return Geometry.Size; }
    RSize GetMinimalSize() const { return Geometry.MinimalSize; }
    /// The whole control, in its own coordinates.
    RRect GetRect() const { return RRect::FromSize(GetSize()); }
    RRect GetRectInParent() const { return RRect::FromSize(GetOffsetInParent(), GetSize()); }
    RPoint GetOffsetInParent() const;
    /// The top-left corner in the top window's coordinates.
    RPoint GetWindowPosition() const { return Geometry.WindowPosition; }
    /// Turns the position of an event into the control's coordinates.
    RPoint FromWindow(RPoint point) const { return point - Geometry.WindowPosition; }

    /// Where clicks count.
    const RRect& GetActiveRect() const { return Geometry.ActiveRect; }
    /// What the frame and the layouts leave.
    const RRect& GetClientRect() const { return Geometry.ClientRect; }
    /// What the frame leaves.
    const RRect& GetFullClientRect() const { return Geometry.FullClientRect; }
    /// What the ancestors do not cut off.
    const RRect& GetVisibleRect() const { return Geometry.VisibleRect; }

    void SetPosition(RPoint position);
    /// Takes any size as it is.
    void SetSize(RSize size);
    /// Keeps to the minimal size. The window system calls it when the native window changed.
    virtual void Resize(RSize size);
    /// These three only store, for layouts and for constructors.
    void StorePosition(RPoint position) { Geometry.Position = position; }
    void StoreSize(RSize size) { Geometry.Size = size; }
    void StoreMinimalSize(RSize size) { Geometry.MinimalSize = size; }
    /// Starts with the style's size for the control type.
    void InitSizeFromStyle();

    bool IsCollapsed() const { return Geometry.Collapsed; }
    void SetCollapsed(bool collapsed);
    void ToggleCollapsed() { SetCollapsed(!IsCollapsed()); }

    /// These three take a point in the top window's coordinates.
    bool IsPointInShape(RPoint point) const;
    /// The first visible child there, or null.
    RControl* FindChildAt(RPoint point) const;
    /// The deepest control there, or this one.
    RControl& FindControlAt(RPoint point);

    // Layout (control_layout.cpp)

    /// Makes a `T(*this, args...)`, which takes its share of what the earlier layouts leave.
    template <typename T, typename... Args>
    T& AddLayout(Args&&... args) {
        return static_cast<T&>(AdoptLayout(std::make_unique<T>(*this, std::forward<Args>(args)...)));
    }
    const std::vector<std::unique_ptr<RLayout>>& GetLayouts() const { return Layouts; }
    RLayout* GetLastLayout() const { return Layouts.empty() ? nullptr : Layouts.back().get(); }
    void MoveLastLayoutTo(int32_t position);
    /// The controls stay.
    void RemoveLayouts();
    /// The layout of the parent that places this control.
    RLayout* GetHoldingLayout() const { return HoldingLayout; }
    /// The child that fills what the layouts leave, or null.
    void SetClientLayoutControl(RControl* child);
    RControl* GetClientLayoutControl() const { return ClientLayoutControl; }

    /// Takes position and size inside `cell` as `Placement` asks.
    void PlaceInCell(const RRect& cell);
    void UpdateWindowPosition();
    /// Recomputes the rectangles and places the children. Overrides call it first.
    virtual void UpdateClientArea();
    void UpdateClientAreaAndRefresh();
    /// `UpdateClientArea` for the control and its visible descendants.
    void UpdateClientAreas();
    /// For windows: loads the saved state and measures (the first time), places everything and invalidates.
    void RefreshLayout();
    /// For windows whose contents were built anew: the next `RefreshLayout` measures the window as it does the first
    /// time, style sizes and minimal sizes included, instead of keeping what the old contents measured.
    void MeasureAnewAtNextLayout();
    /// Whether the window has been through `RefreshLayout`. Before that nothing is invalidated or repainted.
    bool IsLaidOut() const { return TopWindow->GetWindowState().LaidOut; }

    // Measuring (control_measure.cpp)

    virtual RSize ComputeContentSize() { return {}; }
    virtual RSize ComputeMinimalContentSize() { return ComputeContentSize(); }
    virtual RExpandFlags GetExpandFlags() const;
    /// The content's height for a width (`given` is horizontal), or its width for a height. The base throws.
    virtual int32_t ComputePlasticSize(RDirection given, int32_t size);
    /// The same for outer sizes.
    int32_t ComputePlasticSizeWithFrame(RDirection given, int32_t size);
    /// The size, at least `atLeast`, at which plastic content has about the proportions of the screen.
    RSize ComputePlasticAdaptSize(RSize atLeast);
    /// Computes the minimal size from the present sizes of the children, and grows to it.
    virtual void ComputeMinimalSize();
    /// Computes the minimal sizes of the whole subtree, children first.
    void RecalculateLayout();
    /// `ComputeMinimalSize` for the subtree's controls with `AdaptSize`, children first.
    void AdaptSizes();
    /// Gives the subtree's auto-sized controls in layouts the style's size.
    void ApplyStyleSizes();

    // Painting (control_paint.cpp)

    virtual RDrawState GetDrawState() const;
    /// The style's colour for the control as it looks now.
    virtual RColor GetColor(RStdColor color) const;
    /// Background and frame.
    virtual void Draw(RDrawer& drawer);
    /// Not called while collapsed.
    virtual void DrawContent(RDrawer&) {}
    /// What the control shows has changed from outside.
    virtual void InvalidateOnChange() { Invalidate(); }

    void Invalidate();
    void InvalidatePart(const RRect& rect);
    /// Invalidates and paints at once.
    void InvalidateAndUpdate();
    /// Lays out again and invalidates.
    void Repaint();
    /// Paints the window's dirty areas at once.
    void UpdateNow();
    /// Marks an area as dirty without telling the native window. Returns whether it was not yet dirty.
    bool InvalidateRect(const RRect& rect);
    /// The same for the whole control.
    void InvalidateAll();
    /// For the window system: brings the window's image up to date.
    void PaintDirtyAreas();
    /// The control's own pixels; null before its first paint and for type `Empty`.
    RBitmap* GetBackBuffer() const { return Paint.BackBuffer.get(); }

    // Event routing (control_events.cpp). Each result says whether the event was handled.

    /// Routes an event from this control down, and back up if nobody takes it.
    bool DispatchEvent(const RSystemEvent& event);
    /// Dispatches an event of this control to `target`, which may lie in another window.
    bool TranslateEvent(RControl& target, const RSystemEvent& event) const;
    /// Sees an event on its way down, before `child` (which may be null).
    virtual bool HandleEvent(RControl* child, const RSystemEvent& event);
    /// The control's own handling. The base moves the focus with Tab and the arrows, and closes with Escape.
    virtual bool ProcessEvent(const RSystemEvent& event);
    /// Gets what nobody in the window handled, after `RegisterControl`. The base starts frame drags.
    virtual bool HandleWindowEvent(const RSystemEvent& event);
    void RegisterControl();

    /// Raises `OnNotify` after the current message.
    virtual void PostNotify();
    /// Raises `OnNotify` now.
    virtual void FireNotify();
    /// Releases the subtree's back buffers, and a top window's image unless it is being painted, and sends each visible
    /// control a `Hidden` event.
    void NotifyHidden();
    /// For the window system: offers files to the control under the mouse and its ancestors.
    bool DropFiles(const RStringList& files);
    /// Takes dropped files. The base asks the parent.
    virtual bool OnCommand(const RStringList& files);

    /// Calls `OnIdle` at intervals until `StopTimer`.
    void StartTimer(int32_t milliseconds);
    void StopTimer();
    bool IsTimerRunning() const { return TimerRunning; }
    virtual void OnIdle() { InvalidateAndUpdate(); }

    // Mouse (control_mouse.cpp)

    bool IsMouseInside() const { return Mouse.Inside; }
    /// Whether `button` went down on this control and is still held.
    bool IsButtonDown(RModifier button) const { return Mouse.Pressed.Has(button); }
    RControl* GetHoveredChild() const { return Mouse.HoveredChild; }
    RControl* GetCapturedChild() const { return Mouse.CapturedChild; }
    /// Sends all mouse input of the window here. A press does that by itself.
    void CaptureMouse();
    /// Never true for a window.
    bool HasCapture() const;
    /// Releases the capture of this control, or of a descendant that holds it through this one.
    void ReleaseCaptureChain();
    /// The same, but the control remembers its own captured child.
    void ReleaseParentCapture();
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnCaptureLost();

    virtual RCursorChoice GetCursor(RPoint point);
    /// Shows the cursor of the control under the mouse, if the mouse is over this one.
    void UpdateMouseCursor();
    /// Shows this control's cursor for `point`.
    void SetCursorFromChild(RPoint point);

    RPoint GetMousePosition() const { return FromWindow(GetWindowMousePosition()); }
    RPoint GetWindowMousePosition() const;
    static RPoint GetScreenMousePosition();
    /// The buttons and modifier keys held right now.
    static RModifiers GetMouseButtons();
    /// Moves the pointer. Returns false in tablet mode, where it cannot be moved.
    bool SetMousePosition(RPoint point);
    /// The control's top-left corner on the screen.
    RPoint GetScreenPosition() const;

    // Focus (control_focus.cpp)

    /// Gives the control the keyboard focus, if it can take it. A window also takes the input focus.
    void Activate();
    bool CanTakeFocus() const;
    bool IsActiveControl() const { return GetFocusedControl() == this; }
    /// Whether the focused control is this one or a descendant.
    bool IsInFocusChain() const;
    RControl* GetFocusedControl() const { return TopWindow->GetWindowState().FocusedControl; }
    RControl* GetActiveChild() const { return Traversal.ActiveChild; }
    void FocusNext();
    void FocusPrevious();
    /// This control when no other can take the focus; null when it joined after the last `RebuildTraversalChain`.
    RControl* FindNextFocusable();
    RControl* FindPreviousFocusable();
    /// Puts all controls of the window in their order for Tab.
    void RebuildTraversalChain();
    /// Gives the input focus to the native window, or to the dialog that blocks it.
    void SetFocusToWindow();
    bool HasInputFocus() const { return TopWindow->GetWindowState().HasInputFocus; }

    // Windows (control_window.cpp)

    /// Makes this parentless control a window, still hidden, with the style of its owner.
    void Create(RControl* owner, const RString& title, const RWindowOptions& options = {});
    /// What this control keeps as a window: its owner, owned windows and dialog state. A control that is no window
    /// answers with an empty record.
    const RWindowState& GetWindowState() const { return Window ? *Window : kNoWindow; }
    bool HasNativeWindow() const { return TopWindow->GetWindowState().Descriptor != nullptr; }
    /// The window system's record of the top window; null without a native window.
    RWindowDescriptor* GetDescriptor() const { return TopWindow->GetWindowState().Descriptor.get(); }
    /// Embeds the window in a native window of the host; null detaches it.
    void SetHostWindow(void* handle);
    bool IsEmbedded() const { return TopWindow->GetWindowState().Embedded; }
    /// The top window of `owner` becomes the owner: it closes this window with itself, but never deletes it.
    void SetOwner(RControl* owner);

    void Show();
    bool IsShown() const { return TopWindow->GetWindowState().Shown; }
    bool IsNativeVisible() const;

    // Dialogs and closing (control_dialog.cpp)

    /// Runs a message loop until the window is ended. Meanwhile anything may be deleted, even the window and its owner.
    virtual RModalValue ShowModal(RControl* owner);
    virtual void ShowModeless(RControl* owner);
    /// These three keep the present owner.
    RModalValue ShowModal() { return ShowModal(GetWindowState().GetOwner()); }
    void ShowModeless() { ShowModeless(GetWindowState().GetOwner()); }
    void ShowModelessAndUpdate();
    /// Ends a dialog of either kind with a result, of which a modal one keeps the first. Any other window just closes.
    void EndModal(RModalValue result);

    virtual bool QueryClose();
    /// The user wants the window closed: cancels it if `QueryClose` agrees.
    void RequestClose();
    /// The system wants it closed: ends a modal loop without a result and leaves a modeless dialog alone.
    void OnSystemClose();
    /// Ends the owned windows and then this one with `Cancel`.
    void CancelWindowTree();
    /// Closes the owned windows and then this one; each that was visible gets `OnClosed`.
    void CloseTree();
    /// Saves the state (if it was loaded), and hides the window and those it owns; a modal loop that still runs for
    /// one of them ends with `Cancel`. No `OnClosed`.
    void CloseWindow();
    /// Raises `OnClose`. A modal window that ends through its own loop does not get it.
    virtual void OnClosed();

    /// The first open dialog among the windows that this one owns, directly or not.
    RControl* FindOpenOwnedWindow() const;
    /// The open dialog that the first open dialog owned by this window leads to, following each one's own first open
    /// dialog as far as it goes. Modal and modeless dialogs count alike.
    RControl* FindInnermostOpenOwnedWindow() const;
    /// The dialog that keeps input from this window, or null: any open dialog of its owner chain, modal or modeless. A
    /// click on this window brings that one to the front.
    RControl* GetBlockingWindow() const;
    bool IsNotBlocked() const { return GetBlockingWindow() == nullptr; }

    // The frame and the screen (control_frame.cpp)

    virtual RFrameEdges HitTestFrame(RPoint point) const;
    virtual void BeginFrameResize(RPoint point, RFrameEdges edges);
    virtual void BeginWindowMove(RPoint point);
    bool IsInCaption(RPoint point) const;
    bool CanDragMove() const;

    void Maximize();
    void Restore();
    void ToggleMaximize();
    bool IsMaximized() const;
    void Minimize();
    /// False for the embedded editor and its dialogs.
    bool CanMinimize() const;

    /// Moves the window as near to a screen point as its monitor's work area allows.
    void MoveOnScreen(RPoint point);
    /// Moves the window to the middle of its owner, or of the primary monitor without one, as far as the work area of
    /// the monitor there allows.
    void CenterOnOwner();
    /// Moves the window into the work area of its monitor, and makes it no larger than that. `Show` does it, so that
    /// no window of ours opens beyond the screen's edge; the embedded editor is its host's to place.
    void KeepInsideWorkArea();
    void SetNativeRect(const RRect& screenRect);
    /// Reads the position back from the native window, and the size too if asked.
    void SyncFromNativeWindow(bool withSize);
    /// The work area of the monitor that holds the middle of the window.
    RRect GetWorkArea() const { return ComputeScreenRect(TopWindow); }
    /// The same for any window; the primary monitor's for null.
    static RRect ComputeScreenRect(const RControl* window);

    // Definition and saved state (control_definition.cpp, control_state.cpp)

    /// Reads the common attributes and builds the children. Overrides call it first.
    virtual void ReadDefinition(const RXmlItem& item);
    /// Returns whether `item` is now worth keeping.
    virtual bool SaveState(RXmlItem& item);
    virtual void LoadState(const RXmlItem& item);
    RString GetStateFileName() const;
    void SaveStateToFile();
    void LoadStateFromFile();

protected:
    /// Lets a control change the rectangles that the style gave it, before the layouts take their share.
    virtual void AdjustClientRect(RRect& /*active*/, RRect& /*client*/) {}
    /// Windows only.
    virtual void OnSizeChanged(RSize /*oldSize*/, RSize /*newSize*/) {}
    virtual void OnCollapsedChanged() {}

private:
    friend class RLayout;
    friend class RRenderer_RBitmap;
    friend class RWindowState;

    enum class SizeSource { Current, Minimal };

    struct GeometryState {
        RPoint Position;
        RPoint WindowPosition;
        RSize Size;
        RSize MinimalSize;
        RSize CollapsedSize;  ///< Each part that is not 0 replaces the size while collapsed.
        RRect ActiveRect;
        RRect ClientRect;
        RRect FullClientRect;
        RRect VisibleRect;
        bool Collapsed = false;
        bool ClientAreasValid = false;
    };

    struct PaintState {
        RRect DirtyRect;  ///< Waits for the next paint pass. Guarded by the paint lock.
        RRect PaintRect;  ///< Is painted by the present one.
        std::shared_ptr<RBitmap> BackBuffer;
        bool StyleAttached = false;
    };

    struct CaptionState {
        RString Text;
        RCaptionType Type = RCaptionType::None;
        RCaptionOptions Options{RCaptionOption::Close, RCaptionOption::Maximize, RCaptionOption::Minimize,
                                RCaptionOption::Help};
        RShared<RContentData> Content;
        std::vector<std::unique_ptr<RCaptionButton>> Buttons;
    };

    /// The two children are links of chains that run from the window down.
    struct MouseState {
        RControl* HoveredChild = nullptr;
        RControl* CapturedChild = nullptr;
        RModifiers Pressed;
        bool Inside = false;
    };

    struct TraversalState {
        RControl* Next = nullptr;  ///< A ring through the whole window, depth first.
        RControl* Previous = nullptr;
        RControl* ActiveChild = nullptr;  ///< Towards the focused control; stale off the focus chain.
    };

    /// The window record, made on first use.
    RWindowState& MakeWindowState();

    /// For a walk over controls that calls their handlers.
    static std::vector<RWeakPtr<RControl>> Watch(const std::vector<RControl*>& controls);
    static RWindowSystem& GetWindowSystem();
    RRenderer& GetRenderer() const;
    void LeaveWindow();
    void DetachFromStyle();
    void PruneHelpButton();

    // Geometry and layout
    void RepaintPlaceInParent();
    void RepaintAfterMove(const RRect& before);
    void ResizeNativeWindow(RSize oldSize, RSize newSize);
    /// Asks the style how much of the control stays, if it is collapsed.
    void UpdateCollapsedSize();
    void CollapseLinkedControls(bool collapsed);
    RLayout& AdoptLayout(std::unique_ptr<RLayout> layout);
    /// Lets the style make its parts of the control: a caption bar, say.
    void AttachToStyle();
    void LayoutClientArea();
    RRect ComputeVisibleRect() const;
    void RunPendingSizePasses();
    void ApplyWindowShape();

    // Measuring
    RLayoutSizes MeasureLayouts(SizeSource source);
    bool MeasureInnerChildren(SizeSource source, RSize& client);
    RSize ComputeOuterSize(SizeSource source);
    RSize ChooseAutoSize(RSize needed) const;

    // Painting
    void CollectPaintRects(const RRect& behind, std::vector<RRect>& overpainted);
    void PaintTree();

    // Events and mouse
    bool RouteByPosition(const RWeakPtr<RControl>& child, const RSystemEvent& event);
    bool RouteByFocus(const RSystemEvent& event);
    bool ProcessOwnEvent(const RSystemEvent& event);
    bool FinishUnhandledEvent(const RSystemEvent& event);
    bool OfferToRegisteredControls(const RSystemEvent& event);
    void PreProcessEvent(const RSystemEvent& event);
    void PostProcessEvent(const RSystemEvent& event);
    void BeginPress(const RSystemEvent& event);
    void SetHoveredChild(RControl* child);
    void UpdateHover(RPoint point, RControl* child);

    // Focus
    RControl* FindFocusable(RControl* TraversalState::*step);
    RControl& LinkDescendants();
    void LinkTo(RControl& next);
    void LeaveTraversalChain();

    // Windows and dialogs
    void CreateNativeWindow(RControl* owner, const RString& title, bool taskBarButton);
    void DestroyNativeWindow();
    void OpenDialog(RControl* owner, bool modeless);
    void EndModalLoop(RModalValue result);
    void StopBeingDialog();
    void CloseDyingWindow();
    void ReturnFocusToOwner();
    bool ForEachOwnedWindow(void (RControl::*action)());
    RControl* GetDialogOwner() const { return Window && Window->OpenAsDialog ? Window->Owner : nullptr; }
    /// Restores the saved place and size of a window.
    void LoadWindowRect(const RXmlItem& item);

    // The frame
    bool BeginFrameDrag();
    bool TrackFrameDrag(RPoint point);
    bool EndFrameDrag(RPoint point);
    void DropFrameDrag();
    RRect ComputeFrameDragRect(RPoint point) const;
    void DrawFrameDragRect(bool draw);
    void ApplyFrameDragRect(RRect rect);
    void RunWindowCommand(void (RWindowSystem::*command)(RControl&));

    RString Id;
    RControl* const Parent;
    RControl* const TopWindow;
    std::vector<RControl*> Children;
    std::vector<std::unique_ptr<RLayout>> Layouts;
    RLayout* HoldingLayout = nullptr;
    RControl* ClientLayoutControl = nullptr;
    RWeakPtr<RControl> Companion;
    RWeakPtr<RControl> LinkedControl;

    std::bitset<64> Flags;
    RControlType Type = RControlType::Control;
    RStdFont Font = RStdFont::Normal;
    RString Help;
    bool Visible = true;
    bool Enabled = true;
    bool TimerRunning = false;

    GeometryState Geometry;
    PaintState Paint;
    CaptionState Caption;
    MouseState Mouse;
    TraversalState Traversal;
    std::unique_ptr<RWindowState> Window;  ///< Null on a control that is no window.

    static const RWindowState kNoWindow;
};
