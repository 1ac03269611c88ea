/*
 * Pins down the random mixing of presets: first the shared generator, then the mixing of two
 * trees, then the manager's choice of presets to cross. The random state is the static
 * RLibrary::RandomSeed, so a test that needs a certain sequence sets it first, while the tests of
 * the manager check what holds for any draw.
 */
#include <string>

#include "core/library.h"
#include "support/core/printers.h"
#include "support/presets/preset_fixture.h"

namespace {

// Gives presets numbered from 0, with the number as Value and Band: "x" and 8 make x0 to x7.
std::string Presets(const char* prefix, int32_t count) {
    std::string presets;
    for (int32_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        presets +=
            "<preset name=\"" + std::string(prefix) + n + "\" Value=\"" + n + "\"><Band>" + n + "</Band></preset>";
    }
    return presets;
}

}  // namespace

TEST(PresetRandomizer, DrawsFromTheSharedGenerator) {
    RLibrary::RandomSeed = 0;
    EXPECT_EQ(RLibrary::NextRandom(), 38U);
    EXPECT_EQ(RLibrary::NextRandom(), 7719U);
}

TEST(PresetRandomizer, MixesTwoTreesAtRandom) {
    // Many seeds give the random choices room to fall either way; the checks hold for both
    // outcomes.
    for (uint32_t seed = 0; seed < 200; ++seed) {
        RLibrary::RandomSeed = seed;
        const auto target = ParseXml(R"(<preset name="t" Only="mine" Both="t">t<A x="t"/><A x="t2"/><Keep/></preset>)");
        const auto source =
            ParseXml(R"(<preset name="s" Both="s">s<A x="s"><Deep/></A><New y="s"><Child/></New></preset>)");
        RPresetManagerBase::MixPresetItems(*target, *source);

        // What only the target has stays; what comes from the source is the source's.
        EXPECT_EQ(target->GetAttribute("Only"_s), u"mine");
        EXPECT_TRUE(target->FindSubItem("Keep"_s));
        // The source has a single A, which pairs with the first A here and is then gone, so the
        // second stays as it was.
        EXPECT_EQ(target->GetSubItem(1).GetAttribute("x"_s), u"t2");
        const RString first = target->GetSubItem(0).GetAttribute("x"_s);
        EXPECT_TRUE(first == u"t" || first == u"s");
        // A matched sub-item is used up; an unmatched one arrives without its own sub-items.
        EXPECT_EQ(source->GetSubItemCount(), 1);
        if (const RXmlItem* added = target->FindSubItem("New"_s)) {
            EXPECT_EQ(added->GetAttribute("y"_s), u"s");
            EXPECT_EQ(added->GetSubItemCount(), 0);
        }
    }
}

TEST_F(PresetTest, CrossesPresetsOfTheRandomizerFolders) {
    struct Case {
        std::string File;
        int32_t Result;
    };
    // A randomizer folder directly under the root supplies the presets by itself, so r0 does not
    // add to the 8, and the multi folder gives 20 * 20 = 400. One nested under Top has no such
    // effect: 2 + 8 = 10. A lone preset has no partner, hence 0.
    const Case cases[] = {
        {"<p>" + Presets("r", 1) + "<Directory Name=\"randomizer\">" + Presets("x", 8) + "</Directory></p>", 8},
        {"<p>" + Presets("r", 3) + "<Directory Name=\"Randomizer Multi\">" + Presets("m", 20) + "</Directory></p>",
         400},
        {"<p>" + Presets("r", 2) + "<Directory Name=\"Top\"><Directory Name=\"Randomizer\">" + Presets("x", 8) +
             "</Directory></Directory></p>",
         10},
        {"<p>" + Presets("r", 2) + "</p>", 2},
        {"<p>" + Presets("r", 1) + "</p>", 0},
    };
    for (const Case& test : cases) {
        WritePresets(test.File);
        Owner.Loaded.clear();
        EXPECT_EQ(Manager.RandomizePreset(), test.Result) << test.File;
        EXPECT_EQ(Owner.Loaded.size(), test.Result > 0 ? 1U : 0U);
    }
    EXPECT_EQ(Manager.CurrentIndex, 0);
}

TEST_F(PresetTest, TheMixIsMarkedAsEdited) {
    WritePresets("<p>" + Presets("a", 2) + "</p>");
    struct MarkReader : TextPresetOwner {
        bool LoadPreset(RXmlItem& preset, RControl* parent) override {
            const RXmlItem* mark = preset.FindSubItem("ActivePreset"_s);
            Edit = mark ? mark->GetAttribute("Edit"_s) : RString();
            return TextPresetOwner::LoadPreset(preset, parent);
        }
        RString Edit;
    } reader;
    RPresetManagerT<TextPresetOwner> manager;
    // The file name depends on KindWord, so this manager finds the file that the fixture wrote.
    manager.KindWord = Manager.KindWord;
    manager.Owner = &reader;
    EXPECT_EQ(manager.RandomizePreset(), 2);
    EXPECT_EQ(reader.Edit, u"1");
    reader.Refuse = true;
    // The two presets are still there; 0 says that the owner refused the mix.
    EXPECT_EQ(manager.RandomizePreset(), 0);
}
