// The packaged library's editor in a window of the test host: the host closes the editor, or removes the instance,
// while "Analyse" waits for audio with its progress window and then shows its information box.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "hosts/win32/packaged_library.h"
#include "plugin_host.h"

using namespace TestHost;

namespace {

/// The picture of the button, in the folder in which the tests run.
constexpr const char* kButton = "analyse_button.bmp";
/// Well inside the wait for audio, which takes seconds with the transport stopped.
constexpr UINT kRemovalDelay = 700;

/// What the host's timer does from inside the editor's own message loop.
std::function<void()> Removal;

void CALLBACK RunRemoval(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (Removal) std::exchange(Removal, nullptr)();
}

BOOL CALLBACK CountVisible(HWND window, LPARAM count) {
    if (IsWindowVisible(window)) ++*reinterpret_cast<int32_t*>(count);
    return TRUE;
}

int32_t VisibleTopWindows() {
    int32_t count = 0;
    EnumThreadWindows(GetCurrentThreadId(), &CountVisible, reinterpret_cast<LPARAM>(&count));
    return count;
}

struct Case {
    Format Kind;
    bool InstanceToo;
};

using AnalysisDesktop = PackagedLibraryTest<testing::TestWithParam<Case>>;

TEST_P(AnalysisDesktop, TheHostMayLetTheEditorGoWhileItWaits) {
    std::unique_ptr<Instance> instance = Create(GetParam().Kind);
    ASSERT_NE(instance, nullptr);
    const auto [width, height] = instance->GetEditorSize();
    ASSERT_GT(width, 0);
    HostWindow window("Host", width, height);
    ASSERT_TRUE(instance->OpenEditor(window.GetHandle()));
    std::optional<std::pair<int32_t, int32_t>> button;
    window.PumpUntil([&] { return (button = window.Find(kButton)).has_value(); }, [&] { instance->IdleEditor(); });
    ASSERT_TRUE(button) << "no \"Analyse\" on the screen";
    const int32_t before = VisibleTopWindows();

    bool removed = false;
    Removal = [&] {
        if (GetParam().InstanceToo) {
            instance.reset();
        } else {
            instance->CloseEditor();
        }
        removed = true;
    };
    SetTimer(nullptr, 0, kRemovalDelay, &RunRemoval);
    // The click's handler runs the wait inside this pump; the host's timer fires in the editor's loop.
    window.Click(button->first, button->second);
    window.PumpUntil([&] { return removed && VisibleTopWindows() == before; },
                     [&] {
                         if (instance && !removed) instance->IdleEditor();
                     });
    EXPECT_TRUE(removed) << "the timer never fired";
    EXPECT_EQ(VisibleTopWindows(), before) << "a window of the editor stayed on the screen";
    if (instance) {
        // What is left still works.
        ASSERT_TRUE(instance->OpenEditor(window.GetHandle()));
        window.Pump(300, [&] { instance->IdleEditor(); });
        instance->CloseEditor();
    }
    Removal = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Both, AnalysisDesktop,
                         testing::Values(Case{Format::Vst2, false}, Case{Format::Vst2, true}, Case{Format::Vst3, false},
                                         Case{Format::Vst3, true}),
                         [](const auto& info) {
                             return std::string(info.param.Kind == Format::Vst2 ? "Vst2" : "Vst3") +
                                    (info.param.InstanceToo ? "Instance" : "Editor");
                         });

}  // namespace
