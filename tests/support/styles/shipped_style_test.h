#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui_core/windows.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "styles/textured_style.h"
#include "support/fixtures.h"
#include "support/gui_core/offscreen_window_system.h"

/// Runs each test once in each shipped style, with the off-screen window system, for pictures to look at.
class RShippedStyleTest : public testing::TestWithParam<const char*> {
protected:
    RShippedStyleTest() {
        auto style = std::make_unique<RTexturedStyle>();
        const std::vector<uint8_t> bytes = ReadFixture(std::string("styles/") + GetParam() + ".rrf");
        RMemoryStream stream(bytes);
        style->LoadResources(stream);
        auto system = std::make_unique<ROffscreenWindowSystem>();
        System = system.get();
        RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style), std::move(system));
    }
    ~RShippedStyleTest() override { RWindows::Stop(); }

    /// `what`, followed by the style's short name.
    static std::string PictureName(const char* what) {
        return std::string(what) + "-" + (GetParam()[0] == 'D' ? "default" : "silver");
    }

    ROffscreenWindowSystem* System = nullptr;
};

#define R_SHIPPED_STYLES testing::Values("Default", "Silver (standard sliders)")
