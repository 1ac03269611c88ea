/*
 * Checks the note windows from their titles and stored fields to the form they send. Windows with
 * the same id share saved state, which carries the fields from one window to the next, so SetUp
 * deletes that state first. The sending tests let a loopback server stand in for the web host and
 * compare the body it received. A server's reply is part of the outcome: an empty body means
 * accepted, and a text becomes the error message.
 */
#include "dialogs/note_window.h"

#include "core/exception.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/static.h"
#include "gui_core/panel.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "io/web_form.h"
#include "io/xml_item.h"
#include "support/gui_core/gui_fixture.h"
#include "support/io/loopback_server.h"
#include "support/scratch_folder.h"

namespace {

class NoteWindows : public RGuiTest {
protected:
    // The substituted host is static state, so it is reset here, even after a failed check.
    // Otherwise a later test would send to a server that no longer runs.
    ~NoteWindows() override { RWebForm::SubstituteHost({}); }

    /// The body of the one request that the server received.
    static std::string Body(LoopbackServer& server) {
        const std::string request = server.GetRequests(1).at(0);
        // Everything after the first blank line, which ends the headers.
        return request.substr(request.find("\n\n") + 2);
    }

    // The id must exist in the window, since the control found is used without a check.
    void ClickButton(RControl& window, const char* id) {
        System.Click(window, window.FindControl(id)->GetWindowPosition() + RPoint{3, 3});
    }

    /// The windows keep their state in the module's data folder, on the scratch drive. Under Wine that folder
    /// outlives the test, so the test starts without the state of an earlier one.
    void SetUp() override {
        // These are the ids that the tests give their windows. A test with another id needs it
        // added here, or it may start with fields from an earlier run.
        for (const char* id : {"note", "SendPreset"}) {
            const RString state =
                RFileName::Combine(RWindows::Get().GetModule().GetDataPath(), RString(id) + ".winstate");
            if (RFile::Exists(state)) RFile::Delete(state);
        }
    }

    ScratchFolder Folder;
};

TEST_F(NoteWindows, TitlesFallBackAndTheExplanationIsOptional) {
    RNoteWindow plain(nullptr, "note", {});
    EXPECT_EQ(plain.GetText(), RString("Enter your note"));
    EXPECT_EQ(plain.FindControl("info"), nullptr);
    // Everything above the buttons scrolls where the screen is too small; the note takes the rest of it.
    auto* scroller = dynamic_cast<RScroller*>(plain.GetClientLayoutControl());
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(scroller->FitsWorkArea());
    EXPECT_EQ(scroller->GetContainer().GetClientLayoutControl(), &plain.GetNoteEdit());
    EXPECT_TRUE(plain.GetNoteEdit().IsMultiLine());
    EXPECT_EQ(plain.GetButtonRow().First->GetId(), RString("okbutton"));
    EXPECT_EQ(plain.GetButtonRow().Second->GetId(), RString("cancelbutton"));

    RNoteWindow explained(nullptr, "note", "Contact", RContentData::CreateFromText("Tell us."));
    EXPECT_EQ(explained.GetText(), RString("Contact"));
    EXPECT_NE(explained.FindControl("info"), nullptr);

    // This window brings its own explanation, so "info" exists without any content being passed.
    // The address is the one field whose hint does not call it optional.
    RNoteWindowWithAttachement preset("SendPreset", {});
    EXPECT_EQ(preset.GetText(), RString("Submit preset"));
    EXPECT_NE(preset.FindControl("info"), nullptr);
    EXPECT_EQ(preset.GetNameEdit().GetHintText(), RString("Not required"));
    EXPECT_EQ(preset.GetEMailEdit().GetHintText(), RString());
    EXPECT_EQ(preset.GetWebsiteEdit().GetHintText(), RString("Not required"));
    EXPECT_EQ(preset.GetNotesEdit().GetHintText(), RString("Not required"));
}

TEST_F(NoteWindows, OnlyOkConfirmsAndTheAddressButNotTheNoteComesBack) {
    const struct {
        const char* Name;
        std::function<void(RNoteWindow&)> Close;
        RModalValue Result;
    } closings[] = {
        {"Escape", [this](RNoteWindow&) { System.PressKey(RKey::Escape); }, RModalValue::Cancel},
        {"Cancel", [this](RNoteWindow& window) { ClickButton(window, "cancelbutton"); }, RModalValue::Cancel},
        {"Ok", [this](RNoteWindow& window) { ClickButton(window, "okbutton"); }, RModalValue::Ok},
    };
    bool first = true;
    for (const auto& closing : closings) {
        // A new window each time but with the same id, so what it shows on opening comes from the
        // saved state and not from a live control.
        auto window = MakeWindow<RNoteWindow>(nullptr, "note", RString());
        System.Script([&] {
            // The window closed first left its address behind for the later ones, whichever way it closed.
            EXPECT_EQ(window->GetEMail(), first ? RString() : RString("me@home.example")) << closing.Name;
            // Cleared inside the step, after the check, so the first window alone is expected to
            // open without an address.
            first = false;
            EXPECT_EQ(window->GetNote(), RString()) << closing.Name;
            window->GetEMailEdit().SetText("me@home.example");
            window->GetNoteEdit().SetText("Hello");
            closing.Close(*window);
        });
        // Closing ends the modal call but does not destroy the window, so its note can still be
        // read afterwards.
        EXPECT_EQ(window->ShowModal(nullptr), closing.Result) << closing.Name;
        EXPECT_EQ(window->GetNote(), RString("Hello"));
    }
}

TEST_F(NoteWindows, ThePresetWindowRemembersAllFourFieldsAndWritesOnlyTheFilledOnes) {
    {
        // The inner block destroys this window before the next one is made, so the values found
        // later must have been stored.
        auto window = MakeWindow<RNoteWindowWithAttachement>("SendPreset", RString());
        System.Script([&] {
            window->GetNameEdit().SetText("Ann");
            window->GetNotesEdit().SetText("Warm.");
            ClickButton(*window, "okbutton");
        });
        EXPECT_EQ(window->ShowModal(nullptr), RModalValue::Ok);
        RXmlItem author("AUTHOR");
        window->WriteAuthor(author);
        EXPECT_EQ(author.GetAttribute("Name"), RString("Ann"));
        // A field left empty writes no attribute at all, so the lookup gives null and not an empty
        // text.
        EXPECT_EQ(author.FindAttribute("Email"), nullptr);
        EXPECT_EQ(author.FindAttribute("WWW"), nullptr);
        EXPECT_EQ(author.GetText(), RString("Warm."));
    }
    auto again = MakeWindow<RNoteWindowWithAttachement>("SendPreset", RString());
    // The fields are read while the second window is open, before Escape closes it without any
    // input.
    System.Script([&] {
        EXPECT_EQ(again->GetName(), RString("Ann"));
        EXPECT_EQ(again->GetNotes(), RString("Warm."));
        System.PressKey(RKey::Escape);
    });
    EXPECT_EQ(again->ShowModal(nullptr), RModalValue::Cancel);
}

TEST_F(NoteWindows, TheWindowsTextsAreSentAsTheForm) {
    RNoteWindow note(nullptr, "note", {});
    EXPECT_THROW(RSubmitNoteFromWindow(note, "127.0.0.1:1/submitnoteprog.php", "Syncor", "1"), RException);
    // The message is checked in a second call, because EXPECT_THROW above tests just the type.
    // That earlier check also covers the case that nothing is thrown, which this block alone would
    // let pass.
    try {
        RSubmitNoteFromWindow(note, "127.0.0.1:1/submitnoteprog.php", "Syncor", "1");
    } catch (const RException& exception) {
        EXPECT_EQ(exception.Message, RString("You did not specify any note."));
    }

    LoopbackServer server({{"HTTP/1.0 200 OK\n\n"}});
    // Set before GetAddress is called below, so that the address leads to the loopback server.
    RWebForm::SubstituteHost(RString(server.GetHost()));
    note.GetNoteEdit().SetText("Great+fast");
    RSubmitNoteFromWindow(note, RWebForm::GetAddress("submitnoteprog.php"), "Syncor", "1");
    // The plus is sent as %2B, since a bare plus in a form stands for a blank. The empty address
    // is still sent as a field, and the comparison stops before the value of the hash.
    EXPECT_TRUE(Body(server).starts_with("email=&text=Great%2Bfast&subject=Syncor&hash="));

    RNoteWindowWithAttachement preset("SendPreset", {});
    preset.GetNameEdit().SetText("Ann");
    preset.GetNotesEdit().SetText("Warm");
    // A second server, because Body reads the first request a server received, and the earlier one
    // has already had the note.
    LoopbackServer second({{"HTTP/1.0 200 OK\n\n"}});
    RWebForm::SubstituteHost(RString(second.GetHost()));
    RXmlItem item("P");
    RSubmitPresetXml(preset, item, RWebForm::GetAddress("submitnoteprog.php"), "Preset", "1", "p.xml");
    const std::string body = Body(second);
    // Decoded, the text is a heading line followed by "Name: Ann" and "Notes: Warm", each ended by
    // a line feed. The empty address and website add no line.
    EXPECT_TRUE(body.starts_with("email=&text=TESTING%20PRESET%0AName%3A%20Ann%0ANotes%3A%20Warm%0A&subject=Preset"))
        << body;
    // Saved after the submission, so the comparison uses the item as the call left it.
    RMemoryStream document;
    item.Save(document);
    // The attachment travels as the hex digits of the saved document, and the dot in its name is
    // escaped as %2E.
    EXPECT_TRUE(body.ends_with("&attachementname=p%2Exml&attachementhex=" + document.ReadHexText(true).ToUtf8()))
        << body;

    // The status is 200 here as well, so the refusal can be told from the body alone.
    LoopbackServer refusing({{"HTTP/1.0 200 OK\n\nWrong hash"}});
    RWebForm::SubstituteHost(RString(refusing.GetHost()));
    try {
        RSubmitNoteFromWindow(note, RWebForm::GetAddress("submitnoteprog.php"), "Syncor", "1");
        // Reached when the call returns normally. Without it a refusal that went unnoticed would
        // pass the test.
        ADD_FAILURE() << "refused without an error";
    } catch (const RException& exception) {
        EXPECT_EQ(exception.Message, RString("Wrong hash"));
    }
}

}  // namespace
