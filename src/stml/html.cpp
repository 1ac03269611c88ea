/*
 * Turns markup into HTML by replacing text in place, one pass for each tag of the two tables. No
 * replacement contains a tag that a table lists, so the passes do not disturb each other.
 */
#include "core/string.h"
#include "stml/stml.h"

namespace {

/// These become spans of the class with their name, which the manual's style sheet formats.
constexpr const char* kSpanTags[] = {"name",      "shortcut", "shortcutnop", "control", "value", "range",
                                     "reference", "symbol",   "example",     "cred",    "cblue", "cgreen"};

struct Translation {
    const char* Tag;
    const char* Opening;
    const char* Closing;
};

// An empty closing text simply removes the closing tag.
constexpr Translation kOtherTags[] = {
    {"p", "<br />", ""}, {"l1", "<h2>", "</h2>"}, {"l2", "<h1>", "</h1>"}, {"l3", "<h1>", "</h1>"}};

// Only the bare form of a tag matches; one written with attributes stays as it is.
void ReplaceTag(RString& text, const char* tag, const RString& opening, const RString& closing) {
    text.ReplaceAll("<"_s + tag + ">", opening);
    text.ReplaceAll("</"_s + tag + ">", closing);
}

}  // namespace

void RSTML::ToHTML(RString& text) {
    for (const char* tag : kSpanTags) ReplaceTag(text, tag, "<span class=\""_s + tag + "\">", "</span>");
    for (const Translation& each : kOtherTags) ReplaceTag(text, each.Tag, each.Opening, each.Closing);
}
