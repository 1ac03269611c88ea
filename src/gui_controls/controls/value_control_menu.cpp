#include <vector>

#include "core/characters.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/value_control.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/layout_side.h"

// The value menu: a popup menu of all items, or for long lists whose items fall into groups by their first word, a
// window with one column of buttons for each group.

namespace {

/// A grouped window needs at least this many items, and a run of this many items more that share their first word.
constexpr int32_t kMinGroupedItems = 20;
constexpr int32_t kGroupRun = 4;
/// The modal value of the first item's button in the grouped window.
constexpr int32_t kFirstItemResult = 100;

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

/// Up to the first blank, for a text that begins with an ASCII letter; empty otherwise.
RString GetFirstWord(const RString& text) {
    if (text.IsEmpty() || !IsAsciiLetter(text[0])) return {};
    const int32_t blank = text.Find(u' ');
    return blank > 0 ? text.Left(blank) : text;
}

/// Two items of one group: the same first word, which is not empty.
bool ExtendsGroup(const RString& word, const RString& previous) {
    return !word.IsEmpty() && word.EqualsNoCase(previous);
}

/// Whether the items fall into groups: somewhere `kGroupRun` + 1 items in a row share a first word.
bool IsGrouped(const std::vector<RString>& words) {
    if (static_cast<int32_t>(words.size()) < kMinGroupedItems) return false;
    int32_t run = 0;
    for (size_t i = 1; i < words.size(); ++i) {
        run = ExtendsGroup(words[i], words[i - 1]) ? run + 1 : 0;
        if (run == kGroupRun) return true;
    }
    return false;
}

/// For each item, its column in the grouped window: a group keeps to itself, and the items between groups share one.
std::vector<int32_t> AssignColumns(const std::vector<RString>& words) {
    std::vector<int32_t> columns(words.size(), 0);
    int32_t column = 0;
    int32_t run = 1;  // The first item counts as the start of a group.
    for (size_t i = 1; i < words.size(); ++i) {
        if (ExtendsGroup(words[i], words[i - 1])) {
            ++run;
        } else if (run > 0) {
            ++column;
            run = 0;
        } else if (i + 1 < words.size() && words[i].EqualsNoCase(words[i + 1])) {
            ++column;  // Two items without a word count as alike here.
        }
        columns[i] = column;
    }
    return columns;
}

}  // namespace

void RControlValue::ShowValueMenu() {
    std::vector<RString> texts;
    {
        const auto lock = LockShared();
        if (!MenuAllowed || !HasItems()) return;
        texts.reserve(Value->GetItemCount());
        for (int32_t i = 0; i < Value->GetItemCount(); ++i) texts.push_back(Value->GetItemText(i));
    }
    std::vector<RString> words;
    words.reserve(texts.size());
    for (const RString& text : texts) words.push_back(GetFirstWord(text));
    if (IsGrouped(words)) {
        ShowGroupedValueMenu(texts, AssignColumns(words));
    } else {
        ShowPlainValueMenu(texts);
    }
}

void RControlValue::ShowPlainValueMenu(const std::vector<RString>& texts) {
    ValueMenu = MakeWindow<RMenu>(nullptr, RString());
    RMenu& menu = *ValueMenu;
    for (size_t i = 0; i < texts.size(); ++i) {
        menu.AddItem(std::make_unique<RMenuItem>(RContentData::CreateFromText(texts[i]), static_cast<int64_t>(i)));
    }
    menu.OnClose.Connect(this, [this, &menu] { OnValueMenuClosed(menu.GetResult()); });
    menu.ShowModeless(this);
}

void RControlValue::ShowGroupedValueMenu(const std::vector<RString>& texts, const std::vector<int32_t>& columns) {
    auto window = MakeWindow<RWindowMenu>(GetId() + "Menu");
    RLayout* layout = nullptr;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!layout || columns[i] != columns[i - 1]) layout = &window->AddLayout<RLayoutLeft>();
        RButton& button = window->Add<RButton>(RString::Number(i), RContentData::CreateFromText(texts[i]));
        button.SetModalValue(static_cast<RModalValue>(kFirstItemResult + static_cast<int32_t>(i)));
        layout->AddControlDefault(button);
    }
    window->RecalculateLayout();
    window->MoveOnScreen(GetScreenMousePosition());
    const RWeakPtr self(this);
    const auto result = static_cast<int32_t>(window->ShowModal(this));
    if (self && result >= kFirstItemResult) SelectValueItem(result - kFirstItemResult);
}

void RControlValue::OnValueMenuClosed(int64_t result) {
    if (result >= 0) SelectValueItem(static_cast<int32_t>(result));
}

void RControlValue::SelectValueItem(int32_t index) {
    const auto lock = LockExclusive();
    if (!Value) return;
    Value->SelectItem(index);
    PostNotify();
    Repaint();
}
