/*
 * Sends one GET request and reads up to two lines of the reply, a verdict and then a version.
 * `FindNewerVersion` reports the lack of an update as an empty optional and any trouble as an
 * exception; `Run` turns each outcome into its own box. The same page serves a second time, with
 * another command, to lead the browser to the download.
 */
#include "shell/update_check.h"

#include <array>

#include "core/exception.h"
#include "core/formatter.h"
#include "core/thread_checks.h"
#include "core/translation.h"
#include "dialogs/message_dialog_window.h"
#include "io/file.h"
#include "io/http_stream.h"
#include "io/web_form.h"
#include "shell/header_bar.h"

namespace {

constexpr const char* kPage = "updatecheck.php";
constexpr const char* kNoUpdates = "No new updates have been found.";

// The end of the reply and an overlong line both become exceptions, so the caller gets a whole
// line or nothing.
RString ReadReplyLine(RStream& reply) {
    // Room for the longest line, the byte that shows a longer one, and the terminating zero.
    std::array<char, RUpdateCheck::kMaxLineLength + 2> line{};
    const RReadLineResult result = reply.ReadLine(line.data(), static_cast<int32_t>(line.size()));
    if (result == RReadLineResult::End) RStream::ThrowReadError();
    if (result == RReadLineResult::Partial) RThrow(RErrorCode::Http, "The reply of the server is not understood.");
    return RString(line.data());
}

}  // namespace

namespace RUpdateCheck {

std::optional<RString> FindNewerVersion(int32_t timeout) {
    RString host, path;
    uint16_t port = 0;
    RHTTPStream::SplitURL(RWebForm::GetAddress(kPage), host, path, port);
    RHTTPStream http;
    http.SetTimeout(timeout);
    http.OpenGet(host, path, {{"cmd"_s, "check"_s}, {"product"_s, RString(RHeaderBar::kProductName)}}, port);
    // An error page is no answer of the check, whatever it says.
    if (!http.Request(1)) RThrow(RErrorCode::Http, "The server answered with the status {0}.", http.GetStatus());
    // The version line is read only after "OK"; any other first line counts as no update, and the
    // rest of the reply is left unread.
    if (!ReadReplyLine(http).EqualsNoCase("OK")) return std::nullopt;
    RString version = ReadReplyLine(http);
    if (version.EqualsNoCase(RHeaderBar::kProductVersion)) return std::nullopt;
    return version;
}

void Run(RControl& parent, int32_t timeout) {
    R_ASSERT_GUI_THREAD();
    // An exception can arrive after a box has been open, and the parent may be gone by then. The
    // weak pointer shows this before the error box would use the parent.
    const RWeakPtr<RControl> alive(&parent);
    try {
        const std::optional<RString> version = FindNewerVersion(timeout);
        if (!version) {
            RMessageDialogWindow::Information(RContentData::CreateFromText(RTranslate(kNoUpdates)), &parent);
            return;
        }
        const RString question = RFormat(
            RTranslate("There is a newer version {0} available. Would you like to proceed to the download page?"),
            *version);
        if (!RMessageDialogWindow::Question(RContentData::CreateFromText(question), &parent, true)) return;
        // Here the query is put together by hand, so the product name is encoded first: a space or
        // an ampersand in it would otherwise break up the address.
        RFile::ExecuteWWW(u"http://"_s + RWebForm::GetAddress(kPage) + u"?cmd=redirect&product="_s +
                          RHTTPStream::EncodeFormValue(RHeaderBar::kProductName));
    } catch (const RException&) {
        if (!alive) return;
        RMessageDialogWindow::Error(RContentData::CreateFromText(RTranslate(
                                        "Couldn't connect to Korvane server. Please check your internet connection.")),
                                    &parent);
    }
}

}  // namespace RUpdateCheck
