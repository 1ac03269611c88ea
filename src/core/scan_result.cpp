/*
 * Splits a text by a pattern and hands out the pieces. `Scan` walks both strings together and
 * files each piece under its placeholder's number; the read methods then take the pieces in the
 * order of these numbers, through one shared cursor, and convert them only at that point.
 */
#include "core/scan_result.h"

#include "core/characters.h"

namespace {

void SkipBlanks(const char16_t*& text) {
    while (*text != 0 && RIsBlank(*text)) ++text;
}

/// Takes the text up to `delimiter`. A blank, or the end of the pattern, stands for any blank.
RString TakeArgument(const char16_t*& text, char16_t delimiter) {
    const char16_t* start = text;
    while (*text != 0 && !(RIsBlank(delimiter) ? RIsBlank(*text) : *text == delimiter)) ++text;
    return RString(std::u16string_view(start, text));
}

/// Passes the next literal element of the pattern in both; false when the text, which has not ended, differs.
bool MatchLiteral(const char16_t*& pattern, const char16_t*& text) {
    // A run of blanks matches a run of any other length, but the text needs at least one.
    if (RIsBlank(*pattern)) {
        if (!RIsBlank(*text)) return false;
        SkipBlanks(pattern);
        SkipBlanks(text);
        return true;
    }
    // Of a doubled brace, the first is skipped and the second compared.
    if (*pattern == u'{' || *pattern == u'}') ++pattern;
    return *pattern++ == *text++;
}

}  // namespace

RScanResult RString::Scan(const RString& pattern, const RString& text) {
    RScanResult result;
    const char16_t* inPattern = pattern.Text;
    const char16_t* inText = text.Text;
    while (*inPattern != 0 && *inText != 0) {
        if (inPattern[0] == u'{' && inPattern[1] != u'{') {
            const RPlaceholder placeholder = RPlaceholder::Read(++inPattern);
            // `Read` has moved `inPattern` behind the closing brace, so it points at the
            // delimiter, which stays in the text for the next step. "{0},{1}" on ",5" stores an
            // empty argument 0 and then "5".
            const RString argument = TakeArgument(inText, *inPattern);
            // The text is consumed all the same: "{-1} {0}" on "abc 7" drops "abc" and stores "7".
            if (!placeholder.IsValid()) continue;
            result.Arguments[placeholder.Number] = {argument, placeholder.Hexadecimal};
            ++result.Count;
        } else if (!MatchLiteral(inPattern, inText)) {
            break;
        }
    }
    return result;
}

const RScanResult::Argument* RScanResult::TakeNext() {
    // A number that recurs in the pattern raises `Count` each time, so `Count` alone does not
    // bound `Next`.
    return Next < Count && Next < RPlaceholder::kMaxCount ? &Arguments[Next++] : nullptr;
}

std::optional<int64_t> RScanResult::ReadInteger(bool stopAtFailure) {
    const Argument* argument = TakeNext();
    if (!argument) return std::nullopt;
    int32_t consumed = 0;
    const int64_t value = argument->Text.ToInteger(argument->Hexadecimal ? 16 : 10, &consumed);
    // Gives the argument back and ends the result there, so later reads find nothing: if the
    // second of three fails, `Count` becomes 1. This call still returns the value.
    if (consumed == 0 && stopAtFailure) Count = --Next;
    return value;
}

// Leaves `target` as it was when no argument is left.
RScanResult& RScanResult::operator>>(double& target) {
    if (const Argument* argument = TakeNext()) target = argument->Text.ToDouble();
    return *this;
}

RScanResult& RScanResult::operator>>(RString& target) {
    if (const Argument* argument = TakeNext()) target = argument->Text;
    return *this;
}
