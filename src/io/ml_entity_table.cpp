#include "io/ml_entity_table.h"

#include <algorithm>
#include <string_view>

#include "core/characters.h"
#include "core/count_leading.h"

namespace {

struct Entity {
    char16_t Character;
    std::u16string_view Reference;
};

constexpr Entity kEntities[] = {
    {u'&', u"&amp;"}, {u'<', u"&lt;"}, {u'>', u"&gt;"}, {u'\'', u"&apos;"}, {u'"', u"&quot;"}, {u'\n', u"&#10;"},
};

const Entity* FindByCharacter(char16_t character) {
    for (const Entity& entity : kEntities) {
        if (entity.Character == character) return &entity;
    }
    return nullptr;
}

/// The entity whose reference `text` begins with.
const Entity* FindByReference(std::u16string_view text) {
    const auto same = [](char16_t written, char16_t lower) { return RToLower(written) == lower; };
    for (const Entity& entity : kEntities) {
        if (std::ranges::equal(text.substr(0, entity.Reference.size()), entity.Reference, same)) return &entity;
    }
    return nullptr;
}

/// The size of the text when there is none.
size_t FindAmpersand(std::u16string_view text, size_t start) {
    return start + RCountLeading(text.substr(start), [](char16_t c) { return c != u'&'; });
}

}  // namespace

RString RMLEntityTable::Encode(const RString& text) {
    const std::u16string_view source = text;
    RString result;
    size_t copied = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        if (const Entity* entity = FindByCharacter(source[i])) {
            result.Append(source.substr(copied, i - copied)).Append(entity->Reference);
            copied = i + 1;
        }
    }
    return copied == 0 ? text : result.Append(source.substr(copied));
}

RString RMLEntityTable::Decode(RString text) {
    const std::u16string_view source = text;
    RString result;
    size_t copied = 0;
    for (size_t i = FindAmpersand(source, 0); i < source.size(); i = FindAmpersand(source, i + 1)) {
        if (const Entity* entity = FindByReference(source.substr(i))) {
            result.Append(source.substr(copied, i - copied)).Append(entity->Character);
            copied = i + entity->Reference.size();
        }
    }
    if (copied == 0) return text;
    return result.Append(source.substr(copied));
}
