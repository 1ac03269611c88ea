// Settings slots, "A/B" and the clipboard buttons of Syncor's editor, seen through what a VST 2.4 host saves and
// what it is told.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/event_base.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/selector.h"
#include "hosts/plugin_object.h"
#include "hosts/vst2/vst2_adapter.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "plugin/adapter/korvane_plugin.h"
#include "support/io/fake_clipboard.h"
#include "support/shell/editor_fixture.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

using Syncor = SyncorAudioEffectPlugin;

/// What the host saw each instance report: parameter index and value, in order.
std::map<Vst2::AEffect*, std::vector<std::pair<int32_t, float>>> Automation;

// Reports without an effect are dropped, as there is no instance to file them under. Opcodes other
// than the version get 0.
Vst2::VstIntPtr Host(Vst2::AEffect* effect, int32_t opcode, int32_t index, Vst2::VstIntPtr, void*, float value) {
    if (opcode == Vst2::audioMasterAutomate && effect) Automation[effect].emplace_back(index, value);
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

/// One instance on a track, with its editor open in the host's window.
class Instance {
public:
    // Throws where a test would assert, since ASSERT macros return from the function and cannot be
    // used in a constructor. The effect is switched on before its editor opens.
    explicit Instance(void* hostWindow) : Effect(RCreateVSTPluginMain(&Host)) {
        if (!Effect) throw std::runtime_error("no instance");
        Dispatch(Vst2::effMainsChanged, 1);
        if (Dispatch(Vst2::effEditOpen, 0, hostWindow) != 1) throw std::runtime_error("no editor");
    }
    // Undoes the constructor in reverse. The record goes last, so that reports made while closing
    // are removed too and a later effect at the same address starts with an empty list; by then
    // the pointer serves as a key and nothing more.
    ~Instance() {
        Dispatch(Vst2::effEditClose);
        Dispatch(Vst2::effMainsChanged, 0);
        Dispatch(Vst2::effClose);
        Automation.erase(Effect);
    }

    Vst2::VstIntPtr Dispatch(int32_t opcode, Vst2::VstIntPtr value = 0, void* ptr = nullptr) {
        return Effect->dispatcher(Effect, opcode, 0, value, ptr, 0.0f);
    }

    // The casts are unchecked: they hold because Effect comes from RCreateVSTPluginMain and
    // because the fixture sets Syncor as the product before an instance is made.
    RKorvaneAudioEffectPlugin& Plugin() const {
        return static_cast<RKorvaneAudioEffectPlugin&>(
            static_cast<Vst2::RAudioPluginVSTAdapter*>(Effect->object)->GetPlugin());
    }
    Syncor& Product() const { return static_cast<Syncor&>(Plugin().GetEffect()); }

    // Looks the control up afresh on each call, so no reference is kept across a change of the
    // editor. A closed editor, an unknown id and a control of another type all end in the same
    // exception, which carries the id.
    template <typename Control>
    Control& Find(const char* id) const {
        auto* editor = dynamic_cast<RCustomEditor*>(Plugin().GetEditor());
        auto* control = editor ? dynamic_cast<Control*>(editor->FindControl(RString(id))) : nullptr;
        if (!control) throw std::logic_error(id);
        return *control;
    }

    void Press(const char* id) {
        Find<RButton>(id).Press({});
        Settle();
    }
    void SelectSlot(int32_t slot) {
        Find<RSelector>("presets").AttachValue(slot, true);
        Settle();
    }
    // Goes through the queue four times, so that an event queued by another event gets its turn
    // before the test looks at the result.
    static void Settle() {
        for (int32_t round = 0; round < 4; ++round) RExecuteQueuedEvents();
    }

    /// The host moves "Delay", as from its automation lane.
    void SetDelay(float value) { Effect->setParameter(Effect, Delay(), value); }
    float GetDelay() const { return Effect->getParameter(Effect, Delay()); }
    // Found by name, so the tests do not depend on the parameter's place in the list. The same
    // index finds the delay in the recorded automation.
    int32_t Delay() const { return Plugin().FindParameterByName("Delay"_s); }

    // The plug-in owns the bytes behind the pointer, so they are copied out; the result stays
    // valid after further calls and after the instance is gone.
    std::vector<uint8_t> SaveChunk() {
        void* data = nullptr;
        const auto length = Dispatch(Vst2::effGetChunk, 0, &data);
        if (length <= 0 || !data) throw std::runtime_error("no chunk");
        return {static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + length};
    }
    // Taken by value because the dispatcher wants a pointer to mutable bytes; the caller's saved
    // chunk cannot change.
    void LoadChunk(std::vector<uint8_t> chunk) {
        Dispatch(Vst2::effSetChunk, static_cast<Vst2::VstIntPtr>(chunk.size()), chunk.data());
        Settle();
    }

    Vst2::AEffect* Effect;
};

std::unique_ptr<RXmlItem> Parse(const std::vector<uint8_t>& chunk) {
    RMemoryStream stream(chunk);
    auto item = std::make_unique<RXmlItem>();
    if (!item->LoadFromCompressedStream(stream).IsComplete) throw std::runtime_error("chunk is no XML");
    return item;
}

/// The item as XML text, to compare whole slots.
std::string Text(const RXmlItem& item) {
    RMemoryStream stream;
    item.Save(stream, true);
    const auto bytes = stream.GetBytes();
    return {bytes.begin(), bytes.end()};
}

class SyncorChunkSlots : public EditorTest {
protected:
    // Has to happen before the first Instance. Instances are locals of the test body, so they are
    // gone when the destructor takes the product away again.
    SyncorChunkSlots() { RSetProductEffect(&SyncorAudioEffectPluginInterface); }
    ~SyncorChunkSlots() override { RSetProductEffect(nullptr); }

    /// A: "Delay" at a quarter, phase as it is. B: "Delay" at three quarters, phase inverted.
    static void SetUpSlotsAAndB(Instance& track) {
        // Parameters belong to the slot that is current, so the order matters: 0.25 is set while
        // A, slot 0, is shown, and 0.75 and the inverted phase after the switch to slot 1. B is
        // left current.
        track.SetDelay(0.25f);
        track.SelectSlot(1);
        track.SetDelay(0.75f);
        track.Press("INV");
        ASSERT_TRUE(track.Product().IsPhaseInverted());
    }

    // Lives as long as the test, so what one instance copies is still there for another to paste.
    FakeClipboard Clipboard;
};

TEST_F(SyncorChunkSlots, SlotsAndTheABSwitchAlternateAndTheChunkHoldsBoth) {
    Instance track(&HostWindow);
    RKorvaneAudioEffectPlugin& plugin = track.Plugin();
    SetUpSlotsAAndB(track);
    // Read back instead of written as 0.75, so that the steps compare with the value the plug-in
    // itself reports.
    const float b = track.GetDelay();

    // "A/B" goes back to the slot before and, pressed again, forth; each switch tells the host every value.
    struct Step {
        int32_t Slot;
        float Delay;
        bool Inverted;
    };
    // B is current here, so three presses lead to 0, 1 and 0. The odd number leaves A current,
    // which the checks of the chunk below rely on.
    for (const Step& step : {Step{0, 0.25f, false}, Step{1, b, true}, Step{0, 0.25f, false}}) {
        // Emptied before each press, so the list holds the reports of one switch.
        Automation[track.Effect].clear();
        track.Press("AH");
        EXPECT_EQ(plugin.GetCurrentSettingsSlot(), step.Slot);
        EXPECT_EQ(track.Find<RSelector>("presets").GetSelected(), step.Slot);
        EXPECT_NEAR(track.GetDelay(), step.Delay, 1e-3) << "slot " << step.Slot;
        EXPECT_EQ(track.Product().IsPhaseInverted(), step.Inverted) << "slot " << step.Slot;
        const auto& told = Automation[track.Effect];
        // One report per parameter is needed before the next line may use the parameter's index as
        // a position in the list.
        ASSERT_EQ(static_cast<int32_t>(told.size()), plugin.GetParameterCount());
        EXPECT_NEAR(told[track.Delay()].second, step.Delay, 1e-3);
    }

    // Now in A: the chunk's own keys are A, and B is the sub-item "Preset1"; the current slot has no sub-item.
    const auto parsed = Parse(track.SaveChunk());
    const RXmlItem& chunk = *parsed;
    EXPECT_EQ(chunk.GetName().ToUtf8(), "settings");
    EXPECT_EQ(chunk.GetAttribute("PresetIndex"_s).ToUtf8(), "0");
    EXPECT_EQ(chunk.GetAttribute("InvertPhase"_s).ToUtf8(), "0");
    EXPECT_EQ(chunk.FindSubItem("Preset0"_s), nullptr);
    const RXmlItem* slotB = chunk.FindSubItem("Preset1"_s);
    ASSERT_NE(slotB, nullptr);
    EXPECT_EQ(slotB->GetAttribute("InvertPhase"_s).ToUtf8(), "1");
    // Slots from 2 on were never shown, yet each must have its own sub-item with the phase not
    // inverted.
    for (int32_t slot = 2; slot < RKorvaneAudioEffectPlugin::kSettingsSlotCount; ++slot) {
        const RXmlItem* other = chunk.FindSubItem(RString("Preset" + std::to_string(slot)));
        ASSERT_NE(other, nullptr) << slot;
        EXPECT_EQ(other->GetAttribute("InvertPhase"_s).ToUtf8(), "0");
    }
    // The two slots differ in the delay they hold.
    const RString delayKey = [&] {
        // Finds the delay's key without knowing its name: the first attribute of B whose value
        // differs from A's, leaving out the phase, which differs as well. An empty name means that
        // no such difference was found.
        for (const RAttribute& attribute : slotB->GetAttributes())
            if (attribute.Value != chunk.GetAttribute(attribute.Name) && attribute.Name != "InvertPhase"_s)
                return attribute.Name;
        return RString();
    }();
    EXPECT_FALSE(delayKey.IsEmpty()) << "slot B's delay is not in the chunk";
}

// "A/B" goes to the slot shown before the current one, whichever that is; only an instance that has shown no other
// slot since it was made or loaded goes to B.
TEST_F(SyncorChunkSlots, TheABSwitchReturnsToTheSlotShownBefore) {
    Instance track(&HostWindow);
    RKorvaneAudioEffectPlugin& plugin = track.Plugin();
    // A new instance shows slot 0, so 0 is the slot before 3 and the presses give 0, 3, 0.
    track.SelectSlot(3);
    for (const int32_t slot : {0, 3, 0}) {
        track.Press("AH");
        EXPECT_EQ(plugin.GetCurrentSettingsSlot(), slot);
        EXPECT_EQ(track.Find<RSelector>("presets").GetSelected(), slot);
    }
    track.SelectSlot(3);
    const std::vector<uint8_t> saved = track.SaveChunk();

    Instance loaded(&HostWindow);
    loaded.LoadChunk(saved);
    ASSERT_EQ(loaded.Plugin().GetCurrentSettingsSlot(), 3);
    // The saving instance had shown 0 before 3, but the loaded one goes to 1: the slot shown
    // before is not taken from the chunk. The second press returns to 3.
    for (const int32_t slot : {1, 3}) {
        loaded.Press("AH");
        EXPECT_EQ(loaded.Plugin().GetCurrentSettingsSlot(), slot);
    }
}

TEST_F(SyncorChunkSlots, AChunkLoadedIntoAnotherInstanceGivesTheSameSettingsInEverySlot) {
    Instance first(&HostWindow);
    SetUpSlotsAAndB(first);
    // Slots 0, 1 and 3 now hold different delays, set from 0.25, 0.75 and 0.625, so slots that
    // were mixed up in loading would show.
    first.SelectSlot(3);
    first.SetDelay(0.625f);
    const std::vector<uint8_t> saved = first.SaveChunk();

    Instance second(&HostWindow);
    second.LoadChunk(saved);
    EXPECT_EQ(second.Plugin().GetCurrentSettingsSlot(), 3);
    EXPECT_EQ(second.Find<RSelector>("presets").GetSelected(), 3);
    // Both instances walk the slots together and stop at the same last one. The chunks compared
    // afterwards therefore have the same current slot and can be equal as whole texts.
    for (int32_t slot = 0; slot < RKorvaneAudioEffectPlugin::kSettingsSlotCount; ++slot) {
        first.SelectSlot(slot);
        second.SelectSlot(slot);
        EXPECT_EQ(second.GetDelay(), first.GetDelay()) << "slot " << slot;
        EXPECT_EQ(second.Product().IsPhaseInverted(), first.Product().IsPhaseInverted()) << "slot " << slot;
    }
    EXPECT_EQ(Text(*Parse(second.SaveChunk())), Text(*Parse(first.SaveChunk())));
}

TEST_F(SyncorChunkSlots, CopyInOneInstanceAndPasteInAnotherTakesTheSettingsAndTellsTheHost) {
    Instance first(&HostWindow);
    SetUpSlotsAAndB(first);
    Instance second(&HostWindow);
    // The target differs from the source in slot, delay and phase: 2, 0.125 and not inverted
    // against 1, 0.75 and inverted. Each check after the paste can thus tell a change from a
    // leftover.
    second.SelectSlot(2);
    second.SetDelay(0.125f);
    const auto before = Parse(second.SaveChunk());

    first.Press("copy");
    // Cleared after the copy and just before the paste, so SelectSlot and SetDelay above leave
    // nothing in the count.
    Automation[second.Effect].clear();
    second.Press("paste");

    EXPECT_NEAR(second.GetDelay(), first.GetDelay(), 1e-6);
    EXPECT_TRUE(second.Product().IsPhaseInverted());
    EXPECT_EQ(second.Plugin().GetCurrentSettingsSlot(), 2) << "the paste goes into the current slot";
    const auto& told = Automation[second.Effect];
    ASSERT_EQ(static_cast<int32_t>(told.size()), second.Plugin().GetParameterCount());
    EXPECT_NEAR(told[second.Delay()].second, first.GetDelay(), 1e-6);

    // The chunk's own keys now are instance 1's current settings; the other slots are as they were.
    const auto mineChunk = Parse(first.SaveChunk());
    const auto pastedChunk = Parse(second.SaveChunk());
    const RXmlItem& mine = *mineChunk;
    const RXmlItem& pasted = *pastedChunk;
    EXPECT_EQ(pasted.GetAttribute("PresetIndex"_s).ToUtf8(), "2");
    for (const RAttribute& attribute : mine.GetAttributes()) {
        // The current slot is the one key that has to differ: the source is in 1, the target in 2.
        if (attribute.Name == "PresetIndex"_s) continue;
        EXPECT_EQ(pasted.GetAttribute(attribute.Name).ToUtf8(), attribute.Value.ToUtf8()) << attribute.Name.ToUtf8();
    }
    // Slot 2 is missing from the list because the current slot has no sub-item. Comparing with the
    // chunk saved before the paste shows that the source's other slots did not come along.
    for (const char* other : {"Preset0", "Preset1", "Preset3"}) {
        const RString tag(other);
        ASSERT_NE(pasted.FindSubItem(tag), nullptr);
        EXPECT_EQ(Text(*pasted.FindSubItem(tag)), Text(*before->FindSubItem(tag))) << other;
    }
}

}  // namespace
