#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "gui_core/windows.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "styles/textured_style.h"
#include "support/fixtures.h"
#include "support/gui_core/offscreen_window_system.h"

/// Starts the windows with the shipped style `name` ("Default" or "Silver (standard sliders)") at a size factor, and
/// the off-screen window system with the work area `workArea`, which it returns.
inline ROffscreenWindowSystem* StartWithShippedStyle(const std::string& name, int32_t percent = 100,
                                                     RRect workArea = {0, 0, 1279, 1023}) {
    auto style = std::make_unique<RTexturedStyle>();
    const std::vector<uint8_t> bytes = ReadFixture("styles/" + name + ".rrf");
    RMemoryStream stream(bytes);
    style->LoadResources(stream);
    if (percent != 100) {
        // The style takes its size factor from its definition when it starts.
        style->GetResources().SetAttribute("ResizeX"_s, percent / 100.0);
        style->GetResources().SetAttribute("ResizeY"_s, percent / 100.0);
    }
    auto system = std::make_unique<ROffscreenWindowSystem>(workArea);
    ROffscreenWindowSystem* started = system.get();
    RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style), std::move(system));
    return started;
}

/// Runs each test once in each shipped style, with the off-screen window system, for pictures to look at.
class RShippedStyleTest : public testing::TestWithParam<const char*> {
protected:
    RShippedStyleTest() : System(StartWithShippedStyle(GetParam())) {}
    ~RShippedStyleTest() override { RWindows::Stop(); }

    /// `what`, followed by the style's short name.
    static std::string PictureName(const char* what) {
        return std::string(what) + "-" + (GetParam()[0] == 'D' ? "default" : "silver");
    }

    ROffscreenWindowSystem* System = nullptr;
};

#define R_SHIPPED_STYLES testing::Values("Default", "Silver (standard sliders)")

/// Runs each test in each shipped style at each size factor that the style window offers, in percent.
class RShippedStyleAtFactorTest : public testing::TestWithParam<std::tuple<const char*, int32_t>> {
protected:
    RShippedStyleAtFactorTest() : System(StartWithShippedStyle(std::get<0>(GetParam()), Percent())) {}
    ~RShippedStyleAtFactorTest() override { RWindows::Stop(); }

    static int32_t Percent() { return std::get<1>(GetParam()); }
    /// `what`, followed by the style's short name and, at other factors than 100 %, the percentage.
    static std::string PictureName(const char* what) {
        const std::string name = std::string(what) + "-" + (std::get<0>(GetParam())[0] == 'D' ? "default" : "silver");
        return Percent() == 100 ? name : name + "-" + std::to_string(Percent());
    }

    ROffscreenWindowSystem* System = nullptr;
};

#define R_SHIPPED_STYLES_AT_FACTORS testing::Combine(R_SHIPPED_STYLES, testing::Values(80, 100, 150, 200))
