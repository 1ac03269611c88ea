/*
 * Drives the support note and preset submission windows against a loopback HTTP server and checks
 * the posted form and the messages shown. The windows are modal, so a test first queues its steps
 * with Write, Submit and Answer, in the order in which the windows will open, and only then starts
 * the command. The web form's host must be pointed at the server before that. The body helpers
 * take a recorded request apart again, field by field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/note_window.h"
#include "gui_controls/controls/edit.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "main_menu_fixture.h"
#include "shell/preset_submission.h"
#include "support/gui_controls/controls/frame_fit.h"
#include "support/io/loopback_server.h"

namespace {

constexpr const char* kAccepted = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";

/// The body of a form request, and its fields decoded.
std::string BodyOf(const std::string& request) {
    // The body starts after the first blank line. Bare line feeds are accepted as a fallback, and
    // a request without a blank line gives an empty body.
    if (const size_t start = request.find("\r\n\r\n"); start != std::string::npos) return request.substr(start + 4);
    const size_t start = request.find("\n\n");
    return start == std::string::npos ? std::string() : request.substr(start + 2);
}

// Undoes percent escapes only: "%C3%A9" becomes two bytes, while a '+' stays a '+'. Digits that
// are not hexadecimal make std::stoi throw.
std::string Decode(const std::string& encoded) {
    std::string plain;
    for (size_t i = 0; i < encoded.size(); ++i) {
        // Two characters must follow the percent sign; a cut-off escape such as "a%4" is copied as
        // it stands.
        if (encoded[i] == '%' && i + 2 < encoded.size()) {
            plain += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            plain += encoded[i];
        }
    }
    return plain;
}

/// The decoded value of the field `name` of a form body; "<none>" when it is missing.
std::string FieldOf(const std::string& body, const std::string& name) {
    // The '=' is part of the key, and keys are compared only where a field starts, so "name" does
    // not match inside "attachementname=".
    const std::string key = name + "=";
    // In "a=1&text=hi" the second field starts at 4 and ends at 11; less the 5 characters of
    // "text=", 2 remain for "hi". A start equal to the size is still valid for compare, and after
    // the last field start is size + 1, which ends the loop.
    for (size_t start = 0; start <= body.size();) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        if (body.compare(start, key.size(), key) == 0)
            return Decode(body.substr(start + key.size(), end - start - key.size()));
        start = end + 1;
    }
    return "<none>";
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    // Takes two digits per byte and ignores a single one left at the end, so "414" gives "A".
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

class ContactForm : public MainMenuTest {
protected:
    /// The next note window gets these texts and Ok, or Cancel for a null note. What it held when it opened goes to
    /// `ShownNotes`.
    void Write(const char* email, const char* note, const char* picture = nullptr) {
        // The step keeps the bare pointers and runs later, so the strings must live until then, as
        // literals do.
        System->Script([this, email, note, picture] {
            RNoteWindow& window = OpenDialog<RNoteWindow>();
            // Read before any text is set, so it shows what the window itself was opened with.
            ShownNotes.push_back(window.GetNote().ToUtf8());
            if (picture) {
                System->SavePicture(window, picture);
                ExpectControlsInsideFrames(window, picture);
            }
            if (!note) return Click(*window.FindControl("cancelbutton"_s));
            window.GetEMailEdit().SetText(RString::FromUtf8(email));
            window.GetNoteEdit().SetText(RString::FromUtf8(note));
            Click(*window.FindControl("okbutton"_s));
        });
    }

    void UseServer(const LoopbackServer& server) { RWebForm::SubstituteHost(RString::FromUtf8(server.GetHost())); }

    std::vector<std::string> ShownNotes;
};

TEST_F(ContactForm, PostsTheNoteWithEveryCharacterIntactAndThanks) {
    LoopbackServer server({{kAccepted}});
    UseServer(server);
    // Holds the characters that have a meaning in a form body. Unescaped, "&subject=x" would begin
    // a field of its own. The escape \xA9 ends at the 't' because that is no hexadecimal digit; a
    // letter from a to f there would become part of it.
    const char* note = "Tom & Jerry + 50% = \xC3\xA9t\xC3\xA9\n&subject=x";
    Write("me+you@example.org", note, "contact_form");
    Answer();
    Choose(Command::ContactSupport);

    const std::vector<std::string> requests = server.GetRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    // Finding the text at position 0 with rfind tests for a prefix.
    EXPECT_EQ(requests[0].rfind("POST /submitnoteprog.php HTTP/1.0", 0), 0u) << requests[0];
    const std::string body = BodyOf(requests[0]);
    EXPECT_EQ(FieldOf(body, "text"), note);
    EXPECT_EQ(FieldOf(body, "email"), "me+you@example.org");
    EXPECT_EQ(FieldOf(body, "subject"), "SYNCOR (PROG)");
    EXPECT_EQ(FieldOf(body, "hash").size(), 32u);
    EXPECT_EQ(FieldOf(body, "attachementname"), "<none>");
    // Decode leaves '+' alone, so a blank has to travel as a percent escape for the comparison of
    // the text to hold.
    EXPECT_EQ(body.find_first_of(" +\n"), std::string::npos) << "no character goes out unescaped: " << body;
    EXPECT_EQ(Messages, (std::vector<std::string>{"Information: Your note has successfully been posted."}));
}

TEST_F(ContactForm, ANoteThatWasNotAcceptedComesBackWithItsText) {
    // A refusal without a reason, then one with the service's reason.
    LoopbackServer server(
        {{"HTTP/1.0 500 Internal Server Error\r\n\r\n"}, {std::string(kAccepted) + "Too many notes"}});
    UseServer(server);
    // Each refusal brings the note window back after its message, hence the alternation of Write
    // and Answer. The last window is cancelled, or it would go on.
    Write("", "my note");
    Answer();
    Write("", "my note");
    Answer();
    Write("", nullptr);
    Choose(Command::ContactSupport);

    EXPECT_EQ(server.GetRequests(2).size(), 2u);
    // The first window opens empty, the next two with the text that was refused.
    EXPECT_EQ(ShownNotes, (std::vector<std::string>{"", "my note", "my note"}));
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[0].rfind("Error: ", 0), 0u) << Messages[0];
    EXPECT_EQ(Messages[1], "Error: Too many notes");
}

TEST_F(ContactForm, AnEmptyNoteOrCancelSendsNothing) {
    LoopbackServer server({});
    UseServer(server);
    Write("me@example.org", "");
    Answer();
    // The error about the empty note leads back to the note window, which this step cancels.
    Write("", nullptr);
    Choose(Command::ContactSupport);
    Write("", nullptr);
    Choose(Command::ContactSupport);

    EXPECT_EQ(Messages, (std::vector<std::string>{"Error: You did not specify any note."}));
    // Two windows for the first command and one for the second.
    EXPECT_EQ(ShownNotes.size(), 3u);
    EXPECT_EQ(System->GetPendingSteps(), 0u);
}

TEST_F(ContactForm, ThePlugInMayGoWhileTheNoteWindowOrItsAnswerIsOpen) {
    System->Script([this] {
        OpenDialog<RNoteWindow>();
        // Destroys the plug-in inside the modal call, so the command has to return without
        // touching it.
        Plugin.reset();
    });
    Choose(Command::ContactSupport);
    EXPECT_EQ(System->GetModalDepth(), 0);

    LoopbackServer server({{kAccepted}});
    UseServer(server);
    // The earlier plug-in took its editor along, so both have to be made anew before the next
    // command.
    Plugin = MakeTestPlugin();
    Editor = OpenEditor(*Plugin);
    Write("", "note");
    System->Script([this] {
        OpenDialog<RMessageDialogWindow>();
        Plugin.reset();
    });
    Choose(Command::ContactSupport);
    // The note was posted before its answer appeared, so it has arrived although the plug-in is
    // gone.
    EXPECT_EQ(server.GetRequests(1).size(), 1u);
}

class PresetSubmission : public ContactForm {
protected:
    /// The next submission window gets this e-mail address and Ok, or Cancel for null.
    void Submit(const char* email) {
        System->Script([this, email] {
            auto& window = OpenDialog<RNoteWindowWithAttachement>();
            // Only null cancels; an empty address still presses Ok.
            if (!email) return Click(*window.FindControl("cancelbutton"_s));
            window.GetEMailEdit().SetText(RString::FromUtf8(email));
            Click(*window.FindControl("okbutton"_s));
        });
    }
};

TEST_F(PresetSubmission, SendsTheCurrentSettingsWithTheAuthor) {
    LoopbackServer server({{kAccepted}});
    UseServer(server);
    Submit("me@example.org");
    Answer();
    RSendPreset(*Plugin, *Editor);

    const std::vector<std::string> requests = server.GetRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    const std::string body = BodyOf(requests[0]);
    EXPECT_EQ(FieldOf(body, "subject"), "SYNCOR (PRESET)");
    EXPECT_EQ(FieldOf(body, "attachementname").rfind("Syncorpresets", 0), 0u);
    // The attachment is wrapped twice: FieldOf undoes the percent escapes, then the hexadecimal
    // digits give the XML bytes.
    const std::string document = FromHex(FieldOf(body, "attachementhex"));
    RMemoryStream stream({reinterpret_cast<const uint8_t*>(document.data()), document.size()});
    RXmlItem sent;
    sent.LoadFromStream(stream);
    EXPECT_EQ(sent.GetName(), "TESTINGPRESET"_s);
    // Stops the test here if an item is missing, since both are accessed by index below.
    ASSERT_EQ(sent.GetSubItemCount(), 2);
    const RXmlItem& preset = sent.GetSubItem(0);
    EXPECT_EQ(preset.GetName(), "preset"_s);
    EXPECT_EQ(preset.GetAttribute("name"_s), "TEST "_s) << "an empty name keeps its blank";
    EXPECT_EQ(preset.FindAttribute("compressed"_s), nullptr);
    // The name attribute already counts as one, so more than one means that something else was
    // stored.
    EXPECT_GT(preset.GetSubItemCount() + static_cast<int32_t>(preset.GetAttributes().size()), 1)
        << "the settings are in it";
    const RXmlItem& author = sent.GetSubItem(1);
    EXPECT_EQ(author.GetName(), "AUTHOR"_s);
    EXPECT_EQ(author.GetAttributes().size(), 1u);
    EXPECT_EQ(author.GetAttribute("Email"_s), "me@example.org"_s);
    EXPECT_EQ(author.GetText(), RString());
    EXPECT_EQ(Messages, (std::vector<std::string>{"Information: Your preset has successfully been submitted."}));

    // Cancelled, nothing goes out and nothing is said.
    Messages.clear();
    // No Answer is queued, because a cancelled submission shows no message to close.
    Submit(nullptr);
    RSendPreset(*Plugin, *Editor);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(PresetSubmission, ARefusalIsShown) {
    LoopbackServer server({{"HTTP/1.0 500 Internal Server Error\r\n\r\n"}});
    UseServer(server);
    // Submitted without an address, so the one message comes from the server's refusal.
    Submit("");
    Answer();
    RSendPreset(*Plugin, *Editor);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].rfind("Error: ", 0), 0u) << Messages[0];
}

}  // namespace
