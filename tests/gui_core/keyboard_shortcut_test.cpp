/*
 * Checks how keyboard shortcuts are matched and when they run. The first tests post key events
 * straight to a shortcut event and run the queue before counting calls; the last sends keys
 * through a window with a focused control, where the stage decides whether the shortcut or the
 * control gets the key first.
 */
#include "core/event_base.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"

namespace {

using enum RModifier;
using Stage = RShortcutStage;

RSystemEvent Key(RKey key, RModifiers modifiers) {
    return {.Kind = RSystemEvent::KeyDown, .Modifiers = modifiers, .Key = key};
}

TEST(KeyboardShortcut, CombinationsMatchExactlyOrAsASubset) {
    const RKey s{'S'};
    // A shortcut lists its key, its modifiers, whether further modifiers may be held, and its
    // stage. With the third value true, Ctrl also matches Ctrl+Shift, but Ctrl+Shift never matches
    // Ctrl alone. The last case has the right key and modifiers and fails only because it is Early
    // while the post below is Normal.
    const struct {
        RKeyboardShortcut Shortcut;
        RModifiers Pressed;
        bool Matches;
    } cases[] = {
        {{s, Ctrl}, Ctrl, true},
        {{s, Ctrl}, Ctrl | Shift, false},
        {{s, Ctrl, true}, Ctrl | Shift, true},
        {{s, Ctrl | Shift, true}, Ctrl, false},
        {{s, Ctrl}, Ctrl | LeftButton, true},  // Held buttons do not count.
        {{RKey{'T'}, Ctrl}, Ctrl, false},
        {{s, Ctrl, false, Stage::Early}, Ctrl, false},
    };
    for (const auto& test : cases) {
        ROnKeyboardShortcut event;
        int32_t calls = 0;
        event.Connect(test.Shortcut, RHandler<ROnKeyboardShortcutParams>(&event, [&] { ++calls; }));
        const bool posted = event.Post({nullptr, Key(s, test.Pressed), Stage::Normal});
        // The queue is run before the count is read, so a handler that Post defers is counted as
        // well.
        RExecuteQueuedEvents();
        EXPECT_EQ(posted, test.Matches) << test.Pressed.ToBits();
        EXPECT_EQ(calls, test.Matches ? 1 : 0) << test.Pressed.ToBits();
    }
}

TEST(KeyboardShortcut, OnePostCallsEveryMatchingHandler) {
    ROnKeyboardShortcut event;
    std::vector<int32_t> calls;
    event.Connect({RKey::F2}, RHandler<ROnKeyboardShortcutParams>(&event, [&] { calls.push_back(1); }));
    event.Connect({RKey::F2}, RHandler<ROnKeyboardShortcutParams>(&event, [&] { calls.push_back(2); }));
    event.Connect({RKey::F2, {}, false, Stage::Early},
                  RHandler<ROnKeyboardShortcutParams>(&event, [&] { calls.push_back(3); }));
    EXPECT_TRUE(event.Post({nullptr, Key(RKey::F2, {}), Stage::Normal}));
    RExecuteQueuedEvents();
    // Both handlers on the same key run, in the order they were connected; the Early one stays out
    // of a Normal post.
    EXPECT_EQ(calls, (std::vector{1, 2}));
    EXPECT_TRUE(event.HasShortcut(RKey::F2, {}));
    EXPECT_FALSE(event.HasShortcut(RKey::F2, LeftButton));  // Here held buttons count.
}

class ShortcutStages : public RGuiTest {};

TEST_F(ShortcutStages, AnEarlyShortcutComesBeforeTheFocusedControlAndANormalOneAfter) {
    auto window = MakeWindow<RTestWindow>();
    auto& field = window->Add<RTestControl>("field", RRect{10, 10, 60, 30});
    window->Show();
    field.Activate();
    // Showing and activating may leave events of their own, and the comparisons below expect key
    // events only.
    field.Events.clear();
    std::vector<RString> calls;
    window->OnKeyboardShortcut.Connect({RKey{'S'}, Ctrl, false, Stage::Early}, window.get(),
                                       [&] { calls.push_back("early"); });
    window->OnKeyboardShortcut.Connect({RKey{'N'}, Ctrl}, window.get(), [&] { calls.push_back("normal"); });

    EXPECT_TRUE(System.PressKey(RKey{'S'}, Ctrl));
    EXPECT_TRUE(field.Events.empty());  // Neither the press nor its release reached it.
    EXPECT_TRUE(System.PressKey(RKey{'N'}, Ctrl));
    // The field sees the press and its release, and the Normal shortcut still runs, so seeing a
    // key does not use it up. For the same reason Ctrl+Q, which has no shortcut, comes back as
    // false although the field has the focus.
    EXPECT_EQ(field.Events, (std::vector{RSystemEvent::KeyDown, RSystemEvent::KeyUp}));
    EXPECT_FALSE(System.PressKey(RKey{'Q'}, Ctrl));
    EXPECT_EQ(calls, (std::vector<RString>{"early", "normal"}));
}

}  // namespace
