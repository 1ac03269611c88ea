#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/object.h"
#include "core/string.h"
#include "graphics/alpha_mask.h"

class RFontFace;

struct RFontStyle {
    bool Bold = false;
    bool Italic = false;

    bool operator==(const RFontStyle&) const = default;
};

/// Names one font file.
class RFontDescriptor : public RObject {
public:
    RFontDescriptor() = default;
    explicit RFontDescriptor(const RString& fileName) : FileName(fileName) {}

    const RString& GetFileName() const { return FileName; }
    /// The family, followed by the name of the style unless that is "Regular", "Bold" or "Italic".
    const RString& GetName() const { return Name; }
    RFontStyle GetStyle() const { return Style; }

    void SetFromFace(const RFontFace& face);
    /// Orders by name, and within a name the plainer style first.
    static int Compare(const RFontDescriptor& a, const RFontDescriptor& b);

protected:
    RString FileName;
    RString Name;
    RFontStyle Style;
};

/// One rendered character.
struct RFontGlyph {
    RPoint Advance;
    /// From the pen, which stands at the top of the line, to the first pixel of the mask.
    RPoint Offset;
    /// Null when the character has no pixels.
    std::unique_ptr<RAlphaMask> Mask;
};

/// A font at one size, with its rendered characters. Open it, then set its size. One thread at a time for each font;
/// different fonts may be opened and used side by side.
class RFont : public RFontDescriptor {
public:
    /// What to do when a family is installed, but not in the style that is asked for.
    enum class OtherStyle { Refuse, Accept };

    RFont();
    ~RFont() override;

    /// Looks an installed font up, without regard to case and accents; throws when there is none. The first call scans
    /// the system's font folder.
    static RFontDescriptor FindSystemFont(const RString& name, RFontStyle style, OtherStyle otherStyle);
    /// Reads the list of installed fonts anew. Never throws.
    static void ReScanSystemFonts();
    /// Empties the list of installed fonts and releases FreeType once no font is open. The module's clean-up calls it,
    /// so that a plug-in inserted again scans anew.
    static void ReleaseFontSystem();

    // Opening. A file that is no font throws and leaves the font closed.

    /// Makes up the part of `style` that the installed face lacks.
    void LoadSystemFont(const RString& name, RFontStyle style, OtherStyle otherStyle = OtherStyle::Accept);
    void LoadFromFile(const RFontDescriptor& descriptor);
    /// The bytes are not copied: they must stay until the font is closed.
    void LoadFromMemory(const void* data, size_t size);
    void Close();
    bool IsOpen() const { return Face != nullptr; }

    /// In pixels. Negative sizes are cut to whole pixels, and a side that is 0 equals the other. Throws when the size
    /// is refused, and then keeps the old one.
    void SetSize(double height, double width = 0);
    /// Widens a face that is not bold, and slants one that is not italic. Only opening the font again undoes it.
    void SetSyntheticStyle(RFontStyle style);

    /// The last arguments that `SetSize` accepted.
    double GetHeight() const { return Height; }
    double GetWidth() const { return Width; }
    int32_t GetAscent() const { return Ascent; }
    int32_t GetLineHeight() const { return LineHeight; }

    /// Pixels added after every character.
    int32_t ExtraSpacing = 0;

    /// Valid until the face, the size or the style changes. A character that cannot be rendered is blank.
    const RFontGlyph& GetGlyph(char16_t character) const;
    void ClearGlyphCache();

    /// The glyph's advance and the extra spacing.
    int32_t GetAdvance(char16_t character) const;
    /// The sum of all advances, those of control characters included.
    int32_t GetTextWidth(const RString& text) const;
    /// How many characters of the first line fit into `maxWidth`; `width` receives the room they take.
    int32_t GetFittingLength(const RString& text, int32_t maxWidth, int32_t* width = nullptr) const;
    /// As `GetFittingLength`, but breaks after a blank if it can. The blank or line feed at the break is counted in the
    /// length, but not in the width.
    int32_t GetWordWrapLength(const RString& text, int32_t maxWidth, int32_t* width = nullptr) const;

private:
    void Adopt(std::unique_ptr<RFontFace> face);
    RFontGlyph RenderGlyph(char16_t character) const;

    std::unique_ptr<RFontFace> Face;
    double Height = 0;
    double Width = 0;
    int32_t Ascent = 0;
    int32_t LineHeight = 0;
    mutable std::unordered_map<char16_t, RFontGlyph> Glyphs;
};
