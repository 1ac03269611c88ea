#pragma once

#include <cstdint>

#include "core/event.h"
#include "core/flags.h"
#include "core/shared.h"
#include "gui_core/control.h"

class RContentData;
class RScrollBar;

/// The options of a list box. The names in quotes are the definition attributes that set them.
enum class RListBoxOption : uint8_t {
    OwnsItems = 1,            ///< (on) The items are deleted with the list box.
    MultiSelect = 2,          ///< "multiselect"
    SelectOnMove = 4,         ///< "selectonmove": the item under the moving mouse becomes current (menus).
    ItemChecks = 8,           ///< "itemchecks": items may show check boxes.
    ItemMovable = 16,         ///< "itemmovable": dragging moves the selected items.
    ComputeColumnCount = 32,  ///< "computecolumncount": the column count follows from the column width.
    EnabledOnly = 64,         ///< Clicks and mouse moves skip disabled items, and so does the refresh (menus).
    AbsoluteItemHeight = 128  ///< The item height is in pixels, not scaled by the style.
};
using RListBoxOptions = RFlags<RListBoxOption>;
R_FLAG_OPERATORS(RListBoxOption)

/// The switches of a list item's flag byte, beside its check state.
enum class RListItemFlag : uint8_t { Enabled = 4, Selected = 8, HasCheckBox = 32 };
R_FLAG_OPERATORS(RListItemFlag)

/// The flag byte with which every list item begins: a check state from 0 to 3 in the two low bits, and the switches.
/// State 0 is unchecked and 1 checked; the style draws 2 grayed and 3 as checked.
class RListItemFlags {
public:
    static constexpr int32_t kCheckMask = 3;

    constexpr RListItemFlags() = default;
    constexpr RListItemFlags(RFlags<RListItemFlag> flags, int32_t check = 0)
        : Bits(static_cast<uint8_t>(flags.ToBits() | (check & kCheckMask))) {}
    static constexpr RListItemFlags FromBits(uint8_t bits) {
        RListItemFlags flags;
        flags.Bits = bits;
        return flags;
    }
    constexpr uint8_t ToBits() const { return Bits; }

    constexpr int32_t GetCheck() const { return Bits & kCheckMask; }
    /// Keeps the two low bits of `state`.
    constexpr void SetCheck(int32_t state) { Bits = static_cast<uint8_t>((Bits & ~kCheckMask) | (state & kCheckMask)); }
    constexpr bool Has(RListItemFlag flag) const { return (Bits & static_cast<uint8_t>(flag)) != 0; }
    constexpr void Set(RListItemFlag flag, bool on = true) {
        Bits = static_cast<uint8_t>(on ? Bits | static_cast<uint8_t>(flag) : Bits & ~static_cast<uint8_t>(flag));
    }

    constexpr bool operator==(const RListItemFlags&) const = default;

private:
    uint8_t Bits = static_cast<uint8_t>(RListItemFlag::Enabled) | static_cast<uint8_t>(RListItemFlag::HasCheckBox);
};

/// What every list box does, whatever its items: a vertical list in one or more columns with a current item, an
/// optional multiple selection, optional check boxes, items that can be dragged into another order, a vertical scroll
/// bar and a saved state. `RListBoxT` adds the items; this class reaches them only by index, through the few
/// operations at the end.
///
/// **Rows.** With a fixed item height the items run row by row, each row `GetColumnCount` items wide. With an item
/// height of 0 every row is as high as its item's content, and the items fill the columns one after the other, top to
/// bottom; only the last column shows an item cut off at the bottom. Column count, column width and row heights are
/// always at least 1.
///
/// **Events** are posted: their handlers run after the operation that raised them, from the GUI thread's queue, and
/// may call back into the list box. Every operation takes the window's tree lock itself.
class RListBoxBase : public RControl {
public:
    RListBoxBase(RControl* parent, const RString& id);
    ~RListBoxBase() override;

    /// The current item or the multiple selection changed through an operation asked to notify, or through input.
    REvent<ROnNotifyParams> OnSelectionChange;
    /// `SetFirstVisible` scrolled.
    REvent<ROnNotifyParams> OnScroll;
    /// A drag step moved items.
    REvent<ROnNotifyParams> OnItemsMove;
    /// The left button went up after a drag had moved items.
    REvent<ROnNotifyParams> OnItemsMoveEnd;
    /// Enter on the current item of a single-selection list whose item shows no check box.
    REvent<ROnNotifyParams> OnItemActivate;

    // Options and sizes

    RListBoxOptions GetOptions() const { return Options; }
    bool HasOption(RListBoxOption option) const { return Options.Has(option); }
    /// Takes effect at the next `InvalidateOnChange`; see `SetComputeColumnCount` for that option.
    void SetOption(RListBoxOption option, bool on = true) { Options.Set(option, on); }
    /// Refreshes at once when the option changed in a shown window.
    void SetComputeColumnCount(bool on);

    /// The stored height, in the style's units unless `AbsoluteItemHeight`; 0 measures every row. Until a definition
    /// or a caller sets one, it is the style's row height at construction.
    int32_t GetStoredItemHeight() const { return ItemHeight; }
    /// Refreshes when the height changed in a shown window.
    void SetItemHeight(int32_t height);
    /// The height of a fixed row in pixels, at least 1; 0 with measured rows.
    int32_t GetItemHeight() const;
    bool HasMeasuredRows() const { return ItemHeight == 0 && !ItemHeightFromStyle; }
    int32_t GetColumnCount() const { return ColumnCount; }
    int32_t GetColumnWidth() const { return ColumnWidth; }
    /// Both keep at least 1. The refresh derives one from the other and the client width.
    void SetColumnCount(int32_t count);
    void SetColumnWidth(int32_t width);
    int32_t GetMinVisibleRows() const { return MinVisibleRows; }
    void SetMinVisibleRows(int32_t rows) { MinVisibleRows = rows; }
    /// Pixels before and after an item's check box.
    int32_t GetCheckBoxMargin() const { return CheckBoxMargin; }
    RScrollBar& GetScrollBar() const { return *ScrollBar; }
    /// A content's height as `control`'s style draws it: wrapped to `width` when that is above 0, else unwrapped.
    static int32_t MeasureContent(const RControl& control, const RContentData& content, int32_t width);

    // Items, current item, selection and checks. An index outside the list is ignored by every operation that takes
    // one, unless it says otherwise.

    int32_t GetCount() const;
    bool IsValidIndex(int32_t index) const;
    RListItemFlags GetItemFlags(int32_t index) const;
    /// The item's id, by which the state is saved and items are found.
    RString GetItemId(int32_t index) const;
    /// The first item whose id is `text`, or else the first whose id equals it ignoring case and accents; -1 for an
    /// empty text or none.
    int32_t FindItemById(const RString& text) const;
    /// -1 when none is selected.
    int32_t GetFirstSelected() const;

    int32_t GetCurrentIndex() const { return CurrentItem; }
    int32_t GetAnchorItem() const { return AnchorItem; }
    /// Makes the item current and anchor, and scrolls it into view.
    void SetCurrentItem(int32_t index, bool notify);
    /// Multiple selection only.
    void SetItemSelected(int32_t index, bool selected, bool notify);
    void SelectAll(bool selected, bool notify);
    /// Keeps the two low bits of `state`.
    void SetItemCheck(int32_t index, int32_t state, bool notify);
    /// Multiple selection only: every selected and enabled item.
    void SetCheckOfSelected(int32_t state, bool notify);
    /// A click or Enter on a check box: 0 becomes 1 and any other state 0. On a selected item of a multiple selection
    /// every selected enabled item takes that state; otherwise only an enabled item changes.
    void ToggleItemCheck(int32_t index, bool notify);

    // Layout (list_box_layout.cpp)

    int32_t GetFirstVisible() const { return FirstVisible; }
    /// Items shown, a cut-off one included.
    int32_t GetShownCount() const { return ShownCount; }
    /// Items shown whole: the page.
    int32_t GetVisibleCount() const { return VisibleCount; }
    /// Rows shown whole, with a fixed item height.
    int32_t GetVisibleRows() const { return VisibleRows; }

    /// Scrolls so that the item is shown whole, where it can be. Clamps the index.
    void EnsureVisible(int32_t index);
    /// Scrolls to the item, or as near as the end of the list allows; a fixed layout starts at a row. Clamps.
    void SetFirstVisible(int32_t index);
    /// Recomputes the shown counts and the scroll bar.
    void UpdateScrollRange();
    /// The item at a point in the control's coordinates; a point beside, above or below the items gives the nearest
    /// one. -1 only without items.
    int32_t HitTest(RPoint point) const;
    /// The item's row; empty for an item that is not shown.
    RRect GetItemRect(int32_t index) const;
    /// The check box within the row; empty when the row is.
    RRect GetCheckBoxRect(int32_t index) const;
    /// A measured row's height, at least 1.
    int32_t GetRowHeight(int32_t index) const;
    /// What an item's row shows and the part of the row that it is drawn into, in the control's coordinates.
    struct ShownItem {
        RShared<RContentData> Content;
        RRect Place;
    };
    /// The item's content and its place in its row, as drawn; a null content and an empty place for an item that is
    /// not shown. For checks of what a row can hold.
    ShownItem GetShownItem(int32_t index) const;
    void InvalidateItem(int32_t index);

    // RControl

    void ReadDefinition(const RXmlItem& item) override;
    RSize ComputeContentSize() override;
    RExpandFlags GetExpandFlags() const override { return RExpand::Both; }
    void UpdateClientArea() override;
    void DrawContent(RDrawer& drawer) override;
    /// The refresh that every change of the items, the options or the size ends with: brings the current item into
    /// range, derives the columns, recomputes the rows and the scroll bar, and repaints.
    void InvalidateOnChange() override;
    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;
    /// The current item's id as "selected"; with checks or multiple selection, an "item" for each item that is checked
    /// or selected.
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;

protected:
    /// What the content keeps free at each side of its part of the row.
    static constexpr int32_t kItemContentInset = 2;

    /// The part of `row` that the item's content is drawn into: beside its check box, if it shows one, and narrowed
    /// by `kItemContentInset` at each side. `drawer` answers the style's measures.
    virtual RRect GetItemContentRect(const RDrawer& drawer, const RRect& row, int32_t index) const;
    /// Draws an item's content into `rect`, its part of the row.
    virtual void DrawItemContent(RDrawer& drawer, const RContentData& content, const RRect& rect, RDrawState state,
                                 int32_t index);
    /// Draws one row: background, check box and content.
    virtual void DrawItem(RDrawer& drawer, const RRect& rect, int32_t index);
    /// Applies a click, key or wheel step that targets an item. Ignores a release and an index outside the list.
    virtual void SelectItemFromInput(const RSystemEvent& event, int32_t index);
    /// `SetCurrentItem`, without scrolling.
    void SetCurrentItemInPlace(int32_t index, bool notify);

    // What the item type supplies. Indexes are valid; the tree lock is held.

    virtual int32_t CountItems() const = 0;
    virtual RListItemFlags ReadItemFlags(int32_t index) const = 0;
    virtual void WriteItemFlags(int32_t index, RListItemFlags flags) = 0;
    virtual RString ReadItemId(int32_t index) const = 0;
    /// What the row shows; may be made anew for each call.
    virtual RShared<RContentData> GetItemContent(int32_t index) const = 0;
    /// The content's height at `width`, or unwrapped for a width below 1.
    virtual int32_t MeasureItem(int32_t index, int32_t width) const;
    /// Takes the item out and puts it in at `to`; both are valid.
    virtual void MoveItem(int32_t from, int32_t to) = 0;
    /// Posts the item event for a changed check.
    virtual void PostItemCheckChange(int32_t index) = 0;

    /// Marks no item checked or selected; the other flags stay.
    void ClearChecksAndSelection();

private:
    /// The walk of measured rows from `FirstVisible`, or from another start; see list_box_layout.cpp.
    struct MeasuredWalk;
    struct MeasuredFill {
        int32_t Shown = 0;
        int32_t Visible = 0;
        int32_t End = 0;  ///< The first item not placed.
    };

    void OnScrollBarChange();
    void SetSelectedFlag(int32_t index, bool selected);
    int32_t GetClientHeight() const;
    MeasuredFill FillMeasured(int32_t first) const;
    void UpdateFixedScrollRange(int32_t count);
    void UpdateMeasuredScrollRange(int32_t count);
    int32_t HitTestMeasured(int32_t column, int32_t dy) const;
    RRect GetMeasuredItemRect(int32_t index) const;
    RRect GetCheckBoxRectIn(const RRect& row) const;

    // Input (list_box_input.cpp)
    bool ProcessPress(const RSystemEvent& event, RPoint point);
    bool ProcessRelease(const RSystemEvent& event, RPoint point);
    bool ProcessMove(const RSystemEvent& event, RPoint point);
    bool ProcessWheel(const RSystemEvent& event);
    bool ProcessKeyDown(const RSystemEvent& event);
    bool ProcessKeyUp(const RSystemEvent& event);
    /// Whether Enter on the current item is the list's own: it checks, selects or activates with a handler.
    bool OwnsEnter() const;
    int32_t GetSideNeighbour(bool right) const;
    void DragTo(int32_t index);

    RListBoxOptions Options = RListBoxOption::OwnsItems;
    int32_t CheckBoxMargin = 4;
    int32_t ItemHeight = 0;
    /// The rows take the style's own row height, which is in pixels already.
    bool ItemHeightFromStyle = true;
    int32_t ColumnCount = 1;
    int32_t ColumnWidth = 10;
    int32_t MinVisibleRows = 2;
    int32_t CurrentItem = 0;
    int32_t AnchorItem = 0;
    int32_t FirstVisible = 0;
    int32_t ShownCount = 1;
    int32_t VisibleCount = 1;
    int32_t VisibleRows = 1;
    bool MouseDown = false;
    bool ItemsMoved = false;
    RScrollBar* ScrollBar = nullptr;
};
