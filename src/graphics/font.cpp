/*
 * Finds font files, opens them through FreeType and turns characters into coverage masks with
 * their offsets and advances. Loading closes the old face, opens a new one and hands it to
 * `Adopt`; `SetSize` has to follow before line measures and glyphs are of use. Changing the size
 * or style empties the glyph cache. Measuring goes through `GetGlyph`, which renders a character
 * at its first use and keeps the result. The faces share one `FontSystem` with the library, the
 * sorted font list and the count of open faces, and the library is released only when that count
 * is 0.
 */
#include "graphics/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include "core/exception.h"
#include "core/sort.h"
#include "graphics/size_limits.h"
#include "io/module.h"
#include "platform/files.h"

// FreeType keeps one library for the process. Scanning the font folder, looking a font up, and opening and closing
// faces all take one lock, since styles may be made on several threads. Rendering uses only the font's own face.

namespace {

// Rendering is part of loading, so the slot holds a finished bitmap as soon as `FT_Load_Char`
// returns. The automatic hinter is used even for fonts with hinting of their own.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT;
// 1.0 in FreeType's 16.16 fixed-point format. The two values below are then 1.25 and 0.25.
constexpr FT_Fixed kUnit = 0x10000;
constexpr FT_Fixed kBoldStretch = 0x14000;
constexpr FT_Fixed kItalicShear = 0x4000;
// FreeType gives sizes and advances in 1/64 of a pixel.
constexpr int kSubPixels = 64;

struct FontSystem {
    std::recursive_mutex Mutex;  ///< Recursive: the scan opens and closes faces.
    FT_Library Library = nullptr;
    std::vector<RFontDescriptor> List;
    bool Scanned = false;
    int32_t OpenFaces = 0;
    /// The module has gone while fonts were open: the last one to close releases the library.
    bool ReleasePending = false;
    // Atomic because `RegisterCleanUp` tests and sets it without holding `Mutex`.
    std::atomic<bool> CleanUpRegistered = false;

    /// So that a plug-in removed and inserted again starts afresh. Never under `Mutex`: the module runs its clean-ups
    /// under its own lock, and the clean-up takes `Mutex`.
    void RegisterCleanUp() {
        // `exchange` lets only one of several threads register. `ReleaseFontSystem` resets the
        // flag, so the next use registers again.
        if (!CleanUpRegistered.exchange(true)) RModule::AddCleanUp(&RFont::ReleaseFontSystem);
    }
    FT_Library GetLibrary() {
        // A failed start leaves the pointer null, and the next call tries again.
        if (!Library && FT_Init_FreeType(&Library) != 0) Library = nullptr;
        return Library;
    }
    void ReleaseLibraryIfUnused() {
        // Must not run while a face is open, since FreeType destroys the remaining faces together
        // with the library and their owners would then close them a second time.
        if (OpenFaces > 0 || !Library) return;
        FT_Done_FreeType(Library);
        Library = nullptr;
        ReleasePending = false;
    }
};

FontSystem& GetFontSystem() {
    // Never destroyed: the module releases FreeType explicitly, and fonts may be closed after static destructors ran.
    static auto& system = *new FontSystem;
    return system;
}

// FreeType's read callback has two meanings: with a count of 0 it only seeks and a result other
// than 0 is an error, otherwise the result is the number of bytes read. Each call seeks first, so
// the position `OpenFile` leaves at the end of the file does not matter.
unsigned long ReadFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    auto* file = static_cast<std::FILE*>(stream->descriptor.pointer);
    if (!platform::SeekFile(file, static_cast<int64_t>(offset), SEEK_SET)) return count == 0 ? 1 : 0;
    return count == 0 ? 0 : static_cast<unsigned long>(std::fread(buffer, 1, count, file));
}

void CloseFile(FT_Stream stream) {
    if (auto* file = static_cast<std::FILE*>(stream->descriptor.pointer)) std::fclose(file);
    // A cleared pointer turns a second close into nothing.
    stream->descriptor.pointer = nullptr;
}

bool IsPlainStyle(const RString& style) {
    return style.EqualsNoCase("regular"_s) || style.EqualsNoCase("italic"_s) || style.EqualsNoCase("bold"_s);
}

[[noreturn]] void ThrowOpenError(FT_Error error) {
    RThrowInvalidFileContents(error == FT_Err_Unknown_File_Format ? "Unknown font file format."_s
                                                                  : "Invalid font file format."_s);
}

}  // namespace

/// An open FreeType face, with the file it reads from. Its creation and destruction take the font system's lock.
class RFontFace {
public:
    /// Opens a font file by its (wide) path. The error is FreeType's, or `FT_Err_Cannot_Open_Resource`.
    static std::unique_ptr<RFontFace> OpenFile(const RString& path, FT_Error& error) {
        auto face = std::unique_ptr<RFontFace>(new RFontFace);
        // Set before the face is opened, because `SetFromFace` may need the file's title as a
        // name.
        face->FileName = path;
        std::FILE* file = platform::OpenFile(path.View(), "rb");
        // Set in advance, so that the early returns below, and a missing library in `Open`, report
        // an error too.
        error = FT_Err_Cannot_Open_Resource;
        if (!file || !platform::SeekFile(file, 0, SEEK_END)) {
            if (file) std::fclose(file);
            return nullptr;
        }
        const int64_t size = platform::TellFile(file);
        // `unsigned long` has only 32 bits on some platforms, so larger files are refused before
        // the cast.
        if (size <= 0 || size > INT32_MAX) {
            std::fclose(file);
            return nullptr;
        }
        face->Stream.size = static_cast<unsigned long>(size);
        // From here on the stream owns the file, and it is closed through `CloseFile` instead of
        // by hand.
        face->Stream.descriptor.pointer = file;
        face->Stream.read = ReadFile;
        face->Stream.close = CloseFile;
        FT_Open_Args arguments{};
        arguments.flags = FT_OPEN_STREAM;
        // FreeType keeps this address for the life of the face, so the object must stay where it
        // is. It lives on the heap, and the deleted copy operations rule out moves as well.
        arguments.stream = &face->Stream;
        return face->Open(arguments, error) ? std::move(face) : nullptr;
    }

    // The bytes are not copied: FreeType reads them while glyphs are loaded, so the caller has to
    // keep the buffer until the face is closed.
    static std::unique_ptr<RFontFace> OpenMemory(const void* data, size_t size, FT_Error& error) {
        auto face = std::unique_ptr<RFontFace>(new RFontFace);
        error = FT_Err_Invalid_Argument;
        if (!data || size == 0 || size > INT32_MAX) return nullptr;
        FT_Open_Args arguments{};
        arguments.flags = FT_OPEN_MEMORY;
        arguments.memory_base = static_cast<const FT_Byte*>(data);
        arguments.memory_size = static_cast<FT_Long>(size);
        return face->Open(arguments, error) ? std::move(face) : nullptr;
    }

    RFontFace(const RFontFace&) = delete;
    RFontFace& operator=(const RFontFace&) = delete;

    ~RFontFace() {
        FontSystem& system = GetFontSystem();
        const std::lock_guard lock(system.Mutex);
        if (Face) {
            // Also closes the stream. The body of a destructor runs before the members go, so
            // `Stream` still exists at this point.
            FT_Done_Face(Face);
            --system.OpenFaces;
        } else if (Stream.close) {
            CloseFile(&Stream);
        }
        // Comes last, when this face no longer counts, so that the last font to close after the
        // module's clean-up takes the library with it.
        if (system.ReleasePending) system.ReleaseLibraryIfUnused();
    }

    FT_Face Get() const { return Face; }
    /// Empty for a face in memory.
    const RString& GetFileName() const { return FileName; }

private:
    RFontFace() = default;

    bool Open(const FT_Open_Args& arguments, FT_Error& error) {
        FontSystem& system = GetFontSystem();
        system.RegisterCleanUp();
        const std::lock_guard lock(system.Mutex);
        FT_Library library = system.GetLibrary();
        if (!library) return false;
        // Index 0 takes the first face, so of a font collection only the first font is used.
        error = FT_Open_Face(library, &arguments, 0, &Face);
        // FreeType closes the stream itself when it refuses the face.
        if (error != 0) {
            Face = nullptr;
            Stream.close = nullptr;
            return false;
        }
        ++system.OpenFaces;
        return true;
    }

    FT_Face Face = nullptr;
    FT_StreamRec Stream{};
    RString FileName;
};

// Descriptors

void RFontDescriptor::SetFromFace(const RFontFace& face) {
    const FT_Face ft = face.Get();
    Name = ft->family_name && *ft->family_name ? RString(std::string_view(ft->family_name)) : RString();
    // A face without a family takes the title of its file.
    if (Name.IsEmpty()) {
        const std::u16string_view path = face.GetFileName().View();
        const size_t slash = path.find_last_of(u"/\\");
        std::u16string_view title = slash == path.npos ? path : path.substr(slash + 1);
        // "Fonts/Foo.ttf" gives "Foo". Without a dot the search yields `npos` and the whole name
        // stays; a file called ".ttf" leaves nothing and becomes "Unnamed".
        title = title.substr(0, title.find_last_of(u'.'));
        Name = title.empty() ? "Unnamed"_s : RString(title);
    }
    const RString style = ft->style_name ? RString(std::string_view(ft->style_name)) : RString();
    // The plain styles are expressed by the flags below, while others become part of the name:
    // family "Foo" with style "Light" is listed as "Foo Light", but with style "Bold" as "Foo".
    if (!style.IsEmpty() && !IsPlainStyle(style)) Name = Name + " "_s + style;
    Style = {.Bold = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0,
             .Italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0};
}

// Orders by name without regard to case, then by the number of style flags: regular 0, bold or
// italic 1, both 2. Bold alone and italic alone compare as equal, so their order is not fixed.
int RFontDescriptor::Compare(const RFontDescriptor& a, const RFontDescriptor& b) {
    if (const int32_t byName = RString::CompareNoCase(a.Name, b.Name)) return byName;
    return (int(a.Style.Italic) - int(b.Style.Italic)) + (int(a.Style.Bold) - int(b.Style.Bold));
}

// The system's fonts

namespace {

void CollectFontFiles(const std::u16string& folder, std::vector<std::u16string>& files, int32_t depth) {
    constexpr int32_t kDeepestFolder = 16;
    auto reader = platform::FolderReader::Open(folder);
    // The folder passed in first has depth 0, so one at depth 16 is still read and one at 17 is
    // not.
    if (!reader || depth > kDeepestFolder) return;
    while (auto entry = reader->Next()) {
        std::u16string path = folder + u"/" + entry->Name;
        if (!entry->IsFolder) {
            files.push_back(std::move(path));
        } else if (!entry->IsLink) {
            CollectFontFiles(path, files, depth + 1);
        }
    }
}

/// Under the font system's lock.
void ScanSystemFonts(FontSystem& system) {
    system.List.clear();
    // Set even if no folder or font is found, so that a lookup does not repeat a fruitless scan.
    // `ReScanSystemFonts` forces a new one.
    system.Scanned = true;
    const std::optional<std::u16string> folder = platform::FindSpecialFolder(platform::SpecialFolder::Fonts);
    std::vector<std::u16string> files;
    if (folder) CollectFontFiles(*folder, files, 0);
    for (const std::u16string& file : files) {
        FT_Error error = 0;
        const RString path(file);
        // Every file is tried whatever its extension, and those FreeType refuses are left out.
        // Each face is closed again at the end of its turn.
        if (auto face = RFontFace::OpenFile(path, error)) {
            RFontDescriptor descriptor(path);
            descriptor.SetFromFace(*face);
            system.List.push_back(std::move(descriptor));
        }
    }
    // `FindSystemFont` searches by halving, which works only on a list sorted by the same
    // comparison of names.
    RQuickSort(system.List.data(), static_cast<int32_t>(system.List.size()), RFontDescriptor::Compare);
}

}  // namespace

// Returns a copy, since the list may be emptied or rebuilt as soon as the lock is released.
RFontDescriptor RFont::FindSystemFont(const RString& name, RFontStyle style, OtherStyle otherStyle) {
    FontSystem& system = GetFontSystem();
    system.RegisterCleanUp();
    const std::lock_guard lock(system.Mutex);
    if (!system.Scanned) ScanSystemFonts(system);
    const auto byName = [](const RFontDescriptor& entry, const RString& key) {
        return RString::CompareNoCase(entry.GetName(), key) < 0;
    };
    auto entry = std::lower_bound(system.List.begin(), system.List.end(), name, byName);
    const auto isNamed = [&](const RFontDescriptor& candidate) {
        return RString::CompareNoCase(candidate.GetName(), name) == 0;
    };
    if (entry == system.List.end() || !isNamed(*entry)) RThrow("Font {0} was not found in the system.", name);
    // Fonts of one name are neighbours in the list, so the search for the exact style can stop at
    // the first other name.
    for (auto candidate = entry; candidate != system.List.end() && isNamed(*candidate); ++candidate) {
        if (candidate->GetStyle() == style) return *candidate;
    }
    if (otherStyle == OtherStyle::Refuse) RThrow("Font {0} was not found in the system with correct styles.", name);
    // The first entry of a name has the fewest style flags, so this is the regular font where
    // there is one.
    return *entry;
}

void RFont::ReScanSystemFonts() {
    FontSystem& system = GetFontSystem();
    system.RegisterCleanUp();
    const std::lock_guard lock(system.Mutex);
    ScanSystemFonts(system);
}

void RFont::ReleaseFontSystem() {
    FontSystem& system = GetFontSystem();
    const std::lock_guard lock(system.Mutex);
    system.List.clear();
    system.List.shrink_to_fit();
    system.Scanned = false;
    system.CleanUpRegistered = false;
    system.ReleasePending = true;
    system.ReleaseLibraryIfUnused();
}

// Opening

RFont::RFont() = default;

RFont::~RFont() {
    Close();
}

void RFont::LoadSystemFont(const RString& name, RFontStyle style, OtherStyle otherStyle) {
    // The search runs before `LoadFromFile` closes anything, so a name that is not found throws
    // and leaves the current font in use.
    LoadFromFile(FindSystemFont(name, style, otherStyle));
    // Has to come after loading, which sets `Style` from the file; only what the file lacks is
    // then imitated.
    SetSyntheticStyle(style);
}

void RFont::LoadFromFile(const RFontDescriptor& descriptor) {
    // The old face goes first, so the font is left without a face when the new file can't be
    // opened.
    Close();
    FT_Error error = 0;
    auto face = RFontFace::OpenFile(descriptor.GetFileName(), error);
    if (!face) ThrowOpenError(error);
    Adopt(std::move(face));
    FileName = descriptor.GetFileName();
}

void RFont::LoadFromMemory(const void* data, size_t size) {
    Close();
    FT_Error error = 0;
    auto face = RFontFace::OpenMemory(data, size, error);
    if (!face) ThrowOpenError(error);
    Adopt(std::move(face));
}

void RFont::Adopt(std::unique_ptr<RFontFace> face) {
    // Must come before the move, which leaves `face` null.
    SetFromFace(*face);
    Face = std::move(face);
    Ascent = LineHeight = 0;
}

void RFont::Close() {
    // The glyphs were rendered from this face. References handed out by `GetGlyph` end here.
    ClearGlyphCache();
    Face.reset();
}

void RFont::ClearGlyphCache() {
    Glyphs.clear();
}

// Size and style

void RFont::SetSize(double height, double width) {
    ClearGlyphCache();
    // Checked before the casts below, because converting a NaN or an out-of-range number to an
    // integer is undefined.
    const auto isValid = [](double side) { return std::isfinite(side) && std::abs(side) <= kMaxFontSize; };
    const bool negative = height < 0 || width < 0;
    const bool mixed = (height < 0 && width > 0) || (height > 0 && width < 0);
    if (!Face || !isValid(height) || !isValid(width) || mixed) RThrow("Unable to accept required font size.");

    const FT_Face face = Face->Get();
    const FT_Error error = negative
                               ? FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(-width), static_cast<FT_UInt>(-height))
                               : FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(width * kSubPixels),
                                                  static_cast<FT_F26Dot6>(height * kSubPixels), 0, 0);
    if (error != 0 || !face->size || face->size->metrics.height <= 0) RThrow("Unable to accept required font size.");
    const FT_Size_Metrics& metrics = face->size->metrics;
    const auto ascent = static_cast<int32_t>(metrics.ascender / kSubPixels);
    const auto descent = static_cast<int32_t>(-(metrics.descender / kSubPixels));
    // The descender is negative below the baseline. With an ascender of 896, a descender of -192
    // and a height of 1152, the ascent is 14, the descent 3 and the line max(17, 18) = 18 pixels.
    const int32_t lineHeight = std::max(ascent + descent, static_cast<int32_t>(metrics.height / kSubPixels));
    if (lineHeight <= 0) RThrow("Unable to accept required font size.");
    Ascent = ascent;
    LineHeight = lineHeight;
    Height = height;
    Width = width;
}

// Adds a missing style but never removes one the font has. The shear moves a point 8 pixels above
// the baseline 2 to the right, and the stretch makes 10 pixels 12.5. FreeType applies the matrix
// to the advance too, so imitated bold text runs wider.
void RFont::SetSyntheticStyle(RFontStyle style) {
    ClearGlyphCache();
    if (!Face) return;
    FT_Matrix matrix{kUnit, 0, 0, kUnit};
    if (style.Italic && !Style.Italic) {
        Style.Italic = true;
        matrix.xy = kItalicShear;
        if (style.Bold && !Style.Bold) {
            Style.Bold = true;
            matrix.xx = kBoldStretch;
        }
    } else if (style.Bold && !Style.Bold) {
        Style.Bold = true;
        matrix.xx = kBoldStretch;
    } else {
        return;
    }
    FT_Set_Transform(Face->Get(), &matrix, nullptr);
}

// Glyphs

namespace {

/// The coverage of one row of a rendered bitmap, of either supported pixel mode.
void ReadBitmapRow(const FT_Bitmap& bitmap, int32_t y, std::vector<uint8_t>& row) {
    const int32_t pitch = std::abs(bitmap.pitch);
    // A negative pitch stores the rows from the bottom up.
    const int32_t stored = bitmap.pitch < 0 ? int32_t(bitmap.rows) - 1 - y : y;
    const uint8_t* bytes = bitmap.buffer + ptrdiff_t{stored} * pitch;
    for (int32_t x = 0; x < int32_t(bitmap.width); ++x) {
        // Grey pixels are one byte each. Otherwise eight share a byte, the leftmost in the highest
        // bit: x = 10 is bit 5 of byte 1, and becomes 0 or 255.
        row[x] = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? bytes[x] : ((bytes[x / 8] >> (7 - x % 8)) & 1) * 255;
    }
}

// Makes sure that a row holds as many bytes as `ReadBitmapRow` will read, such as 2 for 10 pixels
// of one bit. With 256 grey levels the bytes serve as coverage without scaling.
bool HasReadableRows(const FT_Bitmap& bitmap) {
    if (!bitmap.buffer) return false;
    const int64_t pitch = std::abs(int64_t{bitmap.pitch});
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) return bitmap.num_grays == 256 && pitch >= bitmap.width;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return pitch >= (int64_t{bitmap.width} + 7) / 8;
    return false;
}

}  // namespace

RFontGlyph RFont::RenderGlyph(char16_t character) const {
    RFontGlyph glyph;
    if (!Face || FT_Load_Char(Face->Get(), character, kLoadFlags) != 0) return glyph;
    // The slot belongs to the face and is overwritten by the next load, which is why the bitmap is
    // copied into a mask.
    const FT_GlyphSlot slot = Face->Get()->glyph;
    glyph.Advance = {static_cast<int32_t>(slot->advance.x / kSubPixels),
                     static_cast<int32_t>(slot->advance.y / kSubPixels)};
    // Measured from the top of the line downward: with an ascent of 14 and a bitmap that starts 10
    // above the baseline, the glyph begins at 4.
    glyph.Offset = {slot->bitmap_left, Ascent - slot->bitmap_top};
    const FT_Bitmap& bitmap = slot->bitmap;
    const RSize size{static_cast<int32_t>(bitmap.width), static_cast<int32_t>(bitmap.rows)};
    // Other pixel modes, and sizes that no mask can hold, give a blank character.
    if (size.IsEmpty() || !HasReadableRows(bitmap) || !RAlphaMask::FitsLimits(size)) return glyph;
    auto mask = std::make_unique<RAlphaMask>(size);
    std::vector<uint8_t> row(size.Width);
    for (int32_t y = 0; y < size.Height; ++y) {
        ReadBitmapRow(bitmap, y, row);
        for (int32_t x = 0; x < size.Width; ++x) {
            if (row[x] != 0) mask->SetValue(x, y, row[x]);
        }
    }
    mask->BuildRunList();
    glyph.Mask = std::move(mask);
    return glyph;
}

const RFontGlyph& RFont::GetGlyph(char16_t character) const {
    auto found = Glyphs.find(character);
    // Blank results are kept too, so a character that fails is not tried again until the cache is
    // cleared. Although the method is const, it writes to the cache without a lock, so calls on
    // one font must not overlap between threads.
    if (found == Glyphs.end()) found = Glyphs.emplace(character, RenderGlyph(character)).first;
    return found->second;
}

// Measuring

int32_t RFont::GetAdvance(char16_t character) const {
    return GetGlyph(character).Advance.X + ExtraSpacing;
}

int32_t RFont::GetTextWidth(const RString& text) const {
    int64_t width = 0;
    // Every code unit counts, line feeds and other control characters included, and the extra
    // spacing also follows the last one.
    for (const char16_t character : text.View()) width += GetAdvance(character);
    return RRect::Saturate(width);
}

namespace {

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kTab = u'\t';
constexpr char16_t kBlank = u' ';

}  // namespace

// Part of the documented interface of `RFont`; the product does not call it.
int32_t RFont::GetFittingLength(const RString& text, int32_t maxWidth, int32_t* width) const {
    int64_t taken = 0;
    int32_t length = 0;
    for (; length < text.GetLength(); ++length) {
        const char16_t character = text[length];
        if (character == kLineFeed) break;
        // Control characters count towards the length but take no width.
        if (character < kBlank && character != kTab) continue;
        const int64_t advance = GetAdvance(character);
        // With advances of 6 and a limit of 20, three characters fit and the width is 18.
        if (taken + advance > maxWidth) break;
        taken += advance;
    }
    if (width) *width = RRect::Saturate(taken);
    return length;
}

// Part of the documented interface of `RFont`; the product does not call it.
int32_t RFont::GetWordWrapLength(const RString& text, int32_t maxWidth, int32_t* width) const {
    int64_t taken = 0;
    int32_t length = 0;
    int32_t breakLength = -1;
    int64_t breakWidth = 0;
    for (; length < text.GetLength(); ++length) {
        const char16_t character = text[length];
        if (character <= kBlank) {
            // Noted before the width is checked, so a blank that no longer fits still ends the
            // line. The length includes the blank or line feed, the width does not.
            breakLength = length + 1;
            breakWidth = taken;
        }
        if (character == kLineFeed) break;
        if (character < kBlank && character != kTab) continue;
        const int64_t advance = GetAdvance(character);
        if (taken + advance > maxWidth) break;
        taken += advance;
    }
    // Either the whole text fits, or there is no place to break and a long word is cut where the
    // room ends. The length is 0 if not even the first character fits, so a caller that loops has
    // to move on by itself.
    if (length >= text.GetLength() || breakLength < 0) {
        if (width) *width = RRect::Saturate(taken);
        return length;
    }
    if (width) *width = RRect::Saturate(breakWidth);
    // For "ab cd" with advances of 6 and a limit of 26, the "d" would reach 30. The result goes
    // back to the blank: length 3, width 12.
    return breakLength;
}
