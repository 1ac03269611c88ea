#pragma once

#include <variant>

#include "stml/item.h"
#include "stml/size.h"

class RBitmap;

/// Something other than text, with a size and a place in the rectangle that it is given.
class RSTMLObject : public RSTMLItem {
public:
    /// Neither makes the object smaller than its natural size.
    RSTMLSize WantedWidth;
    RSTMLSize WantedHeight;
    RHorizontalObjectLayout Alignment = RHorizontalObjectLayout::Left;
    RVerticalObjectLayout VerticalAlignment = RVerticalObjectLayout::Center;

    /// The natural size.
    virtual RSize GetSize(const RSTMLContext&) const { return {1, 1}; }

    RSize Measure(const RSTMLContext& context, int32_t) const override { return GetSize(context); }
    int32_t GetMinimalWidth(const RSTMLContext& context) const override { return GetSize(context).Width; }
    int32_t GetSingleLineHeight(const RSTMLContext& context) const override { return GetSize(context).Height; }
    bool IsMultiLine() const override { return false; }
    void Draw(const RSTMLDrawContext& context, const RRect& rect, bool invert) const override;

protected:
    void ReadAttributes(const RSTMLAttributes& attributes);

private:
    int32_t Arrange(const RSTMLContext& context, RSize available) override;
    virtual void DrawObject(const RSTMLDrawContext& context, const RRect& box, bool invert) const = 0;
};

/// `<hline>`: a horizontal rule.
class RSTMLLine : public RSTMLObject {
public:
    RSTMLLine() { WantedWidth = {RSTMLSize::Units::Percent, 100}; }

    int32_t Thickness = 1;
    RStdColor Color = RStdColor::Shape;
    uint8_t Alpha = 200;
    /// Kept free at both ends, and above and below.
    int32_t HorizontalSpace = 6;
    int32_t VerticalSpace = 6;

    void ReadAttributes(const RSTMLAttributes& attributes);
    std::unique_ptr<RSTMLItem> Clone() const override { return std::make_unique<RSTMLLine>(*this); }
    RSize GetSize(const RSTMLContext& context) const override;

private:
    void DrawObject(const RSTMLDrawContext& context, const RRect& box, bool invert) const override;
};

/// `<rectangle>`
class RSTMLRectangle : public RSTMLObject {
public:
    RColor Color = RColor::FromRGB(255, 0, 0);
    RColor BorderColor = kTransparent;

    void ReadAttributes(const RSTMLAttributes& attributes);
    std::unique_ptr<RSTMLItem> Clone() const override { return std::make_unique<RSTMLRectangle>(*this); }

private:
    void DrawObject(const RSTMLDrawContext& context, const RRect& box, bool invert) const override;
};

/// `<indicator>`: a bar from a marked middle to a value.
class RSTMLIndicator : public RSTMLObject {
public:
    RColor Color = RColor::FromRGB(255, 0, 0);
    RColor BorderColor = kBlack;
    double Value = 0;
    double Minimum = 0;
    double Maximum = 1;
    double Middle = 0;

    void ReadAttributes(const RSTMLAttributes& attributes);
    std::unique_ptr<RSTMLItem> Clone() const override { return std::make_unique<RSTMLIndicator>(*this); }

private:
    void DrawObject(const RSTMLDrawContext& context, const RRect& box, bool invert) const override;
    int32_t GetColumn(double value, const RRect& box) const;
};

/// `<img>`: a picture inside a line of text. One that is not found has no size.
class RSTMLImage : public RSTMLObject {
public:
    /// A number stands for a picture that was registered with the document.
    std::variant<int32_t, RStdIcon, RStdBitmap> Source;

    void ReadAttributes(const RSTMLAttributes& attributes);
    std::unique_ptr<RSTMLItem> Clone() const override { return std::make_unique<RSTMLImage>(*this); }
    RSize GetSize(const RSTMLContext& context) const override;

private:
    void DrawObject(const RSTMLDrawContext& context, const RRect& box, bool invert) const override;
    const RBitmap* FindPicture(const RSTMLContext& context) const;
};
