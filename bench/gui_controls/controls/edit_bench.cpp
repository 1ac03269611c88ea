#include <gtest/gtest.h>

#include "bench/bench.h"
#include "gui_controls/controls/edit.h"
#include "gui_core/layout_side.h"
#include "support/gui_core/gui_fixture.h"

namespace {

class EditBench : public RGuiTest {
protected:
    /// A shown, focused multi-line field that wraps a text of `size` characters: words of prose with a paragraph now
    /// and then.
    static RWindowPtr<RTestWindow> MakeField(int32_t size) {
        auto window = MakeWindow<RTestWindow>("Bench", RSize{400, 300});
        RString text;
        text.Reserve(size + 1);
        for (int32_t word = 0; text.GetLength() < size; ++word) {
            text += word % 97 == 96 ? "paragraph\n" : word % 3 == 0 ? "alignment " : "of the tracks ";
        }
        auto& edit = window->AddLayout<RLayoutClient>(0).Add<RMultiLineEdit>("Text", text.Left(size));
        window->Show();
        edit.SetCursorPos(size / 2);
        edit.Activate();
        return window;
    }

    /// Types a letter in the middle and takes it back, as two keystrokes do.
    static void TypeAndErase(RControl& window) {
        auto& edit = static_cast<REdit&>(*window.FindControl("Text"));
        edit.ProcessEvent({.Kind = RSystemEvent::Character, .CodeUnit = u'x'});
        edit.ProcessEvent({.Kind = RSystemEvent::KeyDown, .Key = RKey::Backspace});
    }
};

TEST_F(EditBench, TypingIntoAHundredKilobytesCostsAtMostFifteenTimesTen) {
    auto large = MakeField(100'000);
    auto small = MakeField(10'000);
    System.ProcessMessages();
    ASSERT_GT(static_cast<REdit&>(*large->FindControl("Text")).GetLines().size(), 1000u);
    bench::Report("edit_type_into_100k_vs_10k_wrapped",
                  bench::Ratio([&] { TypeAndErase(*large); }, [&] { TypeAndErase(*small); }), 15);
}

}  // namespace
