/*
 * Checks how preset trees are numbered, merged and stamped with an exchange index, and how the
 * manager takes over a preset file left one directory above its present place. The tree tests
 * parse small XML texts, call static functions of RPresetManagerBase and mostly compare a flat
 * list of names and stamps, so one comparison covers both order and stamping. The last test works
 * on real files: asking the manager for its path is what sets off the take-over. Its steps build
 * on the files of the steps before, so their order matters.
 */
#include "io/file.h"
#include "io/file_name.h"
#include "presets/preset_manager_base.h"
#include "support/core/printers.h"
#include "support/presets/preset_fixture.h"

namespace {

// CollectPresets sets the order of the result. A preset without an exchange index leaves nothing
// after the slash, as in "a/", while a stamped one reads "Pad/4".
std::vector<std::string> NamesOf(RXmlItem& root) {
    std::vector<RXmlItem*> presets;
    RPresetManagerBase::CollectPresets(root, presets);
    std::vector<std::string> names;
    for (const RXmlItem* preset : presets) {
        names.push_back(preset->GetAttribute("name"_s).ToUtf8() + "/" +
                        preset->GetAttribute("ExchangeIndex"_s).ToUtf8());
    }
    return names;
}

}  // namespace

// The root's a, b and f come first although folder 1 stands before them in the text. Folder 1 then
// gives its own c before the d of its subfolder. The tag matches in any case, so PRESET counts,
// while other does not.
TEST(PresetTree, NumbersAFoldersOwnPresetsBeforeItsSubFolders) {
    const auto root = ParseXml(R"(<p>
        <Directory Name="1"><Directory Name="1.1"><preset name="d"/></Directory><preset name="c"/></Directory>
        <preset name="a"/>
        <Directory Name="2"><preset name="e"/></Directory>
        <preset name="b"/>
        <PRESET name="f"/><other name="x"/></p>)");
    EXPECT_EQ(NamesOf(*root), (std::vector<std::string>{"a/", "b/", "f/", "c/", "d/", "e/"}));
}

TEST(PresetTree, MergesByNameIgnoringCaseAndStampsWhatItAdds) {
    const auto target = ParseXml(R"(<p><preset name="LEAD"/>
        <Directory Name="bass"><preset name="Sub" ExchangeIndex="7"/></Directory></p>)");
    const auto source = ParseXml(R"(<q><preset name="Lead"/><preset name="Pad" ExchangeIndex="1"/><preset name="Pad"/>
        <Directory Name="Bass"><preset name="sub"/><preset name="Wobble"/></Directory>
        <Directory Name="New"><preset name="n1"/><preset name="n2"/><preset name="n3"/>
            <Directory Name="Deep"><preset name="d1"/><preset name="d2"/></Directory></Directory></q>)");

    // Lead and sub are already there under another case and stay out. The two Pads, Wobble, n1 to
    // n3, d1 and d2 make 8. Both Pads go in, so a name is not held against its twin from the same
    // source, and the stamp 1 that one of them carries gives way to 4.
    EXPECT_EQ(RPresetManagerBase::MergePresetTree(*target, *source, 4), 8);
    EXPECT_EQ(NamesOf(*target), (std::vector<std::string>{"LEAD/", "Pad/4", "Pad/4", "Sub/7", "Wobble/4", "n1/4",
                                                          "n2/4", "n3/4", "d1/4", "d2/4"}));
    // LEAD, bass, two Pads and New: the source's Bass went into the existing folder.
    EXPECT_EQ(target->GetSubItemCount(), 5);

    // Stamping only the unmarked, or all.
    EXPECT_EQ(RPresetManagerBase::SetExchangeIndex(*target, false, "0"_s), 1);
    EXPECT_EQ(target->GetSubItem(0).GetAttribute("ExchangeIndex"_s), u"0");
    EXPECT_EQ(target->GetSubItem(1).GetSubItem(0).GetAttribute("ExchangeIndex"_s), u"7");
    EXPECT_EQ(RPresetManagerBase::SetExchangeIndex(*target, true, "9"_s), 10);
    EXPECT_EQ(target->GetSubItem(1).GetSubItem(0).GetAttribute("ExchangeIndex"_s), u"9");
}

// The name is required of presets and folders alike.
TEST(PresetTree, ANamelessEntryStopsTheMerge) {
    for (const char* source :
         {R"(<q><preset name="a"/><preset/></q>)", R"(<q><Directory><preset name="a"/></Directory></q>)"}) {
        const auto target = ParseXml("<p/>");
        EXPECT_TRUE(ThrownMessage([&] {
                        RPresetManagerBase::MergePresetTree(*target, *ParseXml(source), 1);
                    }).StartsWith("Could not find required attribute"_s))
            << source;
    }
}

TEST_F(PresetTest, TakesOverTheFileOfTheOlderPlace) {
    const RString path = Manager.GetPresetsFilePath();
    // Going up twice from the file gives the parent of its directory, so a/b/file has its older
    // place at a/file.
    const RString old =
        RFileName::Combine(RFileName::GetDirectory(RFileName::GetDirectory(path)), Manager.GetPresetsFileName());
    RFile::CreatePath(RFileName::GetDirectory(path));

    // Alone, the old file stays where it is.
    WriteFile(old, R"(<p><preset name="Old one"/></p>)");
    EXPECT_EQ(Manager.GetPresetsFilePath(), path);
    EXPECT_TRUE(RFile::Exists(old));
    EXPECT_FALSE(RFile::Exists(path));

    // Beside a new file it is merged in and deleted.
    WritePresets(R"(<p><preset name="New one"/></p>)");
    // Called for its side effect; the path it returns is of no interest here.
    Manager.GetPresetsFilePath();
    EXPECT_FALSE(RFile::Exists(old));
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"New one", "Old one"}));
    EXPECT_EQ(PresetsOf(*ReadPresets())[1]->GetAttribute("ExchangeIndex"_s), u"0");

    // When a preset of it stays out for its name, the old file is kept under another name.
    WriteFile(old, R"(<p><preset name="NEW ONE" Value="different"/><preset name="Third"/></p>)");
    Manager.GetPresetsFilePath();
    EXPECT_FALSE(RFile::Exists(old));
    // NEW ONE matches New one and is left out, yet Third is still merged. The kept copy holds the
    // whole old text, so the differing value is not lost.
    EXPECT_EQ(ReadFile(old + ".old"_s), R"(<p><preset name="NEW ONE" Value="different"/><preset name="Third"/></p>)");
    EXPECT_EQ(PresetNames(), (std::vector<std::string>{"New one", "Old one", "Third"}));

    // A file that breaks off is neither written back nor deleted; both stay for the next attempt.
    const std::string whole = ReadPresetBytes();
    // First the old file is cut, then the new one. Even a preset that was read whole before the
    // break, such as Fourth, must not be merged.
    for (const auto& [newFile, oldFile] :
         {std::pair<std::string_view, std::string_view>{whole, R"(<p><preset name="Fourth"/><preset name="Fif)"},
          {R"(<p><preset name="New one"/><Directory Name="Cut">)", R"(<p><preset name="Fourth"/></p>)"}}) {
        WritePresets(newFile);
        WriteFile(old, oldFile);
        Manager.GetPresetsFilePath();
        EXPECT_EQ(ReadPresetBytes(), newFile);
        EXPECT_EQ(ReadFile(old), oldFile);
    }
}
