/*
 * Checks the conversion of STML tags to HTML against a table of inputs and exact results, running
 * each input through it once and then twice.
 */
#include <gtest/gtest.h>

#include "core/string.h"
#include "stml/stml.h"

namespace {

// ToHTML changes its argument in place, so a copy is converted.
RString Converted(const RString& text) {
    RString html = text;
    RSTML::ToHTML(html);
    return html;
}

// Tags are matched whatever their case and one by one, so a lone closing tag is replaced too. Only
// the bare "<p>" becomes a break, and "shortcutnop" must not be taken for "shortcut".
TEST(StmlHtml, ReplacesTheTableOfTagsAndNothingElse) {
    const struct {
        const char16_t* Stml;
        const char16_t* Html;
    } cases[] = {
        {u"", u""},
        {u"<p><NAME>Gain</Name> is <value>3 dB</value></p>",
         u"<br /><span class=\"name\">Gain</span> is <span class=\"value\">3 dB</span>"},
        {u"lone </value>", u"lone </span>"},
        {u"<p singleline>x</p>", u"<p singleline>x"},
        {u"<l1>a</l1><l2>b</l2><L3>c</l3>", u"<h2>a</h2><h1>b</h1><h1>c</h1>"},
        {u"<b>&<i>\u00e9</i>", u"<b>&<i>\u00e9</i>"},
        {u"<cred>r</cred><cblue>b</cblue><cgreen>g</cgreen>",
         u"<span class=\"cred\">r</span><span class=\"cblue\">b</span><span class=\"cgreen\">g</span>"},
        {u"<shortcutnop>x</shortcutnop><shortcut>y</shortcut>",
         u"<span class=\"shortcutnop\">x</span><span class=\"shortcut\">y</span>"},
    };
    for (const auto& [stml, html] : cases) {
        EXPECT_EQ(Converted(RString(stml)), RString(html)) << RString(stml).ToUtf8();
        // Converting again changes nothing.
        EXPECT_EQ(Converted(Converted(RString(stml))), RString(html));
    }
}

}  // namespace
