/*
 * Exercises the preset manager through the fixture's Manager, Owner and Shell: a test writes a
 * presets file, calls the manager and looks at what the owner loaded, what the shell was asked and
 * what the file holds. Shell.Answers supplies the replies to the name question, with nullopt for a
 * cancel, and Shell.Offered records the prompts. Owner.Loaded grows when the owner accepts a
 * preset. The installed shell and the random seed are static, so a test that depends on them sets
 * or restores them.
 */
#include <limits>

#include "core/event.h"
#include "core/library.h"
#include "support/core/printers.h"
#include "support/presets/preset_fixture.h"

namespace {

// The folder comes first in the text but last in the manager's order, so the values match the
// positions: Zero is 0, One is 1, Two is 2.
constexpr std::string_view kThreePresets = R"(<PresetTestpresets>
    <Directory Name="Folder"><preset name="Two" Value="2"/></Directory>
    <preset name="Zero" Value="0"/><preset name="One" Value="1" ExchangeIndex="5"/></PresetTestpresets>)";

}  // namespace

TEST_F(PresetTest, AFreshManagerHasItsDefaults) {
    RPresetManagerT<TextPresetOwner> fresh;
    EXPECT_EQ(fresh.CurrentIndex, 0);
    EXPECT_EQ(fresh.ExchangeInterval, 7);
    EXPECT_TRUE(fresh.ExchangeURL.IsEmpty());
    EXPECT_EQ(fresh.Owner, nullptr);
    // The test's own name is part of the file name, which keeps these tests from sharing a file.
    EXPECT_EQ(Manager.GetPresetsFileName(), u"PresetTestAFreshManagerHasItsDefaultspresets.xml");
}

TEST(PresetManager, DeletesTheWindowsThatItOwns) {
    struct Window : RObject {
        explicit Window(int32_t& deleted) : Deleted(deleted) {}
        ~Window() override { ++Deleted; }
        int32_t& Deleted;
    };
    int32_t deleted = 0;
    // A local object, so the manager must not delete it. It is declared after the counter that its
    // destructor increments.
    Window borrowed(deleted);
    {
        RPresetManagerT<TextPresetOwner> manager;
        manager.SetOpenWindow(new Window(deleted));
        manager.SetOpenWindow(new Window(deleted));
        EXPECT_EQ(deleted, 1);
        // The flag covers windows set after it changes: the second window came in as owned and is
        // still deleted, so the count goes from 1 to 2.
        manager.OwnsWindow = false;
        manager.SetOpenWindow(&borrowed);
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(manager.GetOpenWindow(), &borrowed);
    }
    EXPECT_EQ(deleted, 2);
    {
        RPresetManagerT<TextPresetOwner> manager;
        manager.SetOpenWindow(new Window(deleted));
    }
    EXPECT_EQ(deleted, 3);
}

TEST_F(PresetTest, NamesPresetsAndAsksForNewNames) {
    RString name = "kept"_s;
    // Without the attribute the caller's string stays as it was; an empty attribute counts as
    // present and yields the default text.
    EXPECT_FALSE(RPresetManagerBase::GetPresetName(*ParseXml("<preset/>"), name));
    EXPECT_EQ(name, u"kept");
    EXPECT_TRUE(RPresetManagerBase::GetPresetName(*ParseXml(R"(<preset name=""/>)"), name));
    EXPECT_EQ(name, u"Unnamed preset");

    RXmlItem preset("preset"_s);
    // The last argument set to true skips the question and still reports success.
    EXPECT_TRUE(RPresetManagerBase::AskNewPresetName(preset, 9, nullptr, true));
    EXPECT_TRUE(Shell.Offered.empty());
    Shell.Answers = {"  "_s};
    EXPECT_TRUE(RPresetManagerBase::AskNewPresetName(preset, 9, nullptr, false));
    // The prompt counts from one, so 9 gives "Preset 10". An answer of blanks is kept as typed; an
    // empty one is not accepted.
    EXPECT_EQ(Shell.Offered, (std::vector<RString>{"Preset 10"_s}));
    EXPECT_EQ(preset.GetAttribute("name"_s), u"  ");
    // A cancelled question leaves the name as it was; an empty answer brings the prompt back, empty.
    Shell.Answers = {std::nullopt};
    EXPECT_FALSE(RPresetManagerBase::AskNewPresetName(preset, 0, nullptr, false));
    EXPECT_EQ(preset.GetAttribute("name"_s), u"  ");
    Shell.Offered.clear();
    Shell.Answers = {""_s, "Bass"_s};
    EXPECT_TRUE(RPresetManagerBase::AskNewPresetName(preset, 0, nullptr, false));
    EXPECT_EQ(Shell.Offered, (std::vector<RString>{"Preset 1"_s, ""_s}));
    EXPECT_EQ(preset.GetAttribute("name"_s), u"Bass");
    Shell.Answers = {""_s, std::nullopt};
    EXPECT_FALSE(RPresetManagerBase::AskNewPresetName(preset, 0, nullptr, false));
    EXPECT_EQ(preset.GetAttribute("name"_s), u"Bass");

    // Without a GUI there is nobody to ask, which counts as a cancel.
    RPresetShell::Install(nullptr);
    EXPECT_FALSE(RPresetManagerBase::AskNewPresetName(preset, 0, nullptr, false));
    EXPECT_FALSE(Manager.AddCurrentPreset());
    EXPECT_FALSE(PresetsExist());
    // The shell is installed through a static call, so it is put back for whatever runs next.
    RPresetShell::Install(&Shell);
}

TEST_F(PresetTest, AppliesPresetsAndTellsOfIt) {
    std::vector<RObject*> senders;
    Manager.OnChange.Connect([&](const ROnNotifyParams& params) { senders.push_back(params.Sender); });
    Manager.OnChange.Connect([&](const ROnNotifyParams&) { senders.push_back(nullptr); });
    RXmlItem plain("preset"_s);
    plain.SetAttribute("Value"_s, "plain"_s);

    EXPECT_TRUE(Manager.ApplyPresetData(plain, nullptr));
    // The change event is queued, not sent at once: listeners hear of it when the queue runs, in
    // the order they connected, with the owner as sender.
    EXPECT_TRUE(senders.empty());
    RExecuteQueuedEvents();
    EXPECT_EQ(senders, (std::vector<RObject*>{&Owner, nullptr}));

    Owner.Refuse = true;
    EXPECT_FALSE(Manager.ApplyPresetData(plain, nullptr));
    RExecuteQueuedEvents();
    // The queue was run first, so a count still at 2 shows that a refused preset queues nothing.
    EXPECT_EQ(senders.size(), 2U);
    EXPECT_EQ(Owner.Loaded, (std::vector<RString>{"plain"_s}));
    EXPECT_EQ(Shell.Repaints, 0);
}

TEST_F(PresetTest, StepsThroughAllPresetsRoundAndRound) {
    WritePresets(kThreePresets);
    struct Case {
        int32_t Current;
        int32_t Step;
        int32_t Expected;
    };
    // The step is added and the sum taken modulo the three presets: 7 + 1 = 8 gives 2, and 0 - 1
    // gives 2. At the limits the sum must not wrap at 32 bits: 2147483648 mod 3 is 2, and
    // -2147483649 is a multiple of 3 and gives 0, where a wrapped 2147483647 would give 1.
    const Case cases[] = {
        {0, 1, 1},
        {1, 1, 2},
        {2, 1, 0},
        {0, -1, 2},
        {7, 1, 2},
        {7, -1, 0},
        {-1, 1, 0},
        {std::numeric_limits<int32_t>::max(), 1, static_cast<int32_t>((int64_t{1} << 31) % 3)},
        {std::numeric_limits<int32_t>::min(), -1, 0},
    };
    const RString values[] = {"0"_s, "1"_s, "2"_s};
    for (const Case& test : cases) {
        Manager.CurrentIndex = test.Current;
        ASSERT_TRUE(Manager.SwitchPreset(nullptr, test.Step)) << test.Current;
        EXPECT_EQ(Manager.CurrentIndex, test.Expected) << test.Current << " " << test.Step;
        EXPECT_EQ(Owner.Loaded.back(), values[test.Expected]);
    }

    // -1 from -1 of five presets: -2 + 500 = 498, and 498 mod 5 = 3.
    WritePresets(
        R"(<p><preset name="a"/><preset name="b"/><preset name="c"/><preset name="d"/><preset name="e"/></p>)");
    Manager.CurrentIndex = -1;
    EXPECT_TRUE(Manager.SwitchPreset(nullptr, -1));
    EXPECT_EQ(Manager.CurrentIndex, 3);

    // With seed 0 the first draw is 38, as DrawsFromTheSharedGenerator checks, and 38 mod 5 = 3
    // selects "d".
    RLibrary::RandomSeed = 0;
    EXPECT_TRUE(Manager.LoadRandomPreset(nullptr));
    EXPECT_EQ(Manager.CurrentIndex, 38 % 5);
    EXPECT_EQ(Manager.GetPresetCount(), 5);
}

TEST_F(PresetTest, StepsPastPresetsThatDoNotLoad) {
    // The second preset's packed data are damaged.
    WritePresets(R"(<p><preset name="a" Value="0"/><preset name="b" compressed="1">00FF</preset>)"
                 R"(<preset name="c" Value="2"/></p>)");
    // Position 0 + 1 = 1 does not load, so the step is repeated in the same direction and ends at
    // 2; going back passes over 1 again and ends at 0.
    Manager.CurrentIndex = 0;
    ASSERT_TRUE(Manager.SwitchPreset(nullptr, 1));
    EXPECT_EQ(Manager.CurrentIndex, 2);
    ASSERT_TRUE(Manager.SwitchPreset(nullptr, -1));
    EXPECT_EQ(Manager.CurrentIndex, 0);
    EXPECT_EQ(Owner.Loaded, (std::vector<RString>{"2"_s, "0"_s}));

    WritePresets(R"(<p><preset name="b" compressed="1">00FF</preset><preset name="d" compressed="1">zz</preset></p>)");
    // With no preset that loads, the search has to end by itself, and the index keeps its old
    // value.
    EXPECT_FALSE(Manager.SwitchPreset(nullptr, 1));
    EXPECT_EQ(Manager.CurrentIndex, 0);
}

TEST_F(PresetTest, WithoutPresetsNothingIsApplied) {
    // The first round runs without a file, the second with a file that holds just an empty folder;
    // both must leave the index at 1.
    for (const std::string_view file : {std::string_view(), std::string_view("<p><Directory Name=\"empty\"/></p>")}) {
        if (!file.empty()) WritePresets(file);
        Manager.CurrentIndex = 1;
        EXPECT_FALSE(Manager.SwitchPreset(nullptr, 1));
        EXPECT_FALSE(Manager.LoadRandomPreset(nullptr));
        EXPECT_FALSE(Manager.LoadPresetAt(nullptr, 0));
        EXPECT_FALSE(Manager.StorePresetAt(nullptr));
        EXPECT_EQ(Manager.GetPresetCount(), 0);
        EXPECT_EQ(Manager.CurrentIndex, 1);
        EXPECT_EQ(Manager.RandomizePreset(), 0);
    }
    EXPECT_TRUE(Owner.Loaded.empty());
}

TEST_F(PresetTest, LoadsAndStoresOnlyWithinTheFile) {
    WritePresets(kThreePresets);
    // Direct access does not wrap as SwitchPreset does: with three presets, 3 is already outside.
    for (const int32_t index : {-1, 3, std::numeric_limits<int32_t>::max()}) {
        EXPECT_FALSE(Manager.LoadPresetAt(nullptr, index)) << index;
        Manager.CurrentIndex = index;
        EXPECT_FALSE(Manager.StorePresetAt(nullptr)) << index;
    }
    EXPECT_TRUE(Owner.Loaded.empty());
    EXPECT_EQ(ReadPresetBytes(), kThreePresets);

    // The current preset's content is replaced; its name and exchange mark stay, and it is packed again.
    ASSERT_TRUE(Manager.LoadPresetAt(nullptr, 1));
    EXPECT_EQ(Owner.Loaded, (std::vector<RString>{"1"_s}));
    Owner.Value = "stored"_s;
    // The loop left CurrentIndex out of range; the load above made preset 1 current, and
    // StorePresetAt writes to the current one.
    ASSERT_TRUE(Manager.StorePresetAt(nullptr));
    EXPECT_TRUE(Shell.Offered.empty());
    const auto root = ReadPresets();
    RXmlItem& stored = *PresetsOf(*root)[1];
    EXPECT_EQ(stored.GetAttribute("name"_s), u"One");
    EXPECT_EQ(stored.GetAttribute("ExchangeIndex"_s), u"5");
    EXPECT_TRUE(stored.FindAttribute("compressed"_s));
    ASSERT_TRUE(Manager.LoadPresetAt(nullptr, 1));
    EXPECT_EQ(Owner.Loaded.back(), u"stored");
}

TEST_F(PresetTest, AddsTheCurrentStateAsANewPreset) {
    // The first preset creates the file.
    Shell.Answers = {"First"_s};
    Owner.Value = "a"_s;
    ASSERT_TRUE(Manager.AddCurrentPreset());
    EXPECT_EQ(Shell.Offered, (std::vector<RString>{"Preset 1"_s}));
    EXPECT_EQ(ReadPresets()->GetName(), Manager.KindWord + "presets"_s);

    // A cancelled name writes nothing.
    const std::string before = ReadPresetBytes();
    Shell.Answers = {std::nullopt};
    EXPECT_FALSE(Manager.AddCurrentPreset());
    EXPECT_EQ(ReadPresetBytes(), before);

    Shell.Answers = {"Second"_s};
    Owner.Value = "b"_s;
    ASSERT_TRUE(Manager.AddCurrentPreset());
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"First", "Second"}));
    // Adding appends the preset but does not make it current.
    EXPECT_EQ(Manager.CurrentIndex, 0);
    ASSERT_TRUE(Manager.LoadPresetAt(nullptr, 1));
    EXPECT_EQ(Owner.Loaded, (std::vector<RString>{"b"_s}));
}

TEST_F(PresetTest, AFileThatCannotBeReadIsNeverOverwritten) {
    // Three kinds of damage: a preset cut off inside, a cut after a complete preset, and bytes
    // that are no XML.
    for (const std::string_view damaged : {"<p><preset name=\"a\"><Band>", "<p><preset name=\"a\"/><", "\x01\x02"}) {
        WritePresets(damaged);
        // An answer is ready so that the name question cannot end the call as a cancel, which
        // would return false without an error.
        Shell.Answers = {"New"_s};
        const std::optional<RException> error = Thrown([&] { Manager.AddCurrentPreset(); });
        ASSERT_TRUE(error) << damaged;
        // Whatever it names of the file, it names as Windows writes it.
        EXPECT_FALSE(error->Message.Contains(u'/')) << error->Message;
        EXPECT_EQ(ReadPresetBytes(), damaged);
        // Storing over the first preset would write back only the part that could be read.
        Manager.CurrentIndex = 0;
        EXPECT_TRUE(Thrown([&] { Manager.StorePresetAt(nullptr); })) << damaged;
        EXPECT_EQ(ReadPresetBytes(), damaged);
    }
    // An empty file holds no presets to lose, so it counts as none.
    WritePresets("");
    Shell.Answers = {"New"_s};
    ASSERT_TRUE(Manager.AddCurrentPreset());
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"New"}));
}
