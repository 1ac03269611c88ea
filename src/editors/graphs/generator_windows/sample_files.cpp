/*
 * Tells drive paths from others and loads audio files into a generator, either as its analysed
 * sample or as its custom cycle.
 */
#include "editors/graphs/generator_windows/sample_files.h"

#include "core/lock.h"
#include "dsp/files/audio_file.h"
#include "dsp/generator/signal_generator.h"

bool IsDriveLetterPath(const RString& path) {
    // `C:\a.wav` passes; `C:a.wav`, which is relative to the drive's current folder, and
    // `\\server\a.wav` do not.
    const char16_t drive = path[0];
    const bool letter = (drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z');
    return letter && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
}

void LoadGeneratorSample(RSignalGenerator& generator, const RString& path, RSynchronizer* settingsLock) {
    RAudioFile loaded;
    RAudioFile::Load(loaded, path);
    // Both loaders take the settings lock before the generator's; a thread that took them in the
    // opposite order could deadlock with them.
    const RSynchronizer::Locker settings(settingsLock);
    const RSynchronizer::Locker lock(generator.Synchronizer);
    generator.Sample = loaded;
    generator.SampleFilePath = path;
}

void LoadGeneratorCustomSample(RSignalGenerator& generator, const RString& path, RSynchronizer* settingsLock) {
    RAudioFile loaded;
    RAudioFile::Load(loaded, path);
    const RSynchronizer::Locker settings(settingsLock);
    const RSynchronizer::Locker lock(generator.Synchronizer);
    generator.SetCustomSample(loaded);
}
