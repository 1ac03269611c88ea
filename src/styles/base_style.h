#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "gui_core/cursor.h"
#include "gui_core/style.h"
#include "io/resource_pack.h"

/// Everything of a style but its drawing: resources, colours, metrics and sizes, read from a style definition, and
/// every measure built on two answers that a concrete style gives, the caption height and the frame of a kind.
/// GUI thread only: other threads post their refresh.
class RBaseStyle : public RStyle {
public:
    static constexpr int32_t kKindCount = 22;

    RBaseStyle();
    ~RBaseStyle() override;

    /// Takes the definition from the stream. It takes effect with the next `SetOwner`; on failure the old one stays.
    void LoadResources(RStream& stream) override;
    void SaveResources(RStream& stream) override;
    /// The main colours and the size factors.
    void Load(const RXmlItem& settings) override;
    void Save(RXmlItem& settings) override;
    /// Reads every resource of the loaded definition, or of the built-in one when none is loaded.
    void SetOwner(RWindows* owner) override;
    /// Opens the window of the main colours and the definition file, when one is installed.
    bool ShowConfiguration(RControl* parent) override;

    RBitmap* GetIcon(RStdIcon icon, const RControl* control, RDrawState state) override;
    RBitmap* GetStdBitmap(RStdBitmap bitmap, const RControl* control, RDrawState state) override;
    RFont* GetFont(RStdFont font, const RControl* control, RDrawState state) override;
    RCursor* GetCursor(RStdCursor cursor, const RControl* control, RDrawState state) override;
    /// With a control, inverted for an inverted content, and its alpha scaled by the state factors.
    RColor GetColor(RStdColor color, const RControl* control, RDrawState state) const override;
    int32_t GetMetric(RStyleMetric metric) const override;
    uint8_t GetKindFlag(const RControl& control) const override;
    int32_t ScaleX(int32_t length) const override;
    int32_t ScaleY(int32_t length) const override;

    void AdjustForCaption(const RControl& control, RRect& rect) const override;
    int32_t AddFrameSize(const RControl& control, RDirection direction, int32_t size) const override;
    int32_t SubtractFrameSize(const RControl& control, RDirection direction, int32_t size) const override;
    RSize ComputeSizeWithFrame(const RControl& control, RSize client, RFramePart part) const override;
    RClientRects GetClientRect(const RControl& control) const override;
    RSize GetClientSizeOffsets(const RControl& control) const override;
    RSize GetMinimalSize(const RControl& control) const override;
    RSize GetFrameOffsets(const RControl& control) const override;
    bool IsPointInControl(const RControl& control, RPoint point) const override;
    bool IsInCaption(const RControl& control, RPoint point) const override;
    void UpdateTransparency(RControl& control) override;
    void ReleaseControl(RControl&) override {}
    RControl* GetCaptionButtonControl(const RControl&, const RCaptionButton&) const override { return nullptr; }
    bool ProcessEvent(RControl&, const RSystemEvent&) override { return false; }

    /// The caption strip's height, its top border included unless `withoutTopBorder`; 0 without a caption.
    virtual int32_t GetCaptionHeight(RControlType type, RCaptionType caption, bool withoutTopBorder) const = 0;
    virtual RSize GetFrameSize(RControlType type, RFramePart part) const = 0;

    /// Throws "Style resources have not been loaded." when there is no definition.
    RResourcePack& GetResources() const;
    bool HasResources() const { return static_cast<bool>(Package); }
    /// Loads the built-in definition: the library's resource "rstyle", else "rstyle.rrf" beside the library or in the
    /// current folder.
    void LoadDefaultResources();
    /// A picture by name; a name that the definition lacks gives one transparent pixel. With `scale` the picture
    /// follows the size factors below 1 and from 1.5 on.
    void LoadImage(RBitmap& bitmap, const RString& name, bool scale) const;

    static constexpr int32_t kMainColorCount = 4;
    RColor GetMainColor(int32_t index) const { return MainColors[index]; }
    void SetMainColor(int32_t index, RColor color) { MainColors[index] = color; }
    /// For a control that edits the colour in place. It takes effect once written into the definition, as the
    /// configuration window does, and read by `SetOwner`, which overwrites it.
    RColor& GetMainColorVariable(int32_t index) { return MainColors[index]; }
    double GetResizeX() const { return ResizeX; }
    double GetResizeY() const { return ResizeY; }
    /// Takes 1.0 for a factor that is not finite, not above 0 or above 16.
    void SetResize(double x, double y);

    RSize GetDefaultSize(RControlType type) const;
    RSize GetMinimalKindSize(RControlType type) const;
    void SetKindSizes(RControlType type, RSize defaultSize, RSize minimalSize);
    /// Raises both sizes of the kind to `size`, each side separately.
    void RaiseKindSizes(RControlType type, RSize size);

    struct ContentRendering {
        int8_t Invert = -1;
        uint8_t TextShadowAlpha = 100;
    };
    static ContentRendering ReadContentRendering(const RXmlItem& kind);

protected:
    /// The frame of the control: the window border metrics for one with the flag, else its kind's.
    RSize GetControlFrame(const RControl& control, RFramePart part) const;
    /// The font `GetFont` hands out, for measuring in a const operation.
    const RFont& GetStyleFont(RStdFont font) const;
    /// 1.0, times each factor whose state bit is set (the disabled one when the enabled bit is clear).
    float GetStateFactor(RDrawState state) const;

private:
    struct FontSlot {
        RFont Font;
        /// Keeps the bytes that the font reads in place until it is opened again.
        std::shared_ptr<const RResourcePack> Source;
    };

    void ReadSizes(const RXmlItem& root);
    void ReadPictures(const RXmlItem& root);
    void ReadFonts(const RXmlItem& root);
    void ReadFont(FontSlot& slot, const RXmlItem& item, double multiplier);
    void ReadCursors();
    void ReadColors(RXmlItem& root);

    std::shared_ptr<RResourcePack> Package;
    std::array<RColor, kMainColorCount> MainColors{};
    RColor IconColor;
    double ResizeX = 1.0;
    double ResizeY = 1.0;
    std::array<RSize, kKindCount> DefaultSizes{};
    std::array<RSize, kKindCount> MinimalSizes{};
    std::array<int32_t, 27> Metrics{};
    std::array<RBitmap, 53> Icons;
    std::array<RBitmap, 5> Bitmaps;
    std::array<FontSlot, 8> Fonts;
    std::array<RCursor, 14> Cursors;
    std::array<RColor, 8> Colors{};
    std::array<float, 4> StateAlphas{1, 1, 1, 1};
    std::array<ContentRendering, kKindCount> Rendering{};
};
