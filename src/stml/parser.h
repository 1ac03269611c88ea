#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "io/ml_parser.h"
#include "stml/paragraph.h"

class RSTMLContainer;
class RSTMLTableRow;

/// Turns markup into the items of a document. The markup is no tree: fonts, colours and alphas are stacks from which
/// a closing tag pops whatever is on top, and an alignment holds until the next one, across cells and rows.
class RSTMLParser : public RMLParser {
public:
    /// Appends to `document`. Throws for broken tag syntax, and the items before it stay.
    static void Parse(const RString& markup, bool singleLine, RSTMLContainer& document);

private:
    struct Tag {
        RString Name;
        RAttributeList Attributes;
        bool Closing;
    };

    /// A macro, defined by `<tagset name="...">` and the tags up to `</tagset>`.
    struct TagSet {
        std::vector<Tag> Tags;
        bool IsExpanding = false;
    };

    RSTMLParser(RSTMLContainer& document, bool singleLine, int64_t expansionBudget);

    bool OnElement(const RString& name, RAttributeList& attributes, bool closing) override;
    bool OnText(const RString& text) override;

    void HandleTag(const RString& name, const RSTMLAttributes& attributes, bool closing);
    // Each of these returns whether the tag was of its kind.
    bool HandleFormatTag(const RString& name, const RSTMLAttributes& attributes, bool closing);
    bool HandleParagraphTag(const RString& name, const RSTMLAttributes& attributes, bool closing);
    bool HandleTableTag(const RString& name, const RSTMLAttributes& attributes, bool closing);
    bool HandleObjectTag(const RString& name, const RSTMLAttributes& attributes);

    void BeginTagSet(const RSTMLAttributes& attributes);
    void ExpandTagSets(const RString& name, bool closing);
    void Expand(TagSet& set, bool closing);

    RSTMLFormat GetFormat() const;
    RSTMLParagraph& BeginParagraph();
    RSTMLRun& BeginRun();
    /// Null when no row can stand here.
    RSTMLTableRow* OpenRow();
    void OpenListItem(const RSTMLAttributes& attributes);
    void CloseRow();
    void Enter(RSTMLContainer* container);

    RSTMLContainer& Document;
    bool SingleLine;

    /// Null inside a row but outside its cells, where everything is dropped.
    RSTMLContainer* Container;
    /// Null when the next text begins a new one.
    RSTMLParagraph* Paragraph = nullptr;
    std::vector<RSTMLTableRow*> OpenRows;

    std::vector<RStdFont> Fonts;
    std::vector<RStdColor> Colors;
    std::vector<uint8_t> Alphas;
    int32_t InversionDepth = 0;
    RSTMLAlignment Alignment = RSTMLAlignment::Justify;

    /// Sets of one name stay in the order of their definitions.
    std::multimap<RString, TagSet, RLessNoCase> TagSets;
    TagSet* Recording = nullptr;
    int32_t ExpansionDepth = 0;
    int64_t ExpansionBudget;
};
