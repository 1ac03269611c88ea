#pragma once

#include "core/weak_ptr.h"
#include "gui_core/window.h"
#include "presets/preset_manager_base.h"

class RProgressWindow;

/// The progress window of an online exchange, in five steps, shown over `owner` while it lives.
class RPresetExchangeProgressWindow : public RPresetExchangeProgress {
public:
    explicit RPresetExchangeProgressWindow(RControl* owner);
    ~RPresetExchangeProgressWindow() override;

    void SetStatus(const RString& text) override;
    void Advance() override;

private:
    RWindowPtr<RProgressWindow> Window;
};
