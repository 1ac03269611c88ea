// The online preset exchange: one request takes in what the service publishes, a second sends the user's presets
// that the service never had.

#include <algorithm>
#include <limits>

#include "core/date_time.h"
#include "core/exception.h"
#include "core/thread_checks.h"
#include "core/translation.h"
#include "io/http_stream.h"
#include "io/memory_stream.h"
#include "io/web_form.h"
#include "io/xml_item.h"
#include "io/xml_iterators.h"
#include "presets/preset_manager_base.h"
#include "presets/preset_names.h"

namespace {

constexpr RString kExchangePage = "ronlinepresetexchange.php"_s;
/// The tag of a file that the exchange creates.
constexpr RString kExchangeDocumentTag = "presets"_s;
constexpr int32_t kRedirections = 5;

/// Does nothing, for an exchange without a window.
class SilentProgress : public RPresetExchangeProgress {
public:
    void SetStatus(const RString&) override {}
    void Advance() override {}
};

[[noreturn]] void ThrowServerUnreachable() {
    RThrow(RErrorCode::Network, "Could not access the preset exchange server.");
}

RHTTPStream::Fields Form(const RString& kind, const RString& command) {
    return {{"id"_s, kind}, {"cmd"_s, command}};
}

/// What the service publishes; empty when it cannot be had.
void Receive(const RString& url, const RString& kind, RPresetExchangeProgress& progress, RXmlItem& received) {
    try {
        RString host, path;
        uint16_t port = 0;
        RHTTPStream::SplitURL(url, host, path, port);
        RHTTPStream http;
        http.OpenPost(host, path, Form(kind, "receive"_s), port);
        progress.Advance();
        progress.SetStatus(RTranslate("Performing online preset exchange"));
        // An error page is no publication.
        if (http.Request(kRedirections)) {
            RMemoryStream body;
            http.CopyTo(body);
            body.Seek(0);
            // A reply cut off on the way would merge in part.
            if (!received.LoadFromCompressedStream(body).IsComplete) received.Clear();
        }
    } catch (const RException&) {
        received.Clear();
    }
    progress.Advance();
}

/// Drops the presets numbered below the local index and returns the highest number seen, at least 0. Throws for a
/// preset without a name, which would break the merge.
int64_t FilterReceived(RXmlItem& received, int64_t localIndex) {
    int64_t highest = 0;
    RXmlTreeIterator walk(received);
    while (RXmlItem* item = walk.Next()) {
        // A nameless folder would be stored, and the merge could never read the file again.
        if (item->GetName().EqualsNoCase(kDirectoryTag) && !item->FindAttribute(kFolderNameAttribute)) {
            ThrowServerUnreachable();
        }
        if (!item->GetName().EqualsNoCase(kPresetTag)) continue;
        if (!item->FindAttribute(kNameAttribute)) ThrowServerUnreachable();
        const RString* number = item->FindAttribute(kExchangeIndexAttribute);
        const int64_t index = number ? number->ToInteger() : -1;
        highest = std::max(highest, index);
        if (index < localIndex) walk.DeleteCurrent();
    }
    return highest;
}

/// Keeps the presets that were never offered and whose names do not say "preset". Returns how many it kept.
int32_t SelectUploads(RXmlItem& upload) {
    int32_t kept = 0;
    RXmlTreeIterator presets(upload);
    while (RXmlItem* item = presets.Next()) {
        if (!item->GetName().EqualsNoCase(kPresetTag)) continue;
        bool keep = false;
        if (!item->FindAttribute(kExchangeIndexAttribute)) {
            const RString name = item->GetRequiredAttribute(kNameAttribute);
            keep = !name.IsEmpty() && name.FindNoCase("preset"_s) < 0;
        }
        if (keep) {
            ++kept;
        } else {
            presets.DeleteCurrent();
        }
    }
    RXmlTreeIterator folders(upload);
    while (RXmlItem* item = folders.Next()) {
        if (item->GetName().EqualsNoCase(kDirectoryTag) && item->GetAttributes().empty() &&
            item->GetSubItemCount() == 0) {
            folders.DeleteCurrent();
        }
    }
    return kept;
}

void Send(const RString& url, const RString& kind, const RXmlItem& upload) {
    RMemoryStream packed;
    upload.SaveCompressed(packed, "utf-8"_s);
    RHTTPStream::Fields fields = Form(kind, "send"_s);
    fields.push_back({"data"_s, packed.ReadHexText(true)});
    // A connection that cannot be made reports itself.
    RString host, path;
    uint16_t port = 0;
    RHTTPStream::SplitURL(url, host, path, port);
    RHTTPStream http;
    http.OpenPost(host, path, fields, port);
    RString line;
    try {
        if (!http.Request(kRedirections)) ThrowServerUnreachable();
        http.ReadRequiredLine(line);
    } catch (const RException&) {
        ThrowServerUnreachable();
    }
    line.Trim();
    if (!line.EqualsNoCase("OK"_s)) ThrowServerUnreachable();
}

}  // namespace

RString RPresetManagerBase::GetExchangeEndpoint() {
    return "http://"_s + RWebForm::GetAddress(kExchangePage);
}

bool RPresetManagerBase::IsExchangeDue(const RXmlItem& document) const {
    constexpr int64_t kSecondsPerDay = 86400;
    if (ExchangeURL.IsEmpty()) return false;
    const RString* last = document.FindAttribute(kLastOnlineExchangeAttribute);
    if (!last) return true;
    RDateTime then;
    try {
        then.Parse(*last);
    } catch (const RException&) {
        return true;
    }
    return RDateTime::Now().ToSeconds() - then.ToSeconds() > int64_t{ExchangeInterval} * kSecondsPerDay;
}

int32_t RPresetManagerBase::PerformOnlineExchange(const RString& url, RPresetExchangeProgress* progress) {
    R_ASSERT_NOT_AUDIO_THREAD();
    SilentProgress silent;
    RPresetExchangeProgress& shown = progress ? *progress : silent;

    // A file that cannot be read whole must not be replaced by one that lacks its presets.
    const std::unique_ptr<RXmlItem> local = LoadFileForChange(kExchangeDocumentTag);
    local->SetAttribute(kLastOnlineExchangeAttribute, RDateTime::Now().ToText());
    shown.SetStatus(RTranslate("Searching for internet connection for online preset exchange"));

    RXmlItem received;
    Receive(url, KindWord, shown, received);
    if (received.GetAttributes().empty() && received.GetSubItemCount() == 0) {
        WriteFile(*local, false);
        ThrowServerUnreachable();
    }

    const int64_t localIndex = local->GetAttribute(kExchangeIndexAttribute, "0"_s).ToInteger();
    const int64_t highest = FilterReceived(received, localIndex);
    const auto newIndex = static_cast<int32_t>(std::min<int64_t>(highest, std::numeric_limits<int32_t>::max() - 1) + 1);
    const int32_t added = MergePresetTree(*local, received, newIndex);
    shown.Advance();

    RXmlItem upload;
    upload.Assign(*local);
    const int32_t uploads = SelectUploads(upload);
    shown.Advance();
    if (uploads > 0) {
        // Also the presets that were not selected, so that they are never looked at again.
        SetExchangeIndex(*local, false, "0"_s);
        Send(url, KindWord, upload);
    }
    shown.Advance();

    local->SetAttribute(kExchangeIndexAttribute, RString::Number(newIndex));
    WriteFile(*local, false);
    shown.Advance();
    return added;
}
