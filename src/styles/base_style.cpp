/*
 * Supplies controls with the colours, fonts, pictures, cursors, metrics and sizes of a style. All
 * of it comes from a resource package, whose root item is the style's XML definition. A package is
 * loaded first, `SetOwner` then fills the tables from it, and the getters and the measuring
 * methods answer from these tables. `Load` changes the definition and not the tables, so its
 * settings show after the next `SetOwner`.
 */
#include "styles/base_style.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/thread_checks.h"
#include "gui_core/control.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/file_stream.h"
#include "io/module.h"
#include "styles/definition_values.h"
#include "styles/style_configuration_service.h"
#include "values/enum_names.h"

namespace {

// `ReadSizes` starts at this kind and leaves the ones before it with empty sizes.
constexpr RControlType kFirstSizedKind = RControlType::Panel;

size_t Index(auto member) {
    return static_cast<size_t>(member);
}

bool ReadFlag(const RXmlItem& item, const RString& name) {
    return ReadDefinitionInteger(item, name, 0) != 0;
}

/// Scaled by the factor and truncated toward zero.
int32_t Scaled(int32_t value, double factor) {
    // A length of 5 at a factor of 1.5 gives 7, and one of 1 at 0.5 gives 0. The product has to
    // fit into 32 bits.
    return static_cast<int32_t>(value * factor);
}

void InvertColors(RBitmap& bitmap) {
    for (RColor& pixel : bitmap.GetColors()) pixel = pixel.Inverted();
}

// A metric that is in neither of these two lists keeps the pixels of its definition, whatever the
// resize factors are.
constexpr RStyleMetric kScaledX[] = {RStyleMetric::VSplitterSize,     RStyleMetric::XSpaceInRContent,
                                     RStyleMetric::XBorderInRContent, RStyleMetric::WindowBorderSizeX,
                                     RStyleMetric::MaxStdIconSizeX,   RStyleMetric::MaxStdBitmapSizeX};
constexpr RStyleMetric kScaledY[] = {RStyleMetric::DefaultListBoxItemHeight, RStyleMetric::DefaultTreeItemHeight,
                                     RStyleMetric::HSplitterSize, RStyleMetric::MaxStdIconSizeY,
                                     RStyleMetric::MaxStdBitmapSizeY};

RString Borrowed(const char16_t* text) {
    return RString::Borrow(text);
}

template <typename E>
RString NameOf(E member) {
    return REnum<E>::GetName(member);
}

/// Whether the installed fonts have been listed in this process.
bool SystemFontsScanned = false;

}  // namespace

RBaseStyle::RBaseStyle() = default;
RBaseStyle::~RBaseStyle() = default;

RResourcePack& RBaseStyle::GetResources() const {
    if (!Package) RThrow("Style resources have not been loaded."_s);
    return *Package;
}

void RBaseStyle::LoadResources(RStream& stream) {
    R_ASSERT_GUI_THREAD();
    // Filled before it replaces the current package, so a stream that cannot be read leaves the
    // style with what it had. The tables change only when `SetOwner` reads the new package.
    auto package = std::make_shared<RResourcePack>();
    package->LoadFromStream(stream);
    // The fonts may still read the old package's bytes: each holds a share of it until it is opened again.
    Package = std::move(package);
}

void RBaseStyle::SaveResources(RStream& stream) {
    const RResourcePack& package = GetResources();
    package.SaveCompressedWithData(stream, package.GetData());
}

// Tries the resource built into the module, then the file beside the module, then the file in the
// current directory, and takes the first that is there and loads. Without a module only the
// current directory is left.
void RBaseStyle::LoadDefaultResources() {
    const RModule* module = RModule::Get();
    if (module) {
        // A damaged built-in definition leaves the files below to stand in for it.
        try {
            const std::unique_ptr<RStream> stream = module->GetResources().GetResource("rstyle"_s).Open();
            LoadResources(*stream);
            return;
        } catch (const RException&) {
        }
    }
    // A file that exists but does not read is an error of its own, not a reason to look further.
    const auto loadIfThere = [this](const RString& path) {
        if (!RFile::Exists(path)) return false;
        RStdFileStream file(path);
        LoadResources(file);
        return true;
    };
    if (module && loadIfThere(RFileName::Combine(RFileName::GetDirectory(module->GetPath()), "rstyle.rrf"_s))) return;
    if (loadIfThere(RFileName::Combine(RFile::GetCurrentDirectory(), "rstyle.rrf"_s))) return;
    RThrow("No style definition has been found."_s);
}

// Puts saved settings into the definition, where `SetOwner` finds them. A main colour that the
// settings lack keeps its value in the definition, whereas a missing resize factor goes back to 1.
void RBaseStyle::Load(const RXmlItem& settings) {
    R_ASSERT_GUI_THREAD();
    RXmlItem& root = GetResources();
    for (int32_t i = 0; i < 4; ++i) {
        const RString name = "maincolor"_s + RString::Number(i);
        if (const RString* text = settings.FindAttribute(name)) root.SetAttribute(name, *text);
    }
    root.SetAttribute("ResizeX"_s, RString::Number(settings.GetAttribute("ResizeX"_s, "1.000000"_s).ToDouble(), 12));
    root.SetAttribute("ResizeY"_s, RString::Number(settings.GetAttribute("ResizeY"_s, "1.000000"_s).ToDouble(), 12));
}

void RBaseStyle::Save(RXmlItem& settings) {
    const RXmlItem& root = GetResources();
    for (int32_t i = 0; i < 4; ++i) {
        const RString name = "maincolor"_s + RString::Number(i);
        settings.SetAttribute(name, root.GetRequiredAttribute(name));
    }
    // The factors come from the fields, not from the definition, so one that `SetResize` refused
    // is saved as 1.
    settings.SetAttribute("ResizeX"_s, RString::Number(ResizeX, 12));
    settings.SetAttribute("ResizeY"_s, RString::Number(ResizeY, 12));
}

void RBaseStyle::SetResize(double x, double y) {
    // A factor outside the range is replaced by 1 and not by the nearest bound: 16 stays, 20
    // becomes 1, and so do 0, negative numbers and NaN.
    const auto sane = [](double factor) { return std::isfinite(factor) && factor > 0 && factor <= 16 ? factor : 1.0; };
    ResizeX = sane(x);
    ResizeY = sane(y);
}

// False also when no configuration service is found, in which case nothing is shown.
bool RBaseStyle::ShowConfiguration(RControl* parent) {
    R_ASSERT_GUI_THREAD();
    RStyleConfigurationService* windows = RStyleConfigurationService::Find();
    return windows && windows->ShowBaseConfiguration(*this, parent);
}

void RBaseStyle::SetOwner(RWindows* owner) {
    RStyle::SetOwner(owner);
    // A package that was loaded beforehand is kept; the default one is only for a style that has
    // none.
    if (!Package) LoadDefaultResources();
    RXmlItem& root = GetResources();
    for (int32_t i = 0; i < 4; ++i)
        MainColors[i] = RColor::FromHexText(root.GetAttribute("maincolor"_s + RString::Number(i), "FFFFFFFF"_s));
    IconColor = RColor::FromHexText(root.GetRequiredAttribute("iconcolor"_s));
    // Must precede the reading of sizes, pictures and fonts, which multiply by these factors as
    // they read. Later changes of the factors do not reach the tables.
    SetResize(ReadDefinitionReal(root, "ResizeX"_s, 1.0), ReadDefinitionReal(root, "ResizeY"_s, 1.0));
    ReadSizes(root);
    ReadPictures(root);
    ReadFonts(root);
    ReadCursors();
    ReadColors(root);
}

void RBaseStyle::ReadSizes(const RXmlItem& root) {
    const RXmlItem& defaults = root.GetRequiredSubItem("defaultcontrolsizes"_s);
    const RXmlItem& minimals = root.GetRequiredSubItem("minimalcontrolsizes"_s);
    const int32_t defX = ReadDefinitionInteger(defaults, "x"_s, 12), defY = ReadDefinitionInteger(defaults, "y"_s, 12);
    const int32_t minX = ReadDefinitionInteger(minimals, "x"_s, 12), minY = ReadDefinitionInteger(minimals, "y"_s, 12);
    DefaultSizes.fill({});
    MinimalSizes.fill({});
    for (size_t kind = Index(kFirstSizedKind); kind < kKindCount; ++kind) {
        const RString name = NameOf(static_cast<RControlType>(kind));
        // The fallbacks cross over: a minimal size falls back to the general default, and a default to the general
        // minimal size. Stored definitions rely on it.
        const RSize minimal{ReadDefinitionInteger(minimals, name + "x"_s, defX),
                            ReadDefinitionInteger(minimals, name + "y"_s, defY)};
        MinimalSizes[kind] = minimal;
        // Only the default size is scaled. With a general default of 20, a general minimum of 10
        // and no entries for the kind, the minimal width is 20 and the default width, at a factor
        // of 1.5, is 30.
        DefaultSizes[kind] = {
            Scaled(ReadDefinitionInteger(defaults, name + "x"_s, std::max(minimal.Width, minX)), ResizeX),
            Scaled(ReadDefinitionInteger(defaults, name + "y"_s, std::max(minimal.Height, minY)), ResizeY)};
    }
    for (size_t i = 0; i < Metrics.size(); ++i)
        Metrics[i] = ReadDefinitionInteger(root, NameOf(static_cast<RStyleMetric>(i)), 0);
    // Both widths of a check box are raised to its icon. The icon metric is not scaled, so this
    // compares it in the definition's pixels with a default width that is scaled already.
    const int32_t iconSize = Metrics[Index(RStyleMetric::CheckBoxIconSize)];
    RSize& checkDefault = DefaultSizes[Index(RControlType::CheckBox)];
    RSize& checkMinimal = MinimalSizes[Index(RControlType::CheckBox)];
    checkDefault.Width = std::max(checkDefault.Width, iconSize);
    checkMinimal.Width = std::max(checkMinimal.Width, iconSize);
    // Scales in place, so a metric listed twice would be scaled twice.
    for (RStyleMetric metric : kScaledX) Metrics[Index(metric)] = Scaled(Metrics[Index(metric)], ResizeX);
    for (RStyleMetric metric : kScaledY) Metrics[Index(metric)] = Scaled(Metrics[Index(metric)], ResizeY);
}

void RBaseStyle::ReadPictures(const RXmlItem& root) {
    const bool invertIcons = ReadFlag(root, "inverticons"_s);
    for (size_t i = 0; i < Icons.size(); ++i) {
        LoadImage(Icons[i], "icon"_s + NameOf(static_cast<RStdIcon>(i)), true);
        // Inverts in place. This relies on the load just before it: inverting the pixels of an
        // earlier `SetOwner` again would bring back the original colours.
        if (invertIcons) InvertColors(Icons[i]);
    }
    const bool invertBitmaps = ReadFlag(root, "invertbitmaps"_s);
    for (size_t i = 0; i < Bitmaps.size(); ++i) {
        LoadImage(Bitmaps[i], "bitmap"_s + NameOf(static_cast<RStdBitmap>(i)), true);
        if (invertBitmaps) InvertColors(Bitmaps[i]);
    }
}

void RBaseStyle::LoadImage(RBitmap& bitmap, const RString& name, bool scale) const {
    const RResource* resource = GetResources().FindResource(name);
    // A missing picture is no error. A single pixel of the default colour stands in for it, so
    // that the table entry is still a bitmap that can be handed out.
    if (resource) {
        const std::unique_ptr<RStream> stream = resource->Open();
        bitmap.LoadTGA(*stream);
    } else {
        bitmap.Create({1, 1});
        bitmap.Fill(RColor{});
    }
    if (!scale) return;
    // Factors from 1 to just below 1.5 leave a picture at its own size, which spares it a slight
    // blur. One factor outside that range is enough to apply both: at 1 and 2, a picture of 16 by
    // 16 becomes 16 by 32.
    if (std::min(ResizeX, ResizeY) < 1.0 || std::max(ResizeX, ResizeY) + 1e-50 >= 1.5)
        bitmap.Resize({Scaled(bitmap.GetWidth(), ResizeX), Scaled(bitmap.GetHeight(), ResizeY)});
}

void RBaseStyle::ReadFonts(const RXmlItem& root) {
    const RXmlItem& fonts = root.GetRequiredSubItem("fonts"_s);
    for (size_t i = 0; i < Fonts.size(); ++i) {
        const auto font = static_cast<RStdFont>(i);
        if (font != RStdFont::Large4) {
            ReadFont(Fonts[i], fonts.GetRequiredSubItem(NameOf(font)), 1.0);
        } else if (const RXmlItem* large4 = fonts.FindSubItem(NameOf(font))) {
            ReadFont(Fonts[i], *large4, 1.0);
        } else {
            // `Large4` is the one font that a definition may leave out. It is then `Large3` at
            // three times the size, so a height of 24 gives 72 before the resize factor.
            ReadFont(Fonts[i], fonts.GetRequiredSubItem(NameOf(RStdFont::Large3)), 3.0);
        }
    }
}

// Tries the `face` entries in their order as system fonts and keeps the first that loads. If none
// does, the font comes from the package by its `id`. The size is set last, because a face may
// bring its own.
void RBaseStyle::ReadFont(FontSlot& slot, const RXmlItem& item, double multiplier) {
    auto height = static_cast<float>(ReadDefinitionReal(item, "height"_s, 12) * multiplier * ResizeY);
    auto width = static_cast<float>(ReadDefinitionReal(item, "width"_s, 0) * multiplier * ResizeX);
    bool loaded = false;
    for (const RXmlItem& face : item.SubItems()) {
        if (RString::CompareNoCase(face.GetName(), "face"_s) != 0) continue;
        const RString name = face.GetAttribute("name"_s);
        if (name.IsEmpty()) continue;
        try {
            // The scan waits until a definition names a face. The flag is set first, so a scan
            // that throws costs only this face and is not repeated for the next.
            if (!SystemFontsScanned) {
                SystemFontsScanned = true;
                RFont::ReScanSystemFonts();
            }
            slot.Font.LoadSystemFont(name, {.Bold = ReadFlag(face, "bold"_s), .Italic = ReadFlag(face, "italic"_s)});
            // The share of the package is given up only after the system font is loaded; until
            // then the slot's previous font may still need those bytes.
            slot.Source.reset();
            // A face's size replaces the font's, unless it is beyond what a size may be.
            double size = 0;
            // A face that gives only one of the two sizes keeps the item's value for the other.
            if (const RString* text = face.FindAttribute("height"_s); text && ParseDefinitionReal(*text, size))
                height = static_cast<float>(size * multiplier * ResizeY);
            if (const RString* text = face.FindAttribute("width"_s); text && ParseDefinitionReal(*text, size))
                width = static_cast<float>(size * multiplier * ResizeX);
            loaded = true;
            break;
        } catch (const RException&) {
        }
    }
    if (!loaded) {
        const RResource& resource = GetResources().GetResource(item.GetRequiredAttribute("id"_s));
        const RMemoryStream bytes = resource.GetMemoryStream();
        slot.Font.LoadFromMemory(bytes.GetBytes().data(), bytes.GetBytes().size());
        // Replaces the old share after the load, so the bytes of the previous font outlive that
        // font. The new share keeps the bytes just passed in alive for as long as the slot uses
        // them.
        slot.Source = Package;
        // For a font from the package the flags of the item itself count, not those of the faces
        // that failed.
        slot.Font.SetSyntheticStyle({.Bold = ReadFlag(item, "bold"_s), .Italic = ReadFlag(item, "italic"_s)});
    }
    // A refused size is retried smaller, but not below a pixel: past that the font's own error stands. The sizes are
    // finite, so the retries end.
    while (height >= 1.0f || width >= 1.0f) {
        try {
            slot.Font.SetSize(height, width);
            break;
        } catch (const RException&) {
            // Only the height shrinks, from 12 to 10.8 to 9.72 and so on, while the same width is
            // asked for each time. A font with a height of 0 and a width therefore gets a single
            // attempt.
            height *= 0.9f;
            if (height < 1.0f) throw;
        }
    }
    slot.Font.ExtraSpacing = ReadDefinitionInteger(item, "spacebetweenchars"_s, 0);
}

void RBaseStyle::ReadCursors() {
    for (size_t i = 0; i < Cursors.size(); ++i) {
        const RResource& resource = GetResources().GetResource("cursor"_s + NameOf(static_cast<RStdCursor>(i)));
        const RXmlItem& entry = resource.GetDefinition();
        auto image = std::make_unique<RBitmap>();
        const std::unique_ptr<RStream> stream = resource.Open();
        image->LoadTGA(*stream, RBitmapAccess::Direct);
        RCursor& cursor = Cursors[i];
        cursor.SystemCursor.reset();
        cursor.Image = std::move(image);
        cursor.HotSpot = {static_cast<int16_t>(ReadDefinitionInteger(entry, "hotx"_s, 0)),
                          static_cast<int16_t>(ReadDefinitionInteger(entry, "hoty"_s, 0))};
        cursor.MinimalAlpha = static_cast<uint8_t>(ReadDefinitionInteger(entry, "minalpha"_s, 50));
    }
}

// Sections that the definition lacks are added to it while reading, which is why `root` is not
// const here.
void RBaseStyle::ReadColors(RXmlItem& root) {
    RXmlItem& colors = root.GetOrCreateSubItem("colors"_s);
    for (size_t i = 0; i < Colors.size(); ++i)
        Colors[i] = RColor::FromHexText(colors.GetRequiredAttribute(NameOf(static_cast<RStdColor>(i))));
    // The order is fixed by `GetStateFactor`, which picks the factors by their index.
    constexpr const char16_t* kAlphas[] = {u"disabledalpha", u"focusedalpha", u"highlightedalpha", u"clickedalpha"};
    for (size_t i = 0; i < StateAlphas.size(); ++i)
        StateAlphas[i] = static_cast<float>(ReadDefinitionReal(colors, Borrowed(kAlphas[i]), 1.0));
    RXmlItem& rendering = root.GetOrCreateSubItem("contentrendering"_s);
    for (size_t kind = 0; kind < kKindCount; ++kind)
        Rendering[kind] = ReadContentRendering(rendering.GetOrCreateSubItem(NameOf(static_cast<RControlType>(kind))));
}

RBaseStyle::ContentRendering RBaseStyle::ReadContentRendering(const RXmlItem& kind) {
    // The fallback of -1 means that the kind does not decide about inversion; `UpdateTransparency`
    // then asks the parent.
    return {.Invert = static_cast<int8_t>(ReadDefinitionInteger(kind, "invert"_s, -1)),
            .TextShadowAlpha = static_cast<uint8_t>(ReadDefinitionInteger(kind, "textshadowalpha"_s, 100))};
}

// Resources

RBitmap* RBaseStyle::GetIcon(RStdIcon icon, const RControl*, RDrawState) {
    // Control and state play no part in this lookup. The pointer leads into the style's own table,
    // so the next `SetOwner` changes the bitmap behind it.
    return &Icons[Index(icon)];
}

RBitmap* RBaseStyle::GetStdBitmap(RStdBitmap bitmap, const RControl*, RDrawState) {
    return &Bitmaps[Index(bitmap)];
}

RFont* RBaseStyle::GetFont(RStdFont font, const RControl*, RDrawState) {
    return &Fonts[Index(font)].Font;
}

const RFont& RBaseStyle::GetStyleFont(RStdFont font) const {
    return Fonts[Index(font)].Font;
}

RCursor* RBaseStyle::GetCursor(RStdCursor cursor, const RControl*, RDrawState) {
    return &Cursors[Index(cursor)];
}

float RBaseStyle::GetStateFactor(RDrawState state) const {
    // The factors multiply: a control that is disabled at 0.5 and focused at 0.8 ends up with 0.4.
    // The first one applies when the `Enabled` flag is absent, the others when their flag is set.
    float factor = state.Has(RDrawStateFlag::Enabled) ? 1.0f : StateAlphas[0];
    if (state.Has(RDrawStateFlag::Focused)) factor *= StateAlphas[1];
    if (state.Has(RDrawStateFlag::Highlighted)) factor *= StateAlphas[2];
    if (state.Has(RDrawStateFlag::Clicked)) factor *= StateAlphas[3];
    return factor;
}

RColor RBaseStyle::GetColor(RStdColor color, const RControl* control, RDrawState state) const {
    RColor out = Colors[Index(color)];
    // Without a control there is nothing to adapt to, so the colour is returned as defined and
    // `state` is ignored.
    if (!control) return out;
    // The definition may hold factors above 1. An alpha of 200 at 1.5 would be 300, which does not
    // fit into a byte, so it is held at 255.
    out.Alpha = static_cast<uint8_t>(std::clamp(static_cast<float>(out.Alpha) * GetStateFactor(state), 0.0f, 255.0f));
    // Inverted content on an inverted background cancels out; only one flag without the other
    // turns the brightness round.
    const bool inverted =
        control->HasFlag(RControlFlag::InvertedContent) != control->HasFlag(RControlFlag::InvertedBackground);
    const RHsv hsv = out.ToHSV();
    // Depends on the order of the enumeration: the members up to `Dark` are mirrored in
    // brightness, so that 200 becomes 55, while hue and saturation stay.
    if (inverted && Index(color) <= Index(RStdColor::Dark))
        return RColor::FromHSV({hsv.Hue, hsv.Saturation, static_cast<uint8_t>(255 - hsv.Value)}, out.Alpha);
    if (Index(color) >= Index(RStdColor::Red)) {
        const RColor text = Colors[Index(RStdColor::Text)];
        // From `Red` on, a colour takes a third of its brightness from the text colour. A value of
        // 240 with a brightest text channel of 90 gives 160 + 30 = 190, or 160 + 55 = 215 when
        // inverted. The sum is at most 170 + 85, so it fits into a byte.
        int32_t brightest = std::max({text.Red, text.Green, text.Blue});
        if (inverted) brightest = 255 - brightest;
        return RColor::FromHSV({hsv.Hue, hsv.Saturation, static_cast<uint8_t>(2 * hsv.Value / 3 + brightest / 3)},
                               out.Alpha);
    }
    // Reached by the members between `Dark` and `Red`, and by those up to `Dark` when nothing is
    // inverted; only their alpha has changed.
    return out;
}

int32_t RBaseStyle::GetMetric(RStyleMetric metric) const {
    return Metrics[Index(metric)];
}

uint8_t RBaseStyle::GetKindFlag(const RControl& control) const {
    // The flag of a kind is the alpha of its text shadow, 100 where the definition gives none.
    return Rendering[Index(control.GetControlType())].TextShadowAlpha;
}

int32_t RBaseStyle::ScaleX(int32_t length) const {
    return Scaled(length, ResizeX);
}

int32_t RBaseStyle::ScaleY(int32_t length) const {
    return Scaled(length, ResizeY);
}

RSize RBaseStyle::GetDefaultSize(RControlType type) const {
    return Index(type) < kKindCount ? DefaultSizes[Index(type)] : RSize{};
}

RSize RBaseStyle::GetMinimalKindSize(RControlType type) const {
    return Index(type) < kKindCount ? MinimalSizes[Index(type)] : RSize{};
}

// Stores both sizes as they are, without scaling. `ReadSizes` overwrites them, so a call has to
// follow `SetOwner` to last. The kind must be below `kKindCount`.
void RBaseStyle::SetKindSizes(RControlType type, RSize defaultSize, RSize minimalSize) {
    DefaultSizes[Index(type)] = defaultSize;
    MinimalSizes[Index(type)] = minimalSize;
}

// Width and height are raised separately: 40 by 20 raised to 30 by 25 becomes 40 by 25.
void RBaseStyle::RaiseKindSizes(RControlType type, RSize size) {
    for (RSize* table : {&DefaultSizes[Index(type)], &MinimalSizes[Index(type)]}) {
        table->Width = std::max(table->Width, size.Width);
        table->Height = std::max(table->Height, size.Height);
    }
}

// Measuring

RSize RBaseStyle::GetControlFrame(const RControl& control, RFramePart part) const {
    // A window border takes precedence over the frame of the kind and is the same for every
    // `part`.
    if (control.HasFlag(RControlFlag::WindowBorder))
        return {GetMetric(RStyleMetric::WindowBorderSizeX), GetMetric(RStyleMetric::WindowBorderSizeY)};
    return GetFrameSize(control.GetControlType(), part);
}

void RBaseStyle::AdjustForCaption(const RControl& control, RRect& rect) const {
    if (control.GetCaptionType() == RCaptionType::None) return;
    // Replaces the top edge and does not add to it: the caption height already stands for
    // everything above the content.
    rect.Top = GetCaptionHeight(control.GetControlType(), control.GetCaptionType(),
                                control.HasFlag(RControlFlag::WindowBorder));
}

// Counts the outer frame on both sides, so 100 with a frame of 3 becomes 106. `SubtractFrameSize`
// is the reverse. Neither takes a caption into account.
int32_t RBaseStyle::AddFrameSize(const RControl& control, RDirection direction, int32_t size) const {
    const RSize frame = GetControlFrame(control, RFramePart::Outer);
    return size + 2 * (direction == RDirection::Vertical ? frame.Height : frame.Width);
}

int32_t RBaseStyle::SubtractFrameSize(const RControl& control, RDirection direction, int32_t size) const {
    const RSize frame = GetControlFrame(control, RFramePart::Outer);
    return size - 2 * (direction == RDirection::Vertical ? frame.Height : frame.Width);
}

RSize RBaseStyle::ComputeSizeWithFrame(const RControl& control, RSize client, RFramePart part) const {
    const RSize frame = GetControlFrame(control, part);
    if (control.GetCaptionType() == RCaptionType::None)
        return {client.Width + 2 * frame.Width, client.Height + 2 * frame.Height};
    const int32_t caption = GetCaptionHeight(control.GetControlType(), control.GetCaptionType(),
                                             control.HasFlag(RControlFlag::WindowBorder));
    // The caption takes the place of the upper frame, so the frame's height counts once. A client
    // area of 200 by 100 with a frame of 4 and a caption of 20 gives 208 by 124.
    return {client.Width + 2 * frame.Width, caption + frame.Height + client.Height};
}

RClientRects RBaseStyle::GetClientRect(const RControl& control) const {
    const RSize size = control.GetSize();
    const auto inset = [&](RSize frame) {
        // Right and bottom are inclusive. A control of 208 by 124 with a frame of 4 and a caption
        // of 20 gets columns 4 to 203 and rows 20 to 119, which is 200 by 100 again.
        RRect rect{frame.Width, frame.Height, size.Width - 1 - frame.Width, size.Height - 1 - frame.Height};
        AdjustForCaption(control, rect);
        return rect;
    };
    return {.FrameInner = inset(GetControlFrame(control, RFramePart::Outer)),
            .Content = inset(GetControlFrame(control, RFramePart::Content))};
}

bool RBaseStyle::IsPointInControl(const RControl& control, RPoint point) const {
    return control.GetVisibleRect().Contains(point);
}

bool RBaseStyle::IsInCaption(const RControl& control, RPoint point) const {
    if (control.GetCaptionType() != RCaptionType::None)
        return point.Y < GetCaptionHeight(control.GetControlType(), control.GetCaptionType(), false);
    // Without a caption, the upper content frame serves as one. Only the vertical position is
    // tested in either case.
    return point.Y < GetFrameSize(control.GetControlType(), RFramePart::Content).Height;
}

RSize RBaseStyle::GetClientSizeOffsets(const RControl& control) const {
    // Kinds beyond the tables have to be turned away before the lookup below.
    if (Index(control.GetControlType()) >= kKindCount) return {};
    const RSize minimal = MinimalSizes[Index(control.GetControlType())];
    const RSize frame = GetControlFrame(control, RFramePart::Outer);
    // Negative where the two frames together are larger than the minimal size.
    return {minimal.Width - 2 * frame.Width, minimal.Height - 2 * frame.Height};
}

RSize RBaseStyle::GetMinimalSize(const RControl& control) const {
    const size_t type = Index(control.GetControlType());
    if (type >= kKindCount) return {};
    // The default size acts as a lower bound too, so this can exceed what `GetMinimalKindSize`
    // returns for the kind.
    return {std::max(DefaultSizes[type].Width, MinimalSizes[type].Width),
            std::max(DefaultSizes[type].Height, MinimalSizes[type].Height)};
}

RSize RBaseStyle::GetFrameOffsets(const RControl& control) const {
    if (control.GetCaptionType() != RCaptionType::None)
        return {0, GetCaptionHeight(control.GetControlType(), control.GetCaptionType(),
                                    control.HasFlag(RControlFlag::WindowBorder))};
    return {0, 2 * GetFrameSize(control.GetControlType(), RFramePart::Content).Height};
}

// Walks from the control towards the root, and the first kind with an opinion decides. A control
// at -1 in a parent at 1 is inverted even if the grandparent says 0; with no opinion anywhere it
// is not. The result is stored in the flag that `GetColor` reads, so it does not follow a later
// change of parent by itself.
void RBaseStyle::UpdateTransparency(RControl& control) {
    bool inverted = false;
    for (const RControl* c = &control; c; c = c->GetParent()) {
        const int8_t invert = Rendering[Index(c->GetControlType())].Invert;
        if (invert == 0 || invert == 1) {
            inverted = invert == 1;
            break;
        }
    }
    control.SetFlag(RControlFlag::InvertedContent, inverted);
}
