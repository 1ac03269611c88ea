#include "gui_controls/lists/menu_item.h"

#include "core/formatter.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/control.h"
#include "stml/stml.h"
#include "values/enum_names.h"

namespace {

// Every row of icon and text is one table row of the full height: a first cell as wide as the widest standard icon,
// faintly filled, and a second one with the text. The text is aligned left: a row that wraps on a narrow screen would
// otherwise be justified, and a line that holds one word before a long one would spread letter by letter.
constexpr const char* kIconCell = "<img icon={0} align=center valign=center>";
constexpr const char* kSeparator = "<hline>";
constexpr const char* kImageCell = "<img number=0 align=center valign=center>";
constexpr const char* kIconAndText =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3>{0}</td>"
    "<td valign=center><left>{1}</td></tr>";
// The description's cell sizes itself, and wraps where a menu narrowed to the screen gives its row less.
constexpr const char* kIconTitleAndDescription =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3>{0}</td>"
    "<td valign=center autosize=1><left><b>{1}</b><p>{2}</td></tr>";

RString MakeIconCell(std::optional<RStdIcon> icon) {
    if (!icon) return {};
    return (RFormatter(kIconCell) << REnum<RStdIcon>::GetName(*icon)).ToString();
}

RShared<RContentData> MakeSTMLContent(std::unique_ptr<RSTML> document) {
    auto content = RShared<RContentData>::Create();
    RContentData& data = content.MakeUnique();
    data.SetSTML(std::move(document));
    data.SetMargins(0, 0);
    return content;
}

std::unique_ptr<RSTML> ParseSTML(const RString& markup) {
    auto document = std::make_unique<RSTML>();
    document->SetText(markup);
    return document;
}

}  // namespace

RMenuItem::RMenuItem(RShared<RContentData> content, int64_t value) : Content(std::move(content)), Value(value) {}

RMenuItem::RMenuItem(const RString& text, std::optional<RStdIcon> icon, int64_t value)
    : RMenuItem(MakeSTMLContent(ParseSTML((RFormatter(kIconAndText) << MakeIconCell(icon) << text).ToString())),
                value) {}

RMenuItem::RMenuItem(const RString& title, const RString& description, std::optional<RStdIcon> icon, int64_t value)
    : RMenuItem(MakeSTMLContent(ParseSTML(
                    (RFormatter(kIconTitleAndDescription) << MakeIconCell(icon) << title << description).ToString())),
                value) {}

RMenuItem::RMenuItem(const RString& text, const RBitmap& image, int64_t value) : Value(value) {
    auto document = ParseSTML((RFormatter(kIconAndText) << RString(kImageCell) << text).ToString());
    document->RegisterImage(0, &image);
    Content = MakeSTMLContent(std::move(document));
}

std::unique_ptr<RMenuItem> RMenuItem::CreateSeparator() {
    auto content = RShared<RContentData>::Create();
    RContentData& data = content.MakeUnique();
    data.SetSTML(ParseSTML(kSeparator));
    data.Alignment = RAlignment::Left;
    auto separator = std::make_unique<RMenuItem>(std::move(content), 0);
    separator->SetEnabled(false);
    separator->Separator = true;
    return separator;
}

RMenuItem::~RMenuItem() = default;

void RMenuItem::SetSubmenu(RWindowPtr<Menu> submenu) {
    Submenu = submenu.get();
    OwnedSubmenu = std::move(submenu);
}

void RMenuItem::SetSubmenu(Menu* submenu) {
    OwnedSubmenu.reset();
    Submenu = submenu;
}

int64_t RMenuItem::Choose() {
    OnChosen.Post({this});
    return Value;
}

int32_t RMenuItem::MeasureContent(const RControl& control, int32_t width) const {
    return Content ? RListBoxBase::MeasureContent(control, *Content, width) : 0;
}
