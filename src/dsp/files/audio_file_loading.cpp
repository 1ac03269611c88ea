/*
 * Opens a recording by path and hands the stream to one of the RAudioFile readers. Load maps the
 * extension to a path-based loader, or tries five in turn; each loader passes its member reader to
 * LoadWith, which keeps the stream open for the length of the call. Failures travel as exceptions,
 * and a reader that throws may leave the object partly filled.
 */
#include <array>

#include "core/exception.h"
#include "dsp/files/audio_file.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/file_stream.h"

namespace {

using Reader = void (RAudioFile::*)(RStream&);

/// Opens the file, runs the reader on it, and closes the file also when the reader throws.
void LoadWith(RAudioFile& file, const RString& path, Reader reader) {
    RStdFileStream stream(path, RFileMode::Read);
    (file.*reader)(stream);
}

}  // namespace

void RAudioFile::LoadKAFFile(RAudioFile& file, const RString& path) {
    LoadWith(file, path, &RAudioFile::LoadKAF);
}
void RAudioFile::LoadWAVFile(RAudioFile& file, const RString& path) {
    LoadWith(file, path, &RAudioFile::LoadWAV);
}
void RAudioFile::LoadAIFFFile(RAudioFile& file, const RString& path) {
    LoadWith(file, path, &RAudioFile::LoadAIFF);
}
void RAudioFile::LoadFLACFile(RAudioFile& file, const RString& path) {
    LoadWith(file, path, &RAudioFile::LoadFLAC);
}
void RAudioFile::LoadMPEGFile(RAudioFile& file, const RString& path) {
    LoadWith(file, path, &RAudioFile::LoadMPEG);
}

void RAudioFile::Load(RAudioFile& file, const RString& path) {
    using Opener = void (*)(RAudioFile&, const RString&);
    const RString extension = RFile::GetExtension(path);
    const auto is = [&](const char16_t* name) { return RString::CompareNoCase(extension, name) == 0; };
    Opener opener = nullptr;
    if (is(u"mp3")) {
        opener = LoadMPEGFile;
    } else if (is(u"flac")) {
        opener = LoadFLACFile;
    } else if (is(u"wav")) {
        // Only three characters are compared, so both aif and aiff come here.
        opener = LoadWAVFile;
    } else if (RString::CompareNoCase(extension, u"aif", 3) == 0) {
        opener = LoadAIFFFile;
    } else if (is(u"kaf")) {
        opener = LoadKAFFile;
    }
    if (opener) {
        opener(file, path);
    } else {
        // Each attempt opens the path anew, so bytes consumed by a refusing reader do not shift
        // the next one's start.
        constexpr std::array<Opener, 5> kFallbacks = {LoadWAVFile, LoadAIFFFile, LoadKAFFile, LoadFLACFile,
                                                      LoadMPEGFile};
        bool loaded = false;
        for (const Opener fallback : kFallbacks) {
            try {
                fallback(file, path);
                loaded = true;
                break;
            } catch (const RException&) {
            }
        }
        if (!loaded) RThrow("Unknown audio format {0}.", RFileName::ToWindowsForm(path));
    }
    // A reader that returns without frames has already ended the search, so it fails here instead
    // of giving way to the next.
    if (file.Length < 1) throw RException(u"Empty audio file.");
}
