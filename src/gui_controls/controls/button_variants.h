#pragma once

#include "gui_controls/controls/button.h"

/// A large choice button: an optional standard icon at the left, a bold title and an information line below it.
class RButtonWithInfo : public RButton {
public:
    /// The texts are STML. Without an icon the first cell stays empty, so that the texts of a column of such buttons
    /// line up.
    RButtonWithInfo(RControl* parent, const RString& id, const RString& title, const RString& info,
                    std::optional<RStdIcon> icon = {});
};

/// Presses when it goes down, and again and again, faster and faster, while the mouse or Enter holds it. It never
/// presses on a release, and stops without pressing when it loses the capture or the focus or is hidden.
class RRepeaterButton : public RButton {
public:
    static constexpr int32_t kFirstDelay = 200;
    static constexpr int32_t kMinimalInterval = 40;

    RRepeaterButton(RControl* parent, const RString& id = {},
                    RShared<RContentData> content = RContentData::CreateFromText({}, kCaptionTextFlags));

    bool IsRepeating() const { return Repeating; }
    void OnIdle() override;

protected:
    void BeginMousePress(RPoint position) override { StartRepeat(position); }
    void EndMousePress(RPoint /*position*/) override { StopRepeat(); }
    void BeginKeyPress(RPoint position) override { StartRepeat(position); }
    void EndKeyPress(RPoint /*position*/) override { StopRepeat(); }
    void OnHoldDropped() override { StopRepeat(); }

private:
    void StartRepeat(RPoint position);
    void StopRepeat();

    int32_t Interval = kFirstDelay;
    bool Repeating = false;
};

/// Shows a colour swatch in place of a text, and keeps the colour as its state ("color").
class RColorButton : public RButton {
public:
    RColorButton(RControl* parent, const RString& id = {}, RValueStorage<RColor> color = RValueStorage<RColor>());

    RColor GetColorValue() const;
    /// A bound storage shows and changes the owner's colour; an unbound one with a value sets the colour in use; an
    /// unbound one without a value returns to the button's own colour.
    void AttachColor(RValueStorage<RColor> color);

    void ReadDefinition(const RXmlItem& item) override;
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;
    RSize ComputeContentSize() override;
    void DrawContent(RDrawer& drawer) override;

private:
    RValueStorage<RColor> Color;
    RColor OwnColor;  ///< Kept while the colour is bound.
};
