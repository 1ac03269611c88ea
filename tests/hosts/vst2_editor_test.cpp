/*
 * Drives the editor side of the VST2 adapter through the effect's dispatcher, as a host does, and
 * checks the outcome in the plug-in, in an offscreen window system and in the record of a fake
 * host callback. The callback's state is static, so the fixture clears it before it makes each
 * effect, and effClose ends that effect afterwards. Tests that send keys or change the size open
 * the editor first, because the helpers reach through the editor and its window.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "core/event.h"
#include "hosts/vst2/vst2_adapter.h"
#include "plugin/audio_plugin.h"
#include "support/hosts/editor_shell.h"

using namespace Vst2;

namespace {

using Key = RKeyRecorder::Key;

/// VST key codes.
constexpr int32_t kVstLeft = 11;
// In the cases below it comes without a character: key down then gives the character ' ' and no
// KeyDown, and key up gives nothing.
constexpr int32_t kVstSpace = 7;
constexpr int32_t kVstF1 = 40;
/// Windows' code for a space, which is the numeric pad's 8 among the VST codes.
constexpr int32_t kVstNumpad8 = 32;

// A VST2 callback is a plain function pointer that carries no object of ours, so what it answers
// and records has to be static.
struct SizingHost {
    static inline bool AcceptsSize = false;
    // Width travels in the index and height in the value, so a request for 400 by 300 is kept as
    // {400, 300}.
    static inline std::vector<std::pair<int32_t, VstIntPtr>> SizeRequests;
    /// What the host does while it resizes, besides answering.
    static inline std::function<void()> ClosesEditor;

    static VstIntPtr Callback(AEffect*, int32_t opcode, int32_t index, VstIntPtr value, void*, float) {
        if (opcode == audioMasterVersion) return 2400;
        if (opcode != audioMasterSizeWindow) return 0;
        // Recorded before ClosesEditor runs, so the request counts even when the host closes the
        // editor in the middle of it.
        SizeRequests.emplace_back(index, value);
        if (ClosesEditor) ClosesEditor();
        return AcceptsSize ? 1 : 0;
    }
};

class Vst2Editor : public EditorHostTest {
protected:
    // The reset comes before the effect is made, because the callback may be called from then on.
    // It also drops a ClosesEditor that captured the fixture of an earlier test.
    void SetUp() override {
        SizingHost::AcceptsSize = false;
        SizingHost::SizeRequests.clear();
        SizingHost::ClosesEditor = nullptr;
        Effect = RCreateVSTPluginMain(&SizingHost::Callback);
        ASSERT_NE(Effect, nullptr);
    }
    // Runs also after the fatal assertion in SetUp, when there is no effect to close.
    void TearDown() override {
        if (Effect) Dispatch(effClose);
    }

    VstIntPtr Dispatch(int32_t opcode, int32_t index = 0, VstIntPtr value = 0, void* ptr = nullptr) {
        return Effect->dispatcher(Effect, opcode, index, value, ptr, 0.0f);
    }
    RAudioPlugin& Plugin() { return static_cast<RAudioPluginVSTAdapter*>(Effect->object)->GetPlugin(); }
    // Needs an editor that has been made, so call it after effEditGetRect or effEditOpen has
    // succeeded.
    RControl& Window() { return Plugin().GetEditor()->GetWindow(); }
    ROffscreenWindowSystem::Descriptor& Native() { return System.GetDescriptorOf(Window()); }

    /// The keys that reach the editor from one host call, and whether it handled them.
    std::pair<std::vector<Key>, VstIntPtr> SendKey(bool down, int32_t character, int32_t virtualKey) {
        // Takes the recorder of the editor made last, and empties it so that the result holds the
        // keys of this one call.
        RKeyRecorder& recorder = *Shell.LastEditor->Recorder;
        recorder.Keys.clear();
        const VstIntPtr handled = Dispatch(down ? effEditKeyDown : effEditKeyUp, character, virtualKey);
        return {recorder.Keys, handled};
    }

    AEffect* Effect = nullptr;
    // Its address serves as the host's window handle; the value is not used.
    int32_t HostWindow = 0;
};

TEST_F(Vst2Editor, TheRectangleMakesTheEditorAndTellsItsSize) {
    EXPECT_TRUE(Effect->flags & effFlagsHasEditor);
    ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->right, 320);
    EXPECT_EQ(rect->bottom, 240);
    EXPECT_TRUE(Plugin().IsEditorPrepared());
    EXPECT_FALSE(Plugin().IsEditorOpen());
    // Without a place for the answer the call fails, and it makes no second editor.
    EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, nullptr), 0);
    EXPECT_EQ(Shell.EditorsMade, 1);
}

TEST_F(Vst2Editor, SidesUnderFivePixelsReadAsNone) {
    // Set before the first request, since the editor is made by it. The width 3 reads as 0 while
    // the height 300 stays.
    Shell.EditorSize = {3, 300};
    ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right, 0);
    EXPECT_EQ(rect->bottom, 300);
}

TEST_F(Vst2Editor, OpensInTheHostsWindowAndClosesForTheNextOpening) {
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, &HostWindow), 1);
    EXPECT_EQ(Native().Host, &HostWindow);
    EXPECT_TRUE(Native().Visible);
    EXPECT_TRUE(Plugin().IsEditorOpen());
    EXPECT_TRUE(Shell.LastEditor->Open);
    Window().SetSize({400, 300});
    Window().UpdateNow();
    EXPECT_EQ(Native().BackBuffer.GetSize(), (RSize{400, 300}));

    Dispatch(effEditClose);
    EXPECT_EQ(Native().Host, nullptr);
    EXPECT_FALSE(Native().Visible);
    EXPECT_FALSE(Plugin().IsEditorOpen());
    EXPECT_FALSE(Shell.LastEditor->Open);
    EXPECT_TRUE(Native().BackBuffer.GetSize().IsEmpty()) << "a closed editor keeps no picture";
    // A second close in a row must do no harm.
    Dispatch(effEditClose);

    // Remembered to show that closing hides the window but keeps it: the next opening has the same
    // object, with the size 400 by 300 instead of the first 320 by 240.
    RControl* first = &Window();
    ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right, 400);
    EXPECT_EQ(rect->bottom, 300);
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, &HostWindow), 1);
    EXPECT_EQ(&Window(), first);
    EXPECT_TRUE(Native().Visible);
    EXPECT_EQ(Shell.EditorsMade, 1);
    Window().UpdateNow();
    EXPECT_EQ(Native().BackBuffer.GetSize(), (RSize{400, 300})) << "and paints it anew";
    // The host may close the instance with its editor open.
}

TEST_F(Vst2Editor, AHostThatClosesTheEditorWhileItAsksForASizeKeepsAWorkingEditor) {
    SizingHost::ClosesEditor = [this] { Dispatch(effEditClose); };
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, &HostWindow), 1);
    Window().UpdateNow();
    RControl* first = &Window();
    SizingHost::AcceptsSize = true;
    EXPECT_TRUE(Plugin().ResizeEditor({420, 310}));
    // The list was not cleared after the opening, so a count of one also shows that opening asked
    // for no size.
    EXPECT_EQ(SizingHost::SizeRequests.size(), 1u) << "the closed editor asks no more";
    EXPECT_FALSE(Plugin().IsEditorOpen());
    EXPECT_FALSE(Native().Visible);
    EXPECT_EQ(Window().GetSize(), (RSize{420, 310}));

    SizingHost::ClosesEditor = nullptr;
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, &HostWindow), 1);
    EXPECT_EQ(&Window(), first);
    Window().UpdateNow();
    EXPECT_EQ(Native().BackBuffer.GetSize(), (RSize{420, 310}));
}

TEST_F(Vst2Editor, WithoutAWindowSystemThereIsNoEditor) {
    // Taken away before anything asks for the editor, so making it has to fail here; closing and
    // idling must then still be harmless.
    RPluginShell::Install(nullptr);
    ERect* rect = nullptr;
    EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, &HostWindow), 0);
    Dispatch(effEditClose);
    Dispatch(effEditIdle);
    EXPECT_EQ(Dispatch(effEditKeyDown, 'a', 0), 0) << "no window, so no key is handled";
    // Put back before TearDown, so that effClose runs with a shell installed again.
    RPluginShell::Install(&Shell);
}

TEST_F(Vst2Editor, KeysBecomeTheEventsOfTheWindowProcedure) {
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, &HostWindow), 1);
    ASSERT_TRUE(Shell.LastEditor->Recorder->IsActiveControl());
    using Kind = RSystemEvent::EventKind;
    const auto character = [](int32_t code) { return Key{Kind::Character, code}; };
    const auto down = [](int32_t code) { return Key{Kind::KeyDown, code}; };
    const auto up = [](int32_t code) { return Key{Kind::KeyUp, code}; };
    struct Case {
        bool Down;
        int32_t Character, VirtualKey;
        std::vector<Key> Expected;
        bool Handled;
    };
    // Order counts, because the keys are compared as lists: 'a' gives its character first and then
    // KeyDown with the capital 'A', while its release gives KeyUp alone. The '-' arrives as a
    // character without a key code, and F1 arrives as nothing; both are left to the host.
    const std::vector<Case> cases = {
        {true, 'a', 0, {character('a'), down('A')}, true},
        {false, 'a', 0, {up('A')}, true},
        {true, '7', 0, {character('7'), down('7')}, true},
        {true, '-', 0, {character('-')}, false},
        {true, 0, kVstLeft, {down(37)}, false},
        {false, 0, kVstLeft, {up(37)}, false},
        {true, 0, kVstF1, {}, false},
        {true, 0, kVstSpace, {character(' ')}, false},
        {false, 0, kVstSpace, {}, false},
        // With a character the virtual key is the host's own code, not a space.
        {true, '8', kVstNumpad8, {character('8'), down('8')}, true},
    };
    for (const Case& one : cases) {
        const auto [keys, handled] = SendKey(one.Down, one.Character, one.VirtualKey);
        EXPECT_EQ(keys, one.Expected) << one.Character << " " << one.VirtualKey << (one.Down ? " down" : " up");
        EXPECT_EQ(handled != 0, one.Handled) << one.Character << " " << one.VirtualKey;
    }
}

TEST_F(Vst2Editor, ANewSizeGoesToTheHostOrToItsWindows) {
    EXPECT_FALSE(Plugin().ResizeEditor({400, 300})) << "closed";
    EXPECT_TRUE(SizingHost::SizeRequests.empty());

    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, &HostWindow), 1);
    SizingHost::AcceptsSize = true;
    EXPECT_TRUE(Plugin().ResizeEditor({400, 300}));
    EXPECT_EQ(SizingHost::SizeRequests, (std::vector<std::pair<int32_t, VstIntPtr>>{{400, 300}}));
    EXPECT_EQ(Window().GetSize(), (RSize{400, 300}));

    // A host that refuses has its windows fitted around the editor instead.
    SizingHost::AcceptsSize = false;
    // A refusal by the host is no failure of the call: it still returns true and the editor takes
    // the new size.
    EXPECT_TRUE(Plugin().ResizeEditor({500, 350}));
    EXPECT_EQ(Window().GetSize(), (RSize{500, 350}));
}

TEST_F(Vst2Editor, IdleRunsWhatOtherThreadsPosted) {
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, &HostWindow), 1);
    int32_t ran = 0;
    REvent<> posted;
    posted.Connect([&] { ++ran; });
    // The posted call is run by effEditIdle, so without idle calls from the host it would have to
    // wait.
    posted.Post({});
    Dispatch(effEditIdle);
    EXPECT_EQ(ran, 1);
}

}  // namespace
