#pragma once

#include "core/string.h"

class RSignalGenerator;
class RSynchronizer;

/// Whether `path` is an absolute path on a lettered drive ("C:\..." or "C:/..."): the only kind that the file
/// dialog gives and the only kind that is read unasked, so that a path from a foreign preset reaches no network host
/// or device.
bool IsDriveLetterPath(const RString& path);

/// Reads the audio file at `path` as the generator's analysed sample and remembers the path. The file is read aside
/// and swapped in under the generator's lock only when it was read whole; on failure this throws and the generator
/// keeps its sample and path. The file is read before `settingsLock` (the lock under which another thread writes the
/// generator's settings, or null) is taken, so a slow disk holds up no automation.
void LoadGeneratorSample(RSignalGenerator& generator, const RString& path, RSynchronizer* settingsLock = nullptr);

/// Reads the audio file at `path` as the generator's custom cycle, under its lock. On failure (an unreadable or empty
/// file) this throws and the generator keeps its cycle. The file is read before `settingsLock` is taken.
void LoadGeneratorCustomSample(RSignalGenerator& generator, const RString& path, RSynchronizer* settingsLock = nullptr);
