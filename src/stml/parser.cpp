/*
 * Builds a document out of markup while the reader goes through it. Tags reach `OnElement`, which
 * either records them into a tag set or hands them to `HandleTag`; text reaches `OnText` and is
 * added to the last run of the current paragraph. `Container` is where new items go and is null
 * between the cells of a row, where content is dropped. `Paragraph` is the open paragraph of that
 * container, or null when the next text has to begin one. Formats lie on stacks, and each change
 * starts a new run.
 */
#include "stml/parser.h"

#include <algorithm>
#include <optional>

#include "stml/attributes.h"
#include "stml/table.h"

namespace {

// Markup also comes from files. These bounds keep the stack small and the work in proportion to the text.
constexpr size_t kMaxRowDepth = 64;
constexpr int32_t kMaxExpansionDepth = 32;
// The budget for a whole document: 100 characters of markup allow 1600 units, which `Expand` uses
// up. Depth alone would not do, since sets that each name two others double the work at every
// level.
constexpr int64_t kExpansionsPerCharacter = 16;

template <typename T>
struct NamedTag {
    const char* Name;
    T Value;
};

constexpr NamedTag<RStdFont> kFontTags[] = {
    {"normal", RStdFont::Normal}, {"b", RStdFont::Bold},    {"i", RStdFont::Italic},  {"s", RStdFont::Small},
    {"l1", RStdFont::Large1},     {"l2", RStdFont::Large2}, {"l3", RStdFont::Large3}, {"l4", RStdFont::Large4}};

constexpr NamedTag<RStdColor> kColorTags[] = {{"cd", RStdColor::Text},      {"clight", RStdColor::Light},
                                              {"cdark", RStdColor::Dark},   {"cred", RStdColor::Red},
                                              {"cgreen", RStdColor::Green}, {"cblue", RStdColor::Blue}};

constexpr NamedTag<RSTMLAlignment> kAlignmentTags[] = {{"left", RSTMLAlignment::Left},
                                                       {"center", RSTMLAlignment::Center},
                                                       {"right", RSTMLAlignment::Right},
                                                       {"justify", RSTMLAlignment::Justify}};

template <typename T, size_t Count>
std::optional<T> FindTag(const NamedTag<T> (&tags)[Count], const RString& name) {
    for (const NamedTag<T>& tag : tags) {
        if (name.EqualsNoCase(tag.Name)) return tag.Value;
    }
    return std::nullopt;
}

// A closing tag takes off the latest entry, whatever its own name is, and does nothing on an empty
// stack.
template <typename T>
void PushOrPop(std::vector<T>& stack, T value, bool closing) {
    if (!closing) {
        stack.push_back(value);
    } else if (!stack.empty()) {
        stack.pop_back();
    }
}

template <typename T>
std::optional<T> GetTop(const std::vector<T>& stack) {
    return stack.empty() ? std::nullopt : std::optional(stack.back());
}

RStdIcon ChooseBullet(const RSTMLAttributes& attributes) {
    int32_t size = 2;
    attributes.Read("size", size);
    // Sizes other than 1 and 2 get the third bullet.
    return size == 1 ? RStdIcon::Bullet1 : size == 2 ? RStdIcon::Bullet2 : RStdIcon::Bullet3;
}

}  // namespace

void RSTMLParser::Parse(const RString& markup, bool singleLine, RSTMLContainer& document) {
    RSTMLParser parser(document, singleLine, kExpansionsPerCharacter * markup.GetLength());
    RMLReader reader(markup);
    // Qualified, because the static `Parse` of this class hides the inherited one.
    parser.RMLParser::Parse(reader);
}

RSTMLParser::RSTMLParser(RSTMLContainer& document, bool singleLine, int64_t expansionBudget)
    : Document(document), SingleLine(singleLine), Container(&document), ExpansionBudget(expansionBudget) {}

bool RSTMLParser::OnElement(const RString& name, RAttributeList& attributes, bool closing) {
    if (name.EqualsNoCase("tagset")) {
        // Every tagset tag ends the recording, an opening one too, so sets do not nest. It has to
        // be looked at before `Recording`, or the closing tag would be recorded as part of the
        // set.
        Recording = nullptr;
        if (!closing) BeginTagSet(RSTMLAttributes(attributes));
    } else if (Recording) {
        Recording->Tags.push_back({name, attributes, closing});
    } else {
        HandleTag(name, RSTMLAttributes(attributes), closing);
    }
    return false;
}

bool RSTMLParser::OnText(const RString& text) {
    if (!Container) return false;
    std::vector<RSTMLRun>& runs = (Paragraph ? *Paragraph : BeginParagraph()).Runs;
    // Blanks are trimmed until the paragraph has its first text, so that line breaks and
    // indentation after a tag do not show. Text that is all blanks leaves the run empty, and the
    // next piece is trimmed as well.
    const bool startsParagraph = runs.size() == 1 && runs.front().Text.IsEmpty();
    runs.back().Text += text;
    if (startsParagraph) runs.back().Text.TrimLeft();
    return false;
}

void RSTMLParser::HandleTag(const RString& name, const RSTMLAttributes& attributes, bool closing) {
    // The first handler that knows the name ends the search, so a tag set cannot replace a
    // built-in opening tag. Objects have no closing form.
    const bool isBuiltIn = HandleFormatTag(name, attributes, closing) ||
                           HandleParagraphTag(name, attributes, closing) || HandleTableTag(name, attributes, closing) ||
                           (!closing && HandleObjectTag(name, attributes));
    if (!isBuiltIn) ExpandTagSets(name, closing);
}

bool RSTMLParser::HandleFormatTag(const RString& name, const RSTMLAttributes& attributes, bool closing) {
    if (const auto font = FindTag(kFontTags, name)) {
        PushOrPop(Fonts, *font, closing);
    } else if (const auto color = FindTag(kColorTags, name)) {
        PushOrPop(Colors, *color, closing);
    } else if (name.EqualsNoCase("alpha")) {
        const RString* value = attributes.FindEarliest("value");
        PushOrPop(Alphas, value ? static_cast<uint8_t>(value->ToInteger()) : kOpaque, closing);
    } else if (name.EqualsNoCase("ci")) {
        // A closing tag too many is ignored and does not use up a later opening one.
        InversionDepth = std::max(0, InversionDepth + (closing ? -1 : 1));
    } else {
        return false;
    }
    // Text that follows must not join the run with the former format.
    if (Container) BeginRun();
    return true;
}

bool RSTMLParser::HandleParagraphTag(const RString& name, const RSTMLAttributes& attributes, bool closing) {
    const std::optional<RSTMLAlignment> alignment = FindTag(kAlignmentTags, name);
    if (!alignment && !name.EqualsNoCase("p")) return false;
    if (closing) {
        Paragraph = nullptr;
    } else {
        // Closing tags leave the alignment as it is, so a plain "p" takes that of the latest
        // alignment tag.
        Alignment = alignment.value_or(Alignment);
        if (Container) BeginParagraph().ReadAttributes(attributes);
    }
    return true;
}

bool RSTMLParser::HandleTableTag(const RString& name, const RSTMLAttributes& attributes, bool closing) {
    const bool isRow = name.EqualsNoCase("tr");
    const bool isListItem = name.EqualsNoCase("li");
    if (closing && (isRow || isListItem)) {
        CloseRow();
    } else if (isRow) {
        if (RSTMLTableRow* row = OpenRow()) row->ReadAttributes(attributes);
    } else if (isListItem) {
        OpenListItem(attributes);
    } else if (!name.EqualsNoCase("td")) {
        return false;
    } else if (!OpenRows.empty()) {
        // After a closing tag no cell is current, and what comes before the next one is dropped.
        // Outside a row the tag has no effect, but still counts as handled.
        RSTMLTableCell* cell = closing ? nullptr : &OpenRows.back()->Cells.emplace_back();
        if (cell) cell->ReadAttributes(attributes);
        Enter(cell);
    }
    return true;
}

bool RSTMLParser::HandleObjectTag(const RString& name, const RSTMLAttributes& attributes) {
    if (name.EqualsNoCase("img")) {
        if (!Container) return true;
        BeginRun().Image.emplace().ReadAttributes(attributes);
        // The text that follows needs a run of its own, because a run with a picture shows no
        // text.
        BeginRun();
    } else if (name.EqualsNoCase("hline")) {
        if (Container) Container->Add<RSTMLLine>().ReadAttributes(attributes);
        // Text after the rule begins a new paragraph below it.
        Paragraph = nullptr;
    } else if (name.EqualsNoCase("rectangle")) {
        if (Container) Container->Add<RSTMLRectangle>().ReadAttributes(attributes);
    } else if (name.EqualsNoCase("indicator")) {
        if (Container) Container->Add<RSTMLIndicator>().ReadAttributes(attributes);
    } else {
        return false;
    }
    return true;
}

void RSTMLParser::BeginTagSet(const RSTMLAttributes& attributes) {
    const RString* name = attributes.Find("name");
    // Sets may share a name, and are then expanded one after the other. The pointer stays valid
    // when more are added, as the elements of such a map do not move.
    Recording = &TagSets.emplace(name ? *name : RString(), TagSet())->second;
}

void RSTMLParser::ExpandTagSets(const RString& name, bool closing) {
    if (ExpansionDepth == kMaxExpansionDepth) return;
    ++ExpansionDepth;
    const auto [first, last] = TagSets.equal_range(name);
    // The budget is tested before each set, so it is overdrawn by no more than the cost of what is
    // already under way.
    for (auto set = first; set != last && ExpansionBudget > 0; ++set) Expand(set->second, closing);
    --ExpansionDepth;
}

void RSTMLParser::Expand(TagSet& set, bool closing) {
    // Paid even by a set that is refused below, and by an empty one. A set of 4 tags costs 5, so
    // markup of 10 characters, with 160 units, pays for 32 of them.
    ExpansionBudget -= 1 + std::ssize(set.Tags);
    // A set that names itself, directly or through others, is left out on the inner level and does
    // not recurse.
    if (set.IsExpanding) return;
    set.IsExpanding = true;
    if (closing) {
        // Undoes the opening tags from the last to the first, so a set of "b" and "cred" closes
        // the colour before the font.
        for (auto tag = set.Tags.rbegin(); tag != set.Tags.rend(); ++tag) {
            if (!tag->Closing) HandleTag(tag->Name, RSTMLAttributes(tag->Attributes), true);
        }
    } else {
        // `HandleTag` never records, so the tags do not change under this loop.
        for (const Tag& tag : set.Tags) HandleTag(tag.Name, RSTMLAttributes(tag.Attributes), tag.Closing);
    }
    set.IsExpanding = false;
}

RSTMLFormat RSTMLParser::GetFormat() const {
    return {GetTop(Fonts), GetTop(Colors), GetTop(Alphas).value_or(kOpaque), InversionDepth > 0};
}

RSTMLParagraph& RSTMLParser::BeginParagraph() {
    // Needs a container, which the callers check for.
    Paragraph = &Container->Add<RSTMLParagraph>();
    Paragraph->Alignment = Alignment;
    Paragraph->SingleLine = SingleLine;
    Paragraph->Runs.front().Format = GetFormat();
    return *Paragraph;
}

RSTMLRun& RSTMLParser::BeginRun() {
    std::vector<RSTMLRun>& runs = (Paragraph ? *Paragraph : BeginParagraph()).Runs;
    // An empty run is used again with the new format, so that tags in a row leave no empty runs
    // behind.
    if (runs.back().GetLength() > 0) runs.emplace_back();
    runs.back().Format = GetFormat();
    return runs.back();
}

RSTMLTableRow* RSTMLParser::OpenRow() {
    // A row that is refused changes nothing, and its content goes on in the current container.
    if (!Container || OpenRows.size() == kMaxRowDepth) return nullptr;
    OpenRows.push_back(&Container->Add<RSTMLTableRow>());
    // A row holds only cells, so nothing can be added until the first one is opened.
    Enter(nullptr);
    return OpenRows.back();
}

void RSTMLParser::OpenListItem(const RSTMLAttributes& attributes) {
    RSTMLTableRow* row = OpenRow();
    if (!row) return;
    RSTMLTableCell& bullet = row->Cells.emplace_back();
    bullet.AutoSize = true;
    bullet.VerticalAlignment = RVerticalObjectLayout::Center;
    bullet.Add<RSTMLImage>().Source = ChooseBullet(attributes);
    // The second cell is current at once, so a list item needs no cell tag for its text.
    Enter(&row->Cells.emplace_back());
}

void RSTMLParser::CloseRow() {
    if (OpenRows.empty()) return;
    // The outer row surely has a cell: as long as it has none, `Container` is null and `OpenRow`
    // opens no row in it.
    OpenRows.pop_back();
    // A row inside another one stands in that one's last cell.
    Enter(OpenRows.empty() ? &Document : &OpenRows.back()->Cells.back());
}

void RSTMLParser::Enter(RSTMLContainer* container) {
    Container = container;
    // `OnText` prefers an open paragraph to the container, so keeping it would send text to the
    // place just left.
    Paragraph = nullptr;
}
