#pragma once

#include <memory>
#include <vector>

#include "stml/item.h"

/// Items that stand one below the other: a whole document, or the content of a cell.
class RSTMLContainer : public RSTMLItem {
public:
    RSTMLContainer() = default;
    RSTMLContainer(const RSTMLContainer& other);
    RSTMLContainer(RSTMLContainer&&) = default;

    std::vector<std::unique_ptr<RSTMLItem>> Children;

    /// Appends a new item.
    template <typename Item>
    Item& Add() {
        return static_cast<Item&>(*Children.emplace_back(std::make_unique<Item>()));
    }

    std::unique_ptr<RSTMLItem> Clone() const override { return std::make_unique<RSTMLContainer>(*this); }
    RSize Measure(const RSTMLContext& context, int32_t width) const override;
    int32_t GetMinimalWidth(const RSTMLContext& context) const override;
    int32_t GetSingleLineHeight(const RSTMLContext& context) const override;
    bool IsMultiLine() const override;
    void Draw(const RSTMLDrawContext& context, const RRect& rect, bool invert) const override;

protected:
    int32_t Arrange(const RSTMLContext& context, RSize available) override;
    /// Stacks them from the top of `rect`, and does not stop at its bottom.
    void DrawChildren(const RSTMLDrawContext& context, const RRect& rect, bool invert) const;
};
