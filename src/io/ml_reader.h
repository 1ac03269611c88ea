#pragma once

#include <string>
#include <string_view>

#include "core/string.h"

class RBufferedReader;

/// Cuts markup into words and texts for `RMLParser`.
///
/// Characters are blanks (codes up to 32, and every line end), the special characters < > " / ! = or ordinary.
class RMLReader {
public:
    explicit RMLReader(const RString& markup);
    /// Reads line by line, as far as needed.
    explicit RMLReader(RBufferedReader& source);
    RMLReader(const RMLReader&) = delete;
    RMLReader& operator=(const RMLReader&) = delete;

    /// Whether an operation has run into the end of the input.
    bool IsEnd() const { return End; }
    /// Applies from the next line on; ignored for markup that is already text. Throws for an unknown encoding.
    void SetEncoding(const RString& name);

    /// Skips blanks and returns the next character without taking it; 0 at the end.
    char16_t PeekNonBlank();
    /// Skips blanks and takes the next character; 0 at the end.
    char16_t ReadNonBlank();
    /// Skips blanks and takes the next character if it is special; otherwise 0.
    char16_t ReadSpecial();
    /// Skips blanks and takes one special character or a run of ordinary ones; empty at the end.
    RString ReadWord();
    /// The text up to `delimiter` or the end, each run of blanks made one space. The delimiter is taken.
    RString ReadTextUntil(char16_t delimiter);
    /// The text up to `delimiter`: unchanged but for its line ends, or else as by `ReadTextUntil`. Throws at the end.
    RString ReadQuoted(char16_t delimiter, bool normalize);
    /// The words up to `terminator`, which holds no blanks, joined by single spaces. Throws at the end.
    RString ReadUntilString(std::u16string_view terminator);

private:
    bool NextLine();
    /// Returns whether there were any.
    bool SkipBlanks();
    std::u16string_view Take(size_t count);
    /// Takes characters up to a blank or `delimiter`.
    std::u16string_view TakeRun(char16_t delimiter);

    RBufferedReader* Source = nullptr;
    RString Line;
    /// What is left of the line.
    std::u16string_view Rest;
    bool End = false;
    /// Where a text of several pieces is put together.
    std::u16string Scratch;
};
