/*
 * Turns a style definition, an XML tree with pictures, into the elements of a textured style.
 * `Load` only finds the definition file and hands it to the base class; the elements are built in
 * `SetOwner`, which runs the base first, makes the renderer, reads the groups of elements and
 * finally copies their borders into `KindInsets`, from which `GetFrameSize` answers. Attributes
 * pass down from an element to its states and from a state to its images, and each level may
 * override them. `ChooseState` and `FindImage` then pick among the results by draw state and size.
 * The elements are reused when `SetOwner` runs again, so the readers replace or clear most of what
 * an earlier definition left.
 */
#include "styles/textured_style.h"

#include <algorithm>
#include <cmath>

#include "core/entry_guard.h"
#include "core/exception.h"
#include "core/string_list.h"
#include "gui_core/control.h"
#include "gui_core/renderer.h"
#include "io/file.h"
#include "io/file_filter.h"
#include "io/file_name.h"
#include "io/file_stream.h"
#include "styles/definition_values.h"
#include "styles/style_configuration_service.h"
#include "values/enum_names.h"

namespace {

// The second choice of `Load`, for settings that give no usable name or one without a file.
const RString kDefaultName = "Default"_s;
const RString kExtension = "rrf"_s;

// Keeps the low eight bits of the integer, so 255 stays 255 while 256 reads as 0.
uint8_t ReadByte(const RXmlItem& item, const RString& name, uint8_t fallback) {
    return static_cast<uint8_t>(ReadDefinitionInteger(item, name, fallback));
}

/// Empty texts inherit, like absent ones.
RColor ReadColor(const RXmlItem& item, const RString& name, RColor fallback) {
    const RString* text = item.FindAttribute(name);
    return text && !text->IsEmpty() ? RColor::FromHexText(*text) : fallback;
}

/// A named value of `Enum`, or `fallback` where the attribute is missing or empty.
template <typename Enum>
Enum ReadEnum(const RXmlItem& item, const RString& name, Enum fallback) {
    const RString* text = item.FindAttribute(name);
    return text && !text->IsEmpty() ? REnum<Enum>::FromName(*text) : fallback;
}

// `target` and `source` may be the same object, as in `ReadElement` and `ReadState`: each field is
// read from the source before the same field is written, so attributes that are absent simply keep
// their value.
void ReadImageAttributes(RTexturedStyle::ImageAttributes& target, const RXmlItem& item,
                         const RTexturedStyle::ImageAttributes& source) {
    target.MinW = ReadDefinitionInteger(item, "minw"_s, source.MinW);
    target.MinH = ReadDefinitionInteger(item, "minh"_s, source.MinH);
    target.HCorner = ReadDefinitionInteger(item, "hcorner"_s, source.HCorner);
    target.VCorner = ReadDefinitionInteger(item, "vcorner"_s, source.VCorner);
    target.VFill = ReadEnum(item, "vfill"_s, source.VFill);
    target.HFill = ReadEnum(item, "hfill"_s, source.HFill);
    target.Fill = ReadEnum(item, "fill"_s, source.Fill);
    // The four attributes `changecolortomain0` to `changecolortomain3` hold the strength with
    // which each main colour is blended in; 0 leaves that colour out.
    for (int32_t i = 0; i < 4; ++i)
        target.ChangeColorToMain[i] =
            ReadByte(item, "changecolortomain"_s + RString::Number(i), source.ChangeColorToMain[i]);
    target.ColorizeWithSaturation = ReadByte(item, "colorizewithsaturation"_s, source.ColorizeWithSaturation);
}

// Works in place as well, like `ReadImageAttributes`. One source serves all states of an element,
// so it must stay free of any single state's values.
void ReadStateAttributes(RTexturedStyle::StateAttributes& target, const RXmlItem& item,
                         const RTexturedStyle::StateAttributes& source) {
    target.Width = ReadDefinitionInteger(item, "width"_s, source.Width);
    target.Height = ReadDefinitionInteger(item, "height"_s, source.Height);
    target.MinimalSizeByCorners = ReadByte(item, "minimalsizebycorners"_s, source.MinimalSizeByCorners);
    target.CornerSize = ReadDefinitionInteger(item, "cornersize"_s, source.CornerSize);
    target.Op = ReadEnum(item, "op"_s, source.Op);
    target.Alpha = ReadByte(item, "alpha"_s, source.Alpha);
    target.Color = ReadColor(item, "color"_s, source.Color);
    target.RectangleColor = ReadColor(item, "rectanglecolor"_s, source.RectangleColor);
    target.RectangleBorderX = ReadDefinitionInteger(item, "rectangleborderx"_s, source.RectangleBorderX);
    target.RectangleBorderY = ReadDefinitionInteger(item, "rectanglebordery"_s, source.RectangleBorderY);
    // Not inherited: every item without it has the default.
    target.Gradient = ReadDefinitionInteger(item, "Gradient"_s, 16);
}

/// Whether an adjustment is asked for.
bool Differs(float value, float neutral) {
    // The tolerance matters only around a neutral value of 0. Next to 1 the steps between floats
    // are far larger than this, so any value other than exactly 1 counts as different.
    constexpr float kTolerance = 1e-20f;
    return value - neutral >= kTolerance || neutral - value >= kTolerance;
}

/// The colourising colour of a main colour: its alpha becomes the blend factor.
RColor Tint(RColor main, uint8_t strength) {
    // Adding 1 to the alpha lets full strength keep a full alpha: 255 and 255 give 256 * 255 >> 8
    // = 255. An alpha of 127 with strength 128 gives 128 * 128 >> 8 = 64. The result cannot exceed
    // 255, so the cast loses nothing.
    return main.WithAlpha(static_cast<uint8_t>(((main.Alpha + 1) * strength) >> 8));
}

// Both tables are indexed in step with `States` and `StateAlphas`, so a new state needs an entry
// at the same position in each of them.
constexpr const char16_t* kStateNames[] = {u"normal",  u"focused",   u"hl",      u"focusedhl",
                                           u"clicked", u"clickedhl", u"disabled"};
constexpr const char16_t* kAlphaNames[] = {u"normalalpha",  u"Focusedalpha",   u"HLalpha",      u"FocusedHLalpha",
                                           u"Clickedalpha", u"ClickedHLalpha", u"Disabledalpha"};

}  // namespace

// Elements

void RTexturedStyle::ElementState::Clear() {
    // The sizes and colours stay as they were; a cleared state is recognised by `Defined` alone,
    // which makes `ChooseState` pass over it.
    Images.clear();
    Defined = false;
}

// The first image that fits wins, in the order of the definition, so larger minimums have to come
// first. With minimums of 40 and then 10, a size of 25 gets the second image; listed the other way
// round, the one for 40 would never be reached. The result is null when even the smallest does not
// fit, and it belongs to the state, so it ends with the next reading.
const RTexturedStyle::ElementImage* RTexturedStyle::ElementState::FindImage(RSize size) const {
    for (const auto& image : Images)
        if (image->MinW <= size.Width && image->MinH <= size.Height) return image.get();
    return nullptr;
}

// Without images the attributes give the size. Otherwise it is the picture of the last image, the
// one `FindImage` tries last, or with `MinimalSizeByCorners` the largest minimum of each side. The
// two sides may come from different images: 21x5 and 9x15 give 21x15.
RSize RTexturedStyle::ElementState::GetNaturalSize() const {
    if (Images.empty()) return {Width, Height};
    if (!MinimalSizeByCorners) return Images.back()->Bitmap.GetSize();
    RSize size;
    for (const auto& image : Images) {
        size.Width = std::max(size.Width, image->MinW);
        size.Height = std::max(size.Height, image->MinH);
    }
    return size;
}

// The alpha belongs to the state that is asked for, while the pictures come from the nearest state
// that is defined. If an element defines only `normal` and `hl`, a clicked and highlighted control
// gets the images of `hl` with the alpha of `ClickedHLalpha`. `alpha` is written on every path.
const RTexturedStyle::ElementState& RTexturedStyle::Element::ChooseState(RDrawState state, uint8_t& alpha) const {
    const auto pick = [this](StateIndex index) -> const ElementState* {
        const ElementState& candidate = States[static_cast<size_t>(index)];
        return candidate.Defined ? &candidate : nullptr;
    };
    const bool hl = state.Has(RDrawStateFlag::Highlighted);
    // Disabled outranks every other flag: clicks, focus and highlight are not looked at, and
    // without a disabled state the normal one is used.
    if (!state.Has(RDrawStateFlag::Enabled)) {
        alpha = StateAlphas[static_cast<size_t>(StateIndex::Disabled)];
        const ElementState* disabled = pick(StateIndex::Disabled);
        return disabled ? *disabled : GetNormal();
    }
    const ElementState* chosen = nullptr;
    if (state.Has(RDrawStateFlag::Clicked)) {
        alpha = StateAlphas[static_cast<size_t>(hl ? StateIndex::ClickedHL : StateIndex::Clicked)];
        if (hl) chosen = pick(StateIndex::ClickedHL);
        if (!chosen) chosen = pick(StateIndex::Clicked);
    } else if (state.Has(RDrawStateFlag::Focused)) {
        alpha = StateAlphas[static_cast<size_t>(hl ? StateIndex::FocusedHL : StateIndex::Focused)];
    } else {
        alpha = StateAlphas[static_cast<size_t>(hl ? StateIndex::HL : StateIndex::Normal)];
    }
    // Also reached by a clicked control whose element has no clicked state. It then looks focused
    // if it has the focus, and the alpha chosen above stays that of the click.
    if (!chosen && state.Has(RDrawStateFlag::Focused)) {
        if (hl) chosen = pick(StateIndex::FocusedHL);
        if (!chosen) chosen = pick(StateIndex::Focused);
    }
    if (!chosen && hl) chosen = pick(StateIndex::HL);
    return chosen ? *chosen : GetNormal();
}

// Images are held by unique pointers, so each needs a new object here. The source must be another
// element, because the images of a target state are dropped before those of the source are read.
// The pictures arrive already adjusted and tinted, so nothing of `ReadImage` has to be repeated.
void RTexturedStyle::Element::Assign(const Element& source) {
    for (size_t i = 0; i < States.size(); ++i) {
        ElementState& state = States[i];
        static_cast<StateAttributes&>(state) = source.States[i];
        state.Defined = source.States[i].Defined;
        state.Images.clear();
        for (const auto& image : source.States[i].Images) {
            auto copy = std::make_unique<ElementImage>();
            static_cast<ImageAttributes&>(*copy) = *image;
            copy->Bitmap.Assign(image->Bitmap);
            state.Images.push_back(std::move(copy));
        }
    }
    StateAlphas = source.StateAlphas;
    BorderX = source.BorderX;
    BorderY = source.BorderY;
    ContentOffsetX = source.ContentOffsetX;
    ContentOffsetY = source.ContentOffsetY;
}

// Applies the tints one after another, main colour 0 first, so each works on the result of the one
// before and their order matters. `ReadImage` does the same to pictures; both must agree for a
// state's plain colours to match its images.
void RTexturedStyle::Colorize(RColor& color, const ImageAttributes& attributes) const {
    for (int32_t i = 0; i < 4; ++i) {
        if (!attributes.ChangeColorToMain[i]) continue;
        const RColor tint = Tint(GetMainColor(i), attributes.ChangeColorToMain[i]);
        color = attributes.ColorizeWithSaturation ? color.ColorizedWithSaturation(tint) : color.Colorized(tint);
    }
}

void RTexturedStyle::ReadElement(Element& element, const RXmlItem& item) {
    // The defaults start fresh for each reading, so no attribute of an earlier definition can leak
    // into this one.
    ImageAttributes imageDefaults;
    StateAttributes stateDefaults;
    ReadImageAttributes(imageDefaults, item, imageDefaults);
    ReadStateAttributes(stateDefaults, item, stateDefaults);
    for (size_t i = 0; i < element.States.size(); ++i) {
        const RString name = RString::Borrow(kStateNames[i]);
        // Only the normal state must be present, since `ChooseState` falls back to it when no
        // other state fits.
        const RXmlItem* stateItem = i == 0 ? &item.GetRequiredSubItem(name) : item.FindSubItem(name);
        if (stateItem) {
            ReadState(element.States[i], *stateItem, stateDefaults, imageDefaults);
        } else {
            // The element may still hold this state from an earlier definition; left alone, it
            // would be drawn among the new ones.
            element.States[i].Clear();
        }
        // The alphas are attributes of the element and are read for undefined states too, because
        // `ChooseState` applies them even where it borrows another state's pictures.
        element.StateAlphas[i] = ReadByte(item, RString::Borrow(kAlphaNames[i]), 255);
    }
    element.BorderX = ReadDefinitionInteger(item, "borderx"_s, 0);
    element.BorderY = ReadDefinitionInteger(item, "bordery"_s, 0);
    element.ContentOffsetX = ReadDefinitionInteger(item, "contentoffsetx"_s, 0);
    element.ContentOffsetY = ReadDefinitionInteger(item, "contentoffsety"_s, 0);
}

// `imageDefaults` comes by value: the state's own attributes are laid over the element's to form
// the defaults for its images, and the caller passes the untouched set on to the next state.
void RTexturedStyle::ReadState(ElementState& state, const RXmlItem& item, const StateAttributes& stateDefaults,
                               ImageAttributes imageDefaults) {
    ReadStateAttributes(state, item, stateDefaults);
    ReadImageAttributes(imageDefaults, item, imageDefaults);
    state.Images.clear();
    for (const RXmlItem& child : item.SubItems()) {
        // Other children are skipped, and the images keep the order of the definition, on which
        // `FindImage` relies.
        if (RString::CompareNoCase(child.GetName(), "image"_s) != 0) continue;
        auto image = std::make_unique<ElementImage>();
        ReadImage(*image, child, imageDefaults);
        state.Images.push_back(std::move(image));
    }
    // A first picture overrides the `width` and `height` attributes, which therefore count only
    // for a state without images.
    if (!state.Images.empty()) {
        state.Width = state.Images.front()->Bitmap.GetWidth();
        state.Height = state.Images.front()->Bitmap.GetHeight();
    }
    state.Defined = true;
    // The defaults in `ReadElement` are never tinted, so a colour inherited from the element is
    // tinted once here, just like the state's own. The strengths are those of the state; an image
    // that overrides them affects only its picture.
    Colorize(state.Color, imageDefaults);
    Colorize(state.RectangleColor, imageDefaults);
}

void RTexturedStyle::ReadImage(ElementImage& image, const RXmlItem& item, const ImageAttributes& defaults) {
    ReadImageAttributes(image, item, defaults);
    // Leaves room for both corners and at least one pixel between them: `hcorner` 8 with `minw` 10
    // gives 17.
    image.MinW = std::max(image.MinW, 2 * image.HCorner + 1);
    image.MinH = std::max(image.MinH, 2 * image.VCorner + 1);
    // The picture keeps its own size because the corners and minimums are also in unscaled pixels.
    LoadImage(image.Bitmap, item.GetRequiredAttribute("id"_s), false);
    bool changed = false;
    const auto contrast = static_cast<float>(ReadDefinitionReal(item, "changecontrast"_s, 1.0));
    const auto brightness = static_cast<float>(ReadDefinitionReal(item, "changebrightness"_s, 0.0));
    // The bitmap takes both values as 255ths, cut to whole numbers: a contrast of 1.5 becomes 382
    // and a brightness of 0.1 becomes 25. This comes before the tints, which are thus laid over
    // the adjusted picture.
    if (Differs(contrast, 1) || Differs(brightness, 0)) {
        image.Bitmap.AdjustContrastBrightness(static_cast<int32_t>(contrast * 255.0f),
                                              static_cast<int32_t>(brightness * 255.0f));
        changed = true;
    }
    const auto offset = static_cast<float>(ReadDefinitionReal(item, "changesaturation"_s, 0.0));
    const auto factor = static_cast<float>(ReadDefinitionReal(item, "multiplysaturation"_s, 1.0));
    if (Differs(offset, 0) || Differs(factor, 1)) image.Bitmap.AdjustSaturation(static_cast<int32_t>(offset), factor);
    for (int32_t i = 0; i < 4; ++i) {
        if (!image.ChangeColorToMain[i]) continue;
        const RColor tint = Tint(GetMainColor(i), image.ChangeColorToMain[i]);
        if (image.ColorizeWithSaturation) {
            image.Bitmap.ColorizeWithSaturation(tint);
        } else {
            image.Bitmap.Colorize(tint);
        }
        changed = true;
    }
    if (changed && Renderer) Renderer->UpdateBitmap(image.Bitmap);
}

void RTexturedStyle::ReadCaptionDefinition(CaptionDefinition& caption, const RXmlItem& item) {
    // The strip shares its item with the caption's attributes, so a caption item needs a `normal`
    // sub-item of its own.
    ReadElement(caption.Strip, item);
    caption.CaptionTextColor = ReadColor(item, "captiontextcolor"_s, RColor::FromRGB(255, 255, 255));
    // An empty text is a value of its own here: it goes through the hex parser instead of standing
    // for the white default that an absent attribute gives.
    if (const RString* text = item.FindAttribute("captiontextcolor"_s); text && text->IsEmpty())
        caption.CaptionTextColor = RColor::FromHexText(*text);
    caption.CaptionTextOp = ReadEnum(item, "captiontextop"_s, RColorOp::Alphablend);
    caption.CaptionFont = REnum<RStdFont>::FromName(item.GetAttribute("captionfont"_s, "normal"_s));
    const int32_t height = ReadRequiredDefinitionInteger(item, "captionheight"_s);
    // The product is cut, not rounded: a height of 25 at factor 1.5 gives 37. The borders and the
    // text offset below are taken as given, without the factor.
    caption.CaptionHeight = static_cast<int32_t>(height * GetResizeY());
    caption.TopBorder = ReadDefinitionInteger(item, "topborder"_s, 0);
    // The fallback is the unscaled `height`; taking `CaptionHeight` would apply the factor twice.
    caption.CaptionImageHeight =
        static_cast<int32_t>(ReadDefinitionInteger(item, "captionimageheight"_s, height) * GetResizeY());
    caption.ContentTopBorder = ReadDefinitionInteger(item, "contenttopborder"_s, 0);
    caption.ContentBottomBorder = ReadDefinitionInteger(item, "contentbottomborder"_s, 0);
    caption.ContentLeftBorder = ReadDefinitionInteger(item, "contentleftborder"_s, 0);
    caption.ContentRightBorder = ReadDefinitionInteger(item, "contentrightborder"_s, 0);
    caption.CaptionTextOffset = ReadDefinitionInteger(item, "captiontextoffset"_s, 0);
    caption.BackgroundUnderCaption = ReadDefinitionInteger(item, "backgroundundercaption"_s, 0);
    caption.CenterText = ReadDefinitionInteger(item, "centertext"_s, 1);
}

void RTexturedStyle::ReadFrameElement(FrameElement& frame, const RXmlItem& item) {
    ReadElement(frame.Image, item.GetRequiredSubItem("image"_s));
    ReadCaptionDefinition(frame.Small, item.GetRequiredSubItem("smallcaption"_s));
    ReadCaptionDefinition(frame.Normal, item.GetRequiredSubItem("normalcaption"_s));
    ReadCaptionDefinition(frame.Large, item.GetRequiredSubItem("largecaption"_s));
}

void RTexturedStyle::ReadSliderElement(SliderElement& slider, const RXmlItem& item) {
    ReadElement(slider.Image, item.GetRequiredSubItem("image"_s));
    ReadElement(slider.Selector, item.GetRequiredSubItem("selector"_s));
    slider.SelectorOverlay = ReadDefinitionInteger(item, "selectoroverlay"_s, 0);
    slider.BorderSize = ReadDefinitionInteger(item, "bordersize"_s, 0);
    slider.EnableValueButton = ReadDefinitionInteger(item, "enablevaluebutton"_s, 0);
    // `ValueButton` is neither read nor cleared in this case, so `EnableValueButton` must be
    // checked before it is used.
    if (!slider.EnableValueButton) return;
    ReadElement(slider.ValueButton, item.GetRequiredSubItem("valuebutton"_s));
    ElementState& normal = slider.ValueButton.States[0];
    // Only the first image of the normal state follows the width factor. A minimum of 40 at factor
    // 1.5 becomes 60, and `FindImage` passes over that image for anything narrower.
    if (!normal.Images.empty())
        normal.Images.front()->MinW = static_cast<int32_t>(normal.Images.front()->MinW * GetResizeX());
}

void RTexturedStyle::ReadScrollBarElement(ScrollBarElement& bar, const RXmlItem& item) {
    ReadElement(bar.Image, item.GetRequiredSubItem("image"_s));
    ReadElement(bar.Locator, item.GetRequiredSubItem("locator"_s));
    bar.ArrowSize = ReadRequiredDefinitionInteger(item, "arrowsize"_s);
    // Has to follow the reading of the locator: `ReadState` has by then put the first picture's
    // height in place of the attribute.
    bar.LocatorHeight = bar.Locator.GetNormal().Height;
}

void RTexturedStyle::ReadItemBarElement(ItemBarElement& bar, const RXmlItem& item) {
    ReadElement(bar.Image, item.GetRequiredSubItem("image"_s));
    ReadElement(bar.Item, item.GetRequiredSubItem("item"_s));
    ReadElement(bar.SelectedItem, item.GetRequiredSubItem("selecteditem"_s));
}

void RTexturedStyle::ReadDial(DialElement& dial, const RXmlItem& item) {
    // A missing part keeps what an earlier definition gave it.
    if (const RXmlItem* part = item.FindSubItem("image"_s)) ReadElement(dial.Image, *part);
    if (const RXmlItem* part = item.FindSubItem("selector"_s)) ReadElement(dial.Selector, *part);
    if (const RXmlItem* part = item.FindSubItem("valuebutton"_s)) ReadElement(dial.ValueButton, *part);
    // Unlike the parts above, the angle and the ratio do not carry over: when absent, they return
    // to their defaults.
    dial.BaseAngle = ReadDefinitionReal(item, "baseangle"_s, 0.785398);
    dial.SelectorRatio = ReadDefinitionReal(item, "selectorratio"_s, 0.5);
}

// The width is scaled by the height factor on purpose, so that a round face stays round when the
// two factors differ. A face without a picture gives 0.
int32_t RTexturedStyle::GetKnobDialWidth() const {
    const ElementState& face = Knob.Image.GetNormal();
    return face.Images.empty() ? 0 : ScaleY(face.Images.front()->Bitmap.GetWidth());
}

// The object

RTexturedStyle::RTexturedStyle() = default;
RTexturedStyle::~RTexturedStyle() = default;

RStyleDescription RTexturedStyle::GetDescription() const {
    return {.MajorVersion = 0,
            .MinorVersion = 1,
            .Name = "RTexturedStyle"_s,
            .Description = "Universal textured style using XML definition"_s,
            .Author = "Korvane"_s};
}

// A folder set on the object takes precedence over the installed ones.
RString RTexturedStyle::GetStyleFolder() const {
    return StyleFolder.IsEmpty() ? GetInstalledStyleFolder() : StyleFolder;
}

// The user's folder replaces the shared one as a whole. Once it exists, styles that are only in
// the shared folder are not found. The shared path is returned without a check that it exists.
RString RTexturedStyle::GetInstalledStyleFolder() {
    RString user = RFileName::Combine(RFile::GetSystemPath(RSystemPath::UserData), "RTexturedStyles"_s);
    if (RFile::Exists(user)) return user;
    return RFileName::Combine(RFile::GetSystemPath(RSystemPath::Data), "RTexturedStyles"_s);
}

// Appends to `names` and then sorts the entire list, entries from before the call included. The
// names carry no extension, which is the form `Load` expects.
void RTexturedStyle::ListStyles(const RString& folder, RStringList& names) {
    RFileFilterList filters;
    RFileFilter& filter = *filters.Emplace();
    filter.Patterns.Add(kExtension);
    RStringList files;
    RFile::CollectFiles(folder, {.Base = folder, .Filters = &filters}, files);
    for (const RString& file : files) names.Add(RFile::GetFileTitle(file));
    names.Sort([](const RString& a, const RString& b) { return RString::CompareNoCase(a, b); });
}

void RTexturedStyle::Load(const RXmlItem& settings) {
    RString name = settings.GetAttribute("Style"_s);
    // A name is a file in the style folder, never a path out of it.
    const bool pathLike = name.View().find_first_of(u"/\\:") != std::u16string_view::npos;
    if (name.IsEmpty() || pathLike) name = kDefaultName;
    const RString folder = GetStyleFolder();
    const auto fileOf = [&folder](const RString& styleName) {
        return RFileName::Combine(folder, styleName + "."_s + kExtension);
    };
    // The choices run from the saved name to the default and then to the first style in
    // alphabetical order. The second check below covers both a name that was just replaced and a
    // default that is missing itself.
    if (!RFile::Exists(fileOf(name))) name = kDefaultName;
    if (!RFile::Exists(fileOf(name))) {
        RStringList names;
        ListStyles(folder, names);
        if (names.IsEmpty()) RThrow("No styles are available. Please reinstall the software."_s);
        name = names[0];
    }
    RStdFileStream file(fileOf(name));
    LoadResources(file);
    // Only a definition that loaded may name the style: a saved name of one that did not would keep every editor shut.
    Name = name;
    // The elements still show the previous definition at this point; they change with the next
    // `SetOwner`.
    RBaseStyle::Load(settings);
}

void RTexturedStyle::Save(RXmlItem& settings) {
    RBaseStyle::Save(settings);
    // Writes the style that was really loaded: if the settings asked for a missing one and `Load`
    // took the default, the default is saved.
    settings.SetAttribute("Style"_s, Name);
}

bool RTexturedStyle::ShowConfiguration(RControl* parent) {
    // The windows come from a service that may not be registered; the answer is then false, as for
    // a window that changed nothing.
    RStyleConfigurationService* windows = RStyleConfigurationService::Find();
    return windows && windows->ShowTexturedConfiguration(*this, parent);
}

// Without the dot, which callers add as `Load` does.
const RString& RTexturedStyle::GetExtension() {
    return kExtension;
}

void RTexturedStyle::SetOwner(RWindows* owner) {
    // The base goes first because it reads the main colours, and every tint made below depends on
    // them.
    RBaseStyle::SetOwner(owner);
    // Kept across calls, and made before any element is read, since `ReadImage` hands it the
    // pictures that it has changed.
    if (!Renderer) Renderer = std::make_unique<RRenderer_RBitmap>();
    Renderer->SetOwner(owner);
    const RXmlItem& root = GetResources();
    ReadFrames(root);
    ReadButtons(root);
    ReadCheckBoxes(root);
    ReadSliders(root);
    ReadDials(root);
    ReadBars(root);
    ReadSelectors(root);
    const RXmlItem& splitter = root.GetRequiredSubItem("splitter"_s);
    ReadElement(SplitterV, splitter.GetRequiredSubItem("vimage"_s));
    ReadElement(SplitterH, splitter.GetRequiredSubItem("himage"_s));
    // Must stay last: it copies the borders out of the elements, and any earlier it would take
    // those of the previous definition.
    FillKindInsets();
}

// Only raises the sizes, so several elements can be measured for one kind and the largest width
// and height win.
void RTexturedStyle::MeasureKind(const Element& element, RControlType type) {
    RaiseKindSizes(type, element.GetNormal().GetNaturalSize());
}

void RTexturedStyle::ReadFrames(const RXmlItem& root) {
    // The window is the one frame here whose picture does not raise the sizes of its kind.
    ReadFrameElement(Window, root.GetRequiredSubItem("window"_s));
    ReadFrameElement(Panel, root.GetRequiredSubItem("panel"_s));
    MeasureKind(Panel.Image, RControlType::Panel);
    ReadFrameElement(Control, root.GetRequiredSubItem("control"_s));
    MeasureKind(Control.Image, RControlType::Control);
    ReadFrameElement(Edit, root.GetRequiredSubItem("edit"_s));
    MeasureKind(Edit.Image, RControlType::Edit);
    ReadFrameElement(Menu, root.GetRequiredSubItem("menu"_s));
    MeasureKind(Menu.Image, RControlType::Menu);
}

void RTexturedStyle::ReadButtons(const RXmlItem& root) {
    const auto readButton = [&](ButtonElement& target, const RString& name, RControlType type) {
        const RXmlItem& item = root.GetRequiredSubItem(name);
        ReadElement(target.Image, item.GetRequiredSubItem("image"_s));
        target.ContentMoveX = ReadDefinitionInteger(item, "contentmovex"_s, 0);
        target.ContentMoveY = ReadDefinitionInteger(item, "contentmovey"_s, 0);
        MeasureKind(target.Image, type);
    };
    readButton(Button, "button"_s, RControlType::Button);
    readButton(CaptionButton, "captionbutton"_s, RControlType::CaptionButton);
}

void RTexturedStyle::ReadCheckBoxes(const RXmlItem& root) {
    const auto readChecks = [this](CheckElements& set, const RXmlItem& item) {
        ReadElement(set.Image, item.GetRequiredSubItem("image"_s));
        ReadElement(set.On, item.GetRequiredSubItem("on"_s));
        ReadElement(set.Off, item.GetRequiredSubItem("off"_s));
        ReadElement(set.Grayed, item.GetRequiredSubItem("grayed"_s));
    };
    readChecks(CheckBox, root.GetRequiredSubItem("checkbox"_s));
    // The fallback is all or nothing: a `radiobutton` item must bring all four parts, and only its
    // absence makes the radio button look like the check box.
    if (const RXmlItem* radio = root.FindSubItem("radiobutton"_s)) {
        readChecks(RadioButton, *radio);
    } else {
        RadioButton.Image.Assign(CheckBox.Image);
        RadioButton.On.Assign(CheckBox.On);
        RadioButton.Off.Assign(CheckBox.Off);
        RadioButton.Grayed.Assign(CheckBox.Grayed);
    }
}

void RTexturedStyle::ReadSliders(const RXmlItem& root) {
    ReadSliderElement(Tracker, root.GetRequiredSubItem("tracker"_s));
    // Only `Image` counts towards the size of the kind; the selector and the value button do not.
    MeasureKind(Tracker.Image, RControlType::Tracker);
    ReadSliderElement(ProgressBar, root.GetRequiredSubItem("progressbar"_s));
    MeasureKind(ProgressBar.Image, RControlType::ProgressBar);
}

void RTexturedStyle::ReadDials(const RXmlItem& root) {
    // The dials are optional: a definition without them still loads.
    try {
        ReadDial(Rotator, root.GetRequiredSubItem("rotator"_s));
    } catch (...) {
        RReportCaughtException("Load rotator");
    }
    // A block of its own, so that a failure in the rotator does not keep the knob from being read.
    try {
        ReadDial(Knob, root.GetRequiredSubItem("knob"_s));
        const ElementState& cover = Knob.ValueButton.GetNormal();
        RSize size;
        // The cover's picture sets the size at factor 1. The dial grows with the height, so that it stays round, and
        // the room beside it for the texts with the width.
        if (!cover.Images.empty()) {
            const RSize picture = cover.Images.front()->Bitmap.GetSize();
            const auto& faces = Knob.Image.GetNormal().Images;
            const int32_t face = faces.empty() ? 0 : faces.front()->Bitmap.GetWidth();
            // With a cover of 100x40, a face 40 wide and factors of 1.5 across and 2 down, the
            // width is 150 - 60 + 80 = 170 and the height 80. The 60 pixels beside the face become
            // 90, and the face itself 80.
            size = {ScaleX(picture.Width) - ScaleX(face) + GetKnobDialWidth(), ScaleY(picture.Height)};
        }
        // Sets both sizes outright where `MeasureKind` would only raise them, so the knob can also
        // become smaller than before.
        SetKindSizes(RControlType::Knob, size, size);
    } catch (...) {
        RReportCaughtException("Load knob");
    }
}

void RTexturedStyle::ReadBars(const RXmlItem& root) {
    ReadScrollBarElement(HScrollBar, root.GetRequiredSubItem("hscrollbar"_s));
    MeasureKind(HScrollBar.Image, RControlType::HScrollBar);
    ReadScrollBarElement(VScrollBar, root.GetRequiredSubItem("vscrollbar"_s));
    MeasureKind(VScrollBar.Image, RControlType::VScrollBar);
    ReadItemBarElement(TabSet, root.GetRequiredSubItem("tabset"_s));
    MeasureKind(TabSet.Image, RControlType::TabSet);
    // The second measurement for the same kind: a bar of 30x20 with items of 50x16 gives 50x20.
    MeasureKind(TabSet.Item, RControlType::TabSet);
    ReadItemBarElement(MenuBar, root.GetRequiredSubItem("menubar"_s));
    MeasureKind(MenuBar.Image, RControlType::MenuBar);
    MeasureKind(MenuBar.Item, RControlType::MenuBar);
}

void RTexturedStyle::ReadSelectors(const RXmlItem& root) {
    const RXmlItem& checks = root.GetRequiredSubItem("controlcheckbox"_s);
    // These are bare pictures, not elements: they have no states, adjustments or tints, and a
    // single alpha serves all three.
    LoadImage(ControlCheckOn, checks.GetRequiredAttribute("iconon"_s), false);
    LoadImage(ControlCheckOff, checks.GetRequiredAttribute("iconoff"_s), false);
    LoadImage(ControlCheckGrayed, checks.GetRequiredAttribute("icongrayed"_s), false);
    ControlCheckAlpha = ReadByte(checks, "alpha"_s, 255);
    const RXmlItem& list = root.GetRequiredSubItem("listcontrol"_s);
    ReadElement(ListSelector, list.GetRequiredSubItem("selector"_s));
    ReadElement(ListSelectedItem, list.GetRequiredSubItem("selecteditem"_s));
    // The same item that `ReadFrames` reads for the menu's frame, so `menu` has to contain both
    // sets of parts.
    const RXmlItem& menu = root.GetRequiredSubItem("menu"_s);
    ReadElement(MenuSelector, menu.GetRequiredSubItem("selector"_s));
    ReadElement(MenuSelectedItem, menu.GetRequiredSubItem("selecteditem"_s));
    const RXmlItem& tree = root.GetRequiredSubItem("treecontrol"_s);
    // The tree's colours are used as given, without the blending of main colours that a state's
    // colours get.
    TreeLineColor = ReadColor(tree, "linecolor"_s, RColor::FromHexText("000000A0"_s));
    TreeFillColor = ReadColor(tree, "fillcolor"_s, RColor::FromHexText("C0C0C0C0"_s));
    TreeParentCrossOffset = ReadDefinitionInteger(tree, "parentcrossoffset"_s, 3);
}

void RTexturedStyle::FillKindInsets() {
    const auto inset = [](const Element& element) {
        return KindInset{element.BorderX, element.BorderY, element.ContentOffsetX, element.ContentOffsetY};
    };
    // Kinds that are not set below keep a zero inset and so have no frame.
    KindInsets.fill({});
    const auto set = [this](RControlType type, KindInset value) { KindInsets[static_cast<size_t>(type)] = value; };
    set(RControlType::Window, inset(Window.Image));
    set(RControlType::Panel, inset(Panel.Image));
    // Lists and trees have no frame element of their own and share that of the plain control, so a
    // change to `control` moves the content of all three.
    for (RControlType type : {RControlType::Control, RControlType::ListBox, RControlType::TreeControl})
        set(type, inset(Control.Image));
    set(RControlType::Button, inset(Button.Image));
    set(RControlType::CaptionButton, inset(CaptionButton.Image));
    set(RControlType::CheckBox, inset(RadioButton.Image));
    set(RControlType::Tracker, inset(Tracker.Image));
    set(RControlType::Rotator, inset(Rotator.Image));
    // The knob's frame and offset keep the room of its dial, which grows with the height factor.
    const KindInset knob = inset(Knob.Image);
    set(RControlType::Knob,
        {ScaleY(knob.BorderX), ScaleY(knob.BorderY), ScaleY(knob.ContentOffsetX), ScaleY(knob.ContentOffsetY)});
    set(RControlType::HScrollBar, inset(HScrollBar.Image));
    set(RControlType::VScrollBar, inset(VScrollBar.Image));
    set(RControlType::Edit, inset(Edit.Image));
    set(RControlType::Switcher, inset(Edit.Image));
    set(RControlType::ProgressBar, inset(ProgressBar.Image));
    set(RControlType::TabSet, inset(TabSet.Image));
    set(RControlType::Menu, inset(Menu.Image));
    set(RControlType::MenuBar, inset(MenuBar.Image));
}

// The part makes no difference, as an element has one border per axis. A kind beyond the table
// gets an empty frame, and the answers are those of the last `FillKindInsets`.
RSize RTexturedStyle::GetFrameSize(RControlType type, RFramePart) const {
    const size_t index = static_cast<size_t>(type);
    if (index >= KindInsets.size()) return {};
    return {KindInsets[index].BorderX, KindInsets[index].BorderY};
}
