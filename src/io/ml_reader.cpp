#include "io/ml_reader.h"

#include <algorithm>

#include "core/buffered_text.h"
#include "core/characters.h"
#include "core/count_leading.h"
#include "core/exception.h"

namespace {

constexpr bool IsSpecial(char16_t c) {
    return c == u'<' || c == u'>' || c == u'"' || c == u'/' || c == u'!' || c == u'=';
}

constexpr bool IsOrdinary(char16_t c) {
    return c > u'>' || !(RIsBlank(c) || IsSpecial(c));
}

size_t CountOrdinary(std::u16string_view text) {
    return std::ranges::find_if_not(text, [](char16_t c) { return IsOrdinary(c); }) - text.begin();
}

size_t CountBlanks(std::u16string_view text) {
    return std::ranges::find_if(text, [](char16_t c) { return !RIsBlank(c); }) - text.begin();
}

void AppendWords(std::u16string& words, std::u16string_view text) {
    for (;;) {
        text.remove_prefix(CountBlanks(text));
        if (text.empty()) return;
        const size_t length = RCountLeading(text, [](char16_t c) { return !RIsBlank(c); });
        if (!words.empty()) words += u' ';
        words += text.substr(0, length);
        text.remove_prefix(length);
    }
}

[[noreturn]] void ThrowUnterminated() {
    RThrowInvalidFileContents("No ending delimiter found.");
}

}  // namespace

RMLReader::RMLReader(const RString& markup) : Line(markup), Rest(Line) {}

RMLReader::RMLReader(RBufferedReader& source) : Source(&source) {
    NextLine();
}

void RMLReader::SetEncoding(const RString& name) {
    if (Source) Source->SetCodec(REncoding::GetCodec(name));
}

char16_t RMLReader::PeekNonBlank() {
    SkipBlanks();
    return Rest.empty() ? u'\0' : Rest.front();
}

char16_t RMLReader::ReadNonBlank() {
    return PeekNonBlank() ? Take(1).front() : u'\0';
}

char16_t RMLReader::ReadSpecial() {
    return IsSpecial(PeekNonBlank()) ? Take(1).front() : u'\0';
}

RString RMLReader::ReadWord() {
    return RString(Take(IsSpecial(PeekNonBlank()) ? 1 : CountOrdinary(Rest)));
}

RString RMLReader::ReadTextUntil(char16_t delimiter) {
    Scratch.clear();
    for (bool afterBlanks = SkipBlanks(); !End; afterBlanks = SkipBlanks()) {
        if (afterBlanks) Scratch += u' ';
        if (Rest.front() == delimiter) {
            Take(1);
            break;
        }
        Scratch += TakeRun(delimiter);
    }
    // Nearly every text of an indented document is the blank between two tags.
    return Scratch == u" " ? " "_s : RString(std::u16string_view(Scratch));
}

RString RMLReader::ReadQuoted(char16_t delimiter, bool normalize) {
    if (normalize) {
        RString text = ReadTextUntil(delimiter);
        if (End) ThrowUnterminated();
        return text;
    }
    RString text;
    for (;;) {
        text.Append(Take(Rest.find(delimiter)));
        if (!Rest.empty()) break;
        if (!NextLine()) ThrowUnterminated();
    }
    Take(1);
    return text;
}

RString RMLReader::ReadUntilString(std::u16string_view terminator) {
    Scratch.clear();
    for (;;) {
        AppendWords(Scratch, Take(Rest.find(terminator)));
        if (!Rest.empty()) break;
        if (!NextLine()) ThrowUnterminated();
    }
    Take(terminator.size());
    return RString(std::u16string_view(Scratch));
}

bool RMLReader::NextLine() {
    End = End || !Source || !Source->ReadLine(Line);
    Rest = End ? std::u16string_view() : Line.View();
    return !End;
}

bool RMLReader::SkipBlanks() {
    if (!Rest.empty() && !RIsBlank(Rest.front())) return false;
    do {
        Take(CountBlanks(Rest));
    } while (Rest.empty() && NextLine());
    return true;
}

std::u16string_view RMLReader::Take(size_t count) {
    const std::u16string_view taken = Rest.substr(0, count);
    Rest.remove_prefix(taken.size());
    return taken;
}

std::u16string_view RMLReader::TakeRun(char16_t delimiter) {
    return Take(RCountLeading(Rest, [delimiter](char16_t c) { return !RIsBlank(c) && c != delimiter; }));
}
