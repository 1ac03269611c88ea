#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gui_controls/controls/button.h"
#include "gui_core/panel.h"
#include "gui_core/style_reads.h"
#include "styles/base_style.h"

/// The style of the system: draws every control kind from the elements of an XML style definition and its pictures.
/// GUI thread only.
class RTexturedStyle : public RBaseStyle {
public:
    /// How a picture is cut and coloured: what an element passes on to its states, and a state to its pictures.
    struct ImageAttributes {
        int32_t MinW = 0;
        int32_t MinH = 0;
        int32_t HCorner = 0;
        int32_t VCorner = 0;
        RBitmapFill HFill = RBitmapFill::Stretch;
        RBitmapFill VFill = RBitmapFill::Stretch;
        RBitmapFill Fill = RBitmapFill::Stretch;
        std::array<uint8_t, 4> ChangeColorToMain{};
        uint8_t ColorizeWithSaturation = 1;
    };

    /// One picture of a state, cut into corners, edges and a centre when drawn.
    struct ElementImage : ImageAttributes {
        RBitmap Bitmap;
    };

    /// The attributes that an element passes on to its states.
    struct StateAttributes {
        int32_t Width = 0;
        int32_t Height = 0;
        uint8_t MinimalSizeByCorners = 0;
        int32_t CornerSize = 0;
        RColorOp Op = RColorOp::Alphablend;
        uint8_t Alpha = 255;
        RColor Color;
        RColor RectangleColor;
        int32_t RectangleBorderX = 0;
        int32_t RectangleBorderY = 0;
        int32_t Gradient = 16;
    };

    struct ElementState : StateAttributes {
        bool Defined = false;
        std::vector<std::unique_ptr<ElementImage>> Images;

        /// Drops the pictures; the state counts as not defined.
        void Clear();
        /// The first picture whose least size fits, or null.
        const ElementImage* FindImage(RSize size) const;
        /// The size that measures the element: the pictures' least sizes or the last picture's, else the attributes.
        RSize GetNaturalSize() const;
    };

    enum class StateIndex : uint8_t { Normal, Focused, HL, FocusedHL, Clicked, ClickedHL, Disabled };

    struct Element {
        std::array<ElementState, 7> States;
        std::array<uint8_t, 7> StateAlphas{255, 255, 255, 255, 255, 255, 255};
        int32_t BorderX = 0;
        int32_t BorderY = 0;
        int32_t ContentOffsetX = 0;
        int32_t ContentOffsetY = 0;

        const ElementState& GetNormal() const { return States[0]; }
        /// The state to draw for `state`, and the opacity that its flags ask for.
        const ElementState& ChooseState(RDrawState state, uint8_t& alpha) const;
        void Assign(const Element& source);
    };

    struct CaptionDefinition {
        Element Strip;
        RColor CaptionTextColor = RColor::FromRGB(255, 255, 255);
        RColorOp CaptionTextOp = RColorOp::Alphablend;
        RStdFont CaptionFont = RStdFont::Normal;
        int32_t CaptionHeight = 0;
        int32_t TopBorder = 0;
        int32_t CaptionImageHeight = 0;
        int32_t ContentTopBorder = 0;
        int32_t ContentBottomBorder = 0;
        int32_t ContentLeftBorder = 0;
        int32_t ContentRightBorder = 0;
        int32_t CaptionTextOffset = 0;
        int32_t BackgroundUnderCaption = 0;
        int32_t CenterText = 0;
    };

    struct FrameElement {
        Element Image;
        CaptionDefinition Small, Normal, Large;
    };

    struct ButtonElement {
        Element Image;
        int32_t ContentMoveX = 0;
        int32_t ContentMoveY = 0;
    };

    struct SliderElement {
        Element Image, Selector, ValueButton;
        int32_t SelectorOverlay = 0;
        int32_t BorderSize = 0;
        int32_t EnableValueButton = 0;
    };

    struct DialElement {
        Element Image, Selector, ValueButton;
        double BaseAngle = 0.785398;
        double SelectorRatio = 0.5;
    };

    struct ScrollBarElement {
        Element Image, Locator;
        int32_t ArrowSize = 0;
        int32_t LocatorHeight = 0;
    };

    struct ItemBarElement {
        Element Image, Item, SelectedItem;
    };

    struct CheckElements {
        Element Image, On, Off, Grayed;
    };

    struct KindInset {
        int32_t BorderX = 0, BorderY = 0, ContentOffsetX = 0, ContentOffsetY = 0;
    };

    /// What the style keeps for a control with a caption: the caption panel, a child of the control, and the standard
    /// buttons on it, each made when first shown.
    struct ControlCaptionInstance : RObject {
        ControlCaptionInstance(RControl& control);

        RPanel* Panel = nullptr;
        RButton* Close = nullptr;
        RButton* Minimize = nullptr;
        RButton* Maximize = nullptr;
        RButton* Help = nullptr;
        RButton* Collapse = nullptr;
        /// Buttons placed by the last layout.
        int32_t Count = 0;
    };

    /// What the style keeps for one of a control's own caption buttons: the button control made for it.
    struct SpecialCaptionButtonTag : RObject {
        ~SpecialCaptionButtonTag() override;

        RButton* Button = nullptr;
    };

    RTexturedStyle();
    ~RTexturedStyle() override;

    RStyleDescription GetDescription() const override;
    /// The folder set for this style, else `GetInstalledStyleFolder()`.
    RString GetStyleFolder() const override;
    /// The user's "RTexturedStyles", or the common one when the user has none.
    static RString GetInstalledStyleFolder();
    /// Loads the definition that the settings' "Style" names, else "Default", else the first of the folder.
    void Load(const RXmlItem& settings) override;
    void Save(RXmlItem& settings) override;
    void SetOwner(RWindows* owner) override;
    /// Opens the window of the installed styles, the size factors and the main colours, when one is installed.
    bool ShowConfiguration(RControl* parent) override;
    const RString& GetName() const { return Name; }
    /// "rrf".
    static const RString& GetExtension();
    /// The definition files of the folder, sorted by name, without folder or extension.
    static void ListStyles(const RString& folder, RStringList& names);

    int32_t GetCaptionHeight(RControlType type, RCaptionType caption, bool withoutTopBorder) const override;
    RSize GetFrameSize(RControlType type, RFramePart part) const override;
    RClientRects GetClientRect(const RControl& control) const override;
    RSize GetClientSizeOffsets(const RControl& control) const override;
    RSize GetFrameOffsets(const RControl& control) const override;

    /// Also makes, lays out and updates the caption panel of a control with a caption.
    void UpdateTransparency(RControl& control) override;
    /// Deletes the caption panel and the buttons made for the control's caption buttons.
    void ReleaseControl(RControl& control) override;
    RControl* GetCaptionButtonControl(const RControl& control, const RCaptionButton& button) const override;

    void DrawControl(RControl& control, RDrawer& drawer) override;
    void OffsetPressedContent(const RControl& control, RRect& rect) const override;
    double PositionToFraction(const RControl& control, int32_t position) const override;
    RRect GetValueButtonRect(const RControl& control) const override;
    void ProcessScrollBarEvent(RControl& control, const RSystemEvent& event) override;
    RStdCursor GetScrollBarCursor(const RControl& control, RPoint point) const override;
    void DrawCheckIcon(const RControl& control, RDrawer& drawer, RCheckBoxState state, const RRect& rect) override;
    void DrawItemBackground(const RControl& control, RDrawer& drawer, const RRect& rect, RItemLook look) override;
    /// The expander and the tree lines go straight into the pixels that the drawer paints, anti-aliased: the
    /// target of a bitmap drawer, else the control's back buffer, in its coordinates.
    void DrawTreeExpander(const RControl& control, RDrawer& drawer, const RRect& rect, RPoint center,
                          bool expanded) override;
    void DrawTreeLine(const RControl& control, RDrawer& drawer, RPoint from, RPoint to) override;
    void DrawTab(const RControl& control, RDrawer& drawer, const RRect& rect, bool selected) override;
    void DrawMenuBarItem(const RControl& control, RDrawer& drawer, const RRect& rect, bool selected,
                         bool enabled) override;
    void DrawSplitterBar(const RControl& control, RDrawer& drawer, const RRect& rect, RDirection bar,
                         bool active) override;

    // Drawing of elements, for the parts of controls.

    void DrawElement(const Element& element, RDrawer& drawer, const RRect& rect, RDrawState state) const;
    void DrawElementAligned(const Element& element, RDrawer& drawer, const RRect& rect, RAlignment alignment,
                            RDrawState state) const;
    void DrawElementStrip(const Element& element, RDrawer& drawer, const RRect& rect, RDrawState state) const;
    /// Shrinks `rect` by the state's insets.
    static void DrawState(const ElementState& state, RDrawer& drawer, RRect& rect, uint8_t alpha);
    /// Draws the part `s` of the bitmap over `d`: its corners of cx by cy pixels as they are, its edges and centre
    /// filled as their modes say.
    static void DrawImage(RDrawer& drawer, const RRect& d, const RBitmap& bitmap, const RRect& s, int32_t cx,
                          int32_t cy, RBitmapFill centre, RBitmapFill topBottom, RBitmapFill leftRight, uint8_t alpha,
                          RColorOp op);
    const CaptionDefinition* GetCaptionDefinition(RControlType type, RCaptionType caption) const;
    /// A dotted line from `from` up to `to`, which is left out, inside the bitmap's clip rectangle: pixels whose
    /// coordinates add up to an even number blend `even` into the colour and keep their alpha, the others `odd`.
    static void DrawDottedLine(RBitmap& bitmap, RPoint from, RPoint to, RColor even, RColor odd);

    // The element sets, as the last `SetOwner` read them. Before the first reading the dials have their usual angle and
    // ratio, and every other number is 0.

    FrameElement Window, Panel, Control, Menu, Edit;
    ButtonElement Button, CaptionButton;
    CheckElements CheckBox, RadioButton;
    SliderElement Tracker, ProgressBar;
    DialElement Rotator, Knob;
    ScrollBarElement HScrollBar, VScrollBar;
    ItemBarElement TabSet, MenuBar;
    RBitmap ControlCheckOn, ControlCheckOff, ControlCheckGrayed;
    uint8_t ControlCheckAlpha = 0;
    Element ListSelector, ListSelectedItem, MenuSelector, MenuSelectedItem;
    RColor TreeLineColor, TreeFillColor;
    int32_t TreeParentCrossOffset = 0;
    Element SplitterV, SplitterH;
    std::array<KindInset, kKindCount> KindInsets{};

private:
    void ReadElement(Element& element, const RXmlItem& item);
    void ReadState(ElementState& state, const RXmlItem& item, const StateAttributes& stateDefaults,
                   ImageAttributes imageDefaults);
    void ReadImage(ElementImage& image, const RXmlItem& item, const ImageAttributes& defaults);
    void Colorize(RColor& color, const ImageAttributes& attributes) const;
    void ReadFrameElement(FrameElement& frame, const RXmlItem& item);
    void ReadCaptionDefinition(CaptionDefinition& caption, const RXmlItem& item);
    void ReadSliderElement(SliderElement& slider, const RXmlItem& item);
    void ReadScrollBarElement(ScrollBarElement& bar, const RXmlItem& item);
    void ReadItemBarElement(ItemBarElement& bar, const RXmlItem& item);
    void ReadDial(DialElement& dial, const RXmlItem& item);
    /// How wide the knob's dial is drawn: its face's picture grown with the height factor, so that it stays round
    /// beside texts of any size.
    int32_t GetKnobDialWidth() const;
    /// Raises the kind's sizes to the natural size of the element's normal state.
    void MeasureKind(const Element& element, RControlType type);

    // The steps of `SetOwner`, each reading its part of the definition.
    void ReadFrames(const RXmlItem& root);
    void ReadButtons(const RXmlItem& root);
    /// Radio buttons without their own look take the check boxes'.
    void ReadCheckBoxes(const RXmlItem& root);
    void ReadSliders(const RXmlItem& root);
    /// A dial that fails to read is reported, and the rest of the definition still loads.
    void ReadDials(const RXmlItem& root);
    void ReadBars(const RXmlItem& root);
    /// The check icons of controls, the selections of lists and menus, and the tree's lines.
    void ReadSelectors(const RXmlItem& root);
    void FillKindInsets();
    void DrawFrameElement(const FrameElement& frame, RControl& control, RDrawer& drawer, const RRect& rect,
                          RDrawState state) const;
    void DrawCaptionText(RControl& control, RDrawer& drawer, const CaptionDefinition& caption) const;
    void SyncCaptionButtons(ControlCaptionInstance& instance, RControl& control);
    /// Close, maximize, minimize, collapse and help, as the control offers them.
    void SyncStandardCaptionButtons(ControlCaptionInstance& instance, RControl& control);
    /// The control's own caption buttons, each with a button made for it when first shown, left of the standard ones.
    void SyncSpecialCaptionButtons(ControlCaptionInstance& instance, RControl& control);
    /// The least outer width at which the control's caption text stands whole beside its caption buttons; 0 for a
    /// top window, whose title may be cut as the system's own are, and for a control without a caption bar.
    int32_t GetCaptionBarWidth(const RControl& control) const;
    /// Shows, makes or hides one button of the caption panel; a shown one is docked right of what came before.
    void EnsureCaptionButton(ControlCaptionInstance& instance, RButton*& button, bool show, const RString& id,
                             RShared<RContentData> content, const std::function<void(RButton&)>& onClick,
                             const std::function<void(RButton&)>& onRightClick, bool separator,
                             RSize minimalClientSize);
    void DrawRangeBar(const SliderElement& slider, RDrawer& drawer, const RControl& control, double low, double high,
                      RRect rect, RDrawState state) const;
    void DrawDial(const DialElement& dial, RDrawer& drawer, const RControl& control, bool knob, RDrawState state) const;
    void DrawScrollBar(const ScrollBarElement& element, RDrawer& drawer, RControl& control, bool vertical,
                       RDrawState state) const;
    /// The frame, with a grip at the bottom right corner of a window that may be resized.
    void DrawWindowFrame(RControl& control, RDrawer& drawer, const RRect& rect, RDrawState state) const;
    /// The box, then the control's own picture of its state, else the style's mark for it.
    void DrawCheckBox(const RStyledState* reads, RDrawer& drawer, const RRect& rect, RDrawState state) const;
    /// A range from the first value to the second, or from 0 to the only one.
    void DrawTracker(const RStyledState* reads, RDrawer& drawer, const RControl& control, const RRect& rect,
                     RDrawState state) const;

    RString Name;
};
