#pragma once

#include "core/object.h"
#include "core/string.h"
#include "io/attribute.h"
#include "io/ml_reader.h"

/// The forgiving tokenizer of all markup, XML and STML alike. A subclass builds its model in the two callbacks.
///
/// Blanks in text collapse, attribute values may go without quotes, and only the entities of `RMLEntityTable` exist.
/// Comments and declarations are skipped; the "encoding" of a declaration switches the reader's codec.
class RMLParser : public RObject {
public:
    /// Reads until the input ends or a callback asks to stop, and returns whether there was any markup.
    /// Throws for malformed markup.
    bool Parse(RMLReader& reader);

protected:
    /// A tag was read; "<a/>" gives an opening and a closing call with the same list. The attributes are sorted by
    /// name, the later of two equal names first, and the handler may take them. Returns true to stop.
    virtual bool OnElement(const RString& name, RAttributeList& attributes, bool closing) = 0;
    /// A run of text was read. It is never empty, but may be one blank. Returns true to stop.
    virtual bool OnText(const RString& text) = 0;

private:
    // Each returns true to stop.
    bool ParseMarkup(RMLReader& reader, RAttributeList& attributes);
    bool ParseOpeningTag(RMLReader& reader, RAttributeList& attributes);
    bool ParseClosingTag(RMLReader& reader);
    bool ParseSection(RMLReader& reader);
};
