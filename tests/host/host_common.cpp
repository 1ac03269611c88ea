/*
 * Drives plug-in instances the way a host does, with audio, a transport and a song position, and
 * supplies the signals, states and WAV files that go with it. A Library loads the module and
 * creates instances from it. Audio then reaches them along two paths: RenderAll steps through
 * whole inputs at once and returns the outputs, while a Player feeds looped tracks from its own
 * thread until it is destroyed and discards what comes out. In the Player, Song supplies the
 * position of each block as a Transport. Parameter edits cross between threads in a list guarded
 * by a lock.
 */
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "plugin_host.h"

namespace TestHost {

// The first parameter with this name wins; -1 means that none has it.
int64_t Instance::FindParameter(const std::string& name) {
    for (const ParameterInfo& parameter : GetParameters()) {
        if (parameter.Name == name) return parameter.ID;
    }
    return -1;
}

// Hands over the edits gathered so far, in the order they were recorded, and leaves the list empty
// under the same lock. An edit is therefore returned by one call alone, and one recorded meanwhile
// waits for the next call.
std::vector<std::pair<uint32_t, double>> Instance::TakeEdits() {
    const std::lock_guard lock(EditsLock);
    return std::exchange(Edits, {});
}

void Instance::RecordEdit(uint32_t id, double value) {
    const std::lock_guard lock(EditsLock);
    Edits.emplace_back(id, value);
}

namespace {

/// Longer than any wait of the plug-in's threads between two looks at their stop flags.
constexpr DWORD kUnloadedGrace = 200;

// Writes the fault to stderr and flushes it before ending the process, because TerminateProcess
// runs no destructors and flushes no C streams. Whoever started the host can tell a fault by the
// exit code kFaultExitCode.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    std::fprintf(stderr, "The host faulted: exception %08lX at %p in thread %lu\n", record.ExceptionCode,
                 record.ExceptionAddress, GetCurrentThreadId());
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), kFaultExitCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// An entry that the module does not export counts as success, so only an entry that exists and
// returns false makes this false.
bool CallEntry(HMODULE module, const char* name) {
    const FARPROC entry = GetProcAddress(module, name);
    return !entry || reinterpret_cast<bool (*)()>(reinterpret_cast<void*>(entry))();
}

}  // namespace

// Wine reports no handle count; its handles are small multiples of four, which can be tried one by one.
int32_t CountHandles() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return static_cast<int32_t>(count);
    int32_t handles = 0;
    // Tries the 16383 values from 4 to 65532; GetHandleInformation succeeds for those that are
    // open handles. Handles above that range are not counted.
    for (uintptr_t value = 4; value < (1 << 16); value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++handles;
    }
    return handles;
}

void ReportFaults() {
    SetUnhandledExceptionFilter(&EndOnFault);
}

// Returns an empty string on success, else the reason. After a failed InitDll the module is freed
// and Module reset to null, so that the destructor neither calls ExitDll nor frees it a second
// time.
std::string Library::Load(const std::wstring& path) {
    Module = LoadLibraryW(path.c_str());
    if (!Module) return "The library does not load: error " + std::to_string(GetLastError());
    if (CallEntry(static_cast<HMODULE>(Module), "InitDll")) return {};
    FreeLibrary(static_cast<HMODULE>(Module));
    Module = nullptr;
    return "InitDll failed";
}

// The order matters: the factory's code lies in the module, so it is released first, then ExitDll
// runs, and only then is the module freed. The wait at the end gives threads of the plug-in time
// to notice their stop flags before the caller goes on.
Library::~Library() {
    ReleaseFactory(Factory);
    if (!Module) return;
    CallEntry(static_cast<HMODULE>(Module), "ExitDll");
    FreeLibrary(static_cast<HMODULE>(Module));
    Sleep(kUnloadedGrace);
}

void* Library::GetEntry(const char* name) const {
    return Module ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(Module), name)) : nullptr;
}

// Returns null with the reason in `error` when an entry point is missing or gives no factory. The
// VST3 factory is fetched on the first request and kept in Factory for later instances, until the
// destructor releases it. Instances run code from the module, so they must be gone before the
// Library is.
std::unique_ptr<Instance> Library::Create(Format format, std::string& error) {
    if (format == Format::Vst2) {
        void* entry = GetEntry("VSTPluginMain");
        if (!entry) {
            error = "No VSTPluginMain";
            return nullptr;
        }
        return CreateVst2(entry, error);
    }
    if (!Factory) {
        void* entry = GetEntry("GetPluginFactory");
        if (!entry) {
            error = "No GetPluginFactory";
            return nullptr;
        }
        Factory = reinterpret_cast<void* (*)()>(entry)();
        if (!Factory) {
            error = "GetPluginFactory gave no factory";
            return nullptr;
        }
    }
    return CreateVst3(Factory, error);
}

namespace {

/// With as many channels as the instance announced, from `input`'s channels; one block.
void RenderBlock(Instance& instance, const Transport& transport, const Channels& input, int32_t block) {
    // The counts are clamped at zero, since a negative one would turn into a huge vector size.
    Channels in(std::max(instance.GetInputCount(), 0), std::vector<float>(block));
    Channels out(std::max(instance.GetOutputCount(), 0), std::vector<float>(block));
    for (size_t channel = 0; channel < in.size() && !input.empty(); ++channel) {
        // The last input channel feeds any further ones, so a mono input reaches both sides of a
        // stereo plug-in. The assignment also takes over the source's length, so each input
        // channel must hold at least `block` samples.
        in[channel] = input[std::min(channel, input.size() - 1)];
    }
    std::vector<float*> inputs, outputs;
    for (auto& channel : in) inputs.push_back(channel.data());
    for (auto& channel : out) outputs.push_back(channel.data());
    instance.Process(transport, inputs.data(), outputs.data(), block);
}

}  // namespace

// A position set in Quarters wins over the one computed from Sample, which holds only for a
// constant tempo: 48000 samples at 48 kHz and tempo 120 make 2 quarters. A positive QuarterStep
// then rounds to its multiples, so 1.9 with a step of 0.25 becomes 2.0.
double Transport::QuarterNotes() const {
    const double exact = Quarters ? *Quarters : Sample * Tempo / (60.0 * SampleRate);
    return QuarterStep > 0.0 ? std::round(exact / QuarterStep) * QuarterStep : exact;
}

// The tempo moves in a straight line over RampSamples and stays at EndTempo afterwards; without a
// ramp it is Tempo throughout. From 120 to 180 over 48000 samples, sample 12000 has 135.
double Song::TempoAt(int64_t sample) const {
    if (Line.RampSamples <= 0 || sample >= Line.RampSamples) return Line.RampSamples > 0 ? Line.EndTempo : Line.Tempo;
    return Line.Tempo + (Line.EndTempo - Line.Tempo) * static_cast<double>(sample) / Line.RampSamples;
}

// Describes the block at the current position without moving the song, and returns how many frames
// it may have. A block never crosses the loop's end: with a loop of 1000 samples and blocks of
// 512, the lengths are 512, 488, 512 and so on. Advance must then be called with the returned
// length.
int32_t Song::Next(int32_t frames, Transport& transport) const {
    transport.SampleRate = SampleRate;
    transport.Sample = Sample;
    transport.Tempo = TempoAt(Sample);
    transport.Quarters = Quarters;
    transport.QuarterStep = Line.QuarterStep;
    transport.Musical = Line.Musical;
    transport.LoopStart = 0.0;
    transport.LoopEnd = Line.LoopSamples > 0 ? Line.LoopSamples * Line.Tempo / (60.0 * SampleRate) : 0.0;
    if (Line.LoopSamples <= 0) return frames;
    return static_cast<int32_t>(std::min<int64_t>(frames, Line.LoopSamples - Sample));
}

void Song::Advance(int32_t frames) {
    // Quarters are summed block by block with the tempo at the block's start, the same tempo that
    // Next reported. This must come before Sample moves, or the next block's tempo would be used.
    Quarters += frames * TempoAt(Sample) / (60.0 * SampleRate);
    Sample += frames;
    if (Line.LoopSamples > 0 && Sample >= Line.LoopSamples) {
        Sample = 0;
        Quarters = 0.0;
    }
}

// The lambda copies its arguments, so the caller's vectors may go away, but the instances are
// copied as pointers and must outlive the Player.
Player::Player(const std::vector<Instance*>& instances, const std::vector<Channels>& tracks, double rate, int32_t block,
               const Timeline& timeline, PlayerHold hold)
    : Thread([=, this] { Play(instances, tracks, rate, block, timeline, hold); }) {}

// Stopping ends both the playing loop and a wait for the hold's release, so the join returns once
// the current block is done.
Player::~Player() {
    Stopping = true;
    Thread.join();
}

void Player::Play(const std::vector<Instance*>& instances, const std::vector<Channels>& tracks, double rate,
                  int32_t block, const Timeline& timeline, const PlayerHold& hold) {
    Song song(timeline, rate);
    // The first channel of the first track sets the length at which all tracks wrap round, so
    // there must be at least one track with a channel, and the other channels must be no shorter.
    const size_t length = tracks[0][0].size();
    std::vector<Channels> pieces(tracks.size());
    while (!Stopping) {
        Transport transport;
        const int32_t frames = song.Next(block, transport);
        // The hold happens once: HeldAt stays at the sample where the song stopped, which is no
        // longer negative. No instance is processed while it lasts.
        if (hold.At >= 0 && HeldAt < 0 && transport.Sample >= hold.At) {
            HeldAt = transport.Sample;
            while (!Stopping && !hold.Released()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // From JumpAt on, the track JumpTrack is told a position shifted by JumpBy, in samples and
        // in quarters alike, and its audio is read from there too. The song itself does not jump,
        // so the other tracks go on as before.
        Transport jumped = transport;
        if (timeline.JumpAt >= 0 && transport.Sample >= timeline.JumpAt) {
            jumped.Sample += timeline.JumpBy;
            if (jumped.Quarters) *jumped.Quarters += timeline.JumpBy * transport.Tempo / (60.0 * rate);
        }
        const auto transportOf = [&](size_t track) -> const Transport& {
            return track == timeline.JumpTrack ? jumped : transport;
        };
        for (size_t track = 0; track < tracks.size(); ++track) {
            pieces[track].assign(tracks[track].size(), std::vector<float>(frames));
            const int64_t from = transportOf(track).Sample;
            for (size_t channel = 0; channel < tracks[track].size(); ++channel) {
                for (int32_t frame = 0; frame < frames; ++frame) {
                    pieces[track][channel][frame] = tracks[track][channel][(from + frame) % length];
                }
            }
        }
        for (size_t track = 0; track < instances.size(); ++track) {
            RenderBlock(*instances[track], transportOf(track), pieces[track], frames);
        }
        song.Advance(frames);
        // Sleeps for half the time the block lasts, about 5.3 ms for 512 frames at 48 kHz, so
        // playing runs at no more than about twice real time.
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(frames * 5e5 / rate)));
    }
}

Channels Render(Instance& instance, const Channels& input, double sampleRate, int32_t block) {
    return RenderAll({&instance}, {input}, sampleRate, block)[0];
}

// Every instance processes a block before any gets the next one, so instances that depend on each
// other advance together. The longest input sets the length of all outputs, and shorter inputs go
// on as silence. `inputs` needs an entry for each instance, and `block` must be positive.
std::vector<Channels> RenderAll(const std::vector<Instance*>& instances, const std::vector<Channels>& inputs,
                                double sampleRate, int32_t block) {
    size_t frames = 0;
    for (const Channels& input : inputs) frames = std::max(frames, input.empty() ? 0 : input[0].size());
    std::vector<Channels> outputs(instances.size(), Channels(2, std::vector<float>(frames)));
    Transport transport;
    transport.SampleRate = sampleRate;
    for (size_t start = 0; start < frames; start += block) {
        // The last block may be shorter: 1000 frames in blocks of 512 give 512 and 488. The
        // buffers keep the full block size, and Process is told the shorter length.
        const auto length = static_cast<int32_t>(std::min<size_t>(block, frames - start));
        transport.Sample = static_cast<int64_t>(start);
        for (size_t track = 0; track < instances.size(); ++track) {
            Instance& instance = *instances[track];
            // As many channels as the plug-in asked for; a mono track feeds every one of them.
            Channels in(std::max(instance.GetInputCount(), 0), std::vector<float>(block));
            Channels out(std::max(instance.GetOutputCount(), 0), std::vector<float>(block));
            const Channels& input = inputs[track];
            for (size_t channel = 0; channel < in.size() && !input.empty(); ++channel) {
                const std::vector<float>& source = input[std::min(channel, input.size() - 1)];
                for (int32_t frame = 0; frame < length && start + frame < source.size(); ++frame) {
                    in[channel][frame] = source[start + frame];
                }
            }
            std::vector<float*> inputPointers, outputPointers;
            for (auto& channel : in) inputPointers.push_back(channel.data());
            for (auto& channel : out) outputPointers.push_back(channel.data());
            instance.Process(transport, inputPointers.data(), outputPointers.data(), length);
            // Outputs always have two channels: a mono plug-in's channel is copied to both,
            // channels past the second are dropped, and a plug-in without outputs leaves silence.
            for (size_t channel = 0; channel < 2 && !out.empty(); ++channel) {
                std::copy_n(out[std::min(channel, out.size() - 1)].begin(), length,
                            outputs[track][channel].begin() + start);
            }
        }
    }
    return outputs;
}

// The same seed gives the same noise, so tests can repeat it. The product wraps at 32 bits as
// unsigned arithmetic does. Its upper 24 bits, which a float holds exactly, are scaled to the
// range from -0.5 up to but not including 0.5.
std::vector<float> Noise(int32_t frames, uint32_t seed) {
    std::vector<float> noise(frames);
    for (float& sample : noise) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<float>(seed >> 8) / static_cast<float>(1 << 24) - 0.5f;
    }
    return noise;
}

// Delays the source by `offset` samples in two equal channels of unchanged length: 1, 2, 3, 4 with
// an offset of 1 becomes 0, 1, 2, 3. What is pushed past the end is lost.
Channels Track(const std::vector<float>& source, int32_t offset) {
    std::vector<float> delayed(source.size());
    for (size_t index = offset; index < source.size(); ++index) delayed[index] = source[index - offset];
    return {delayed, delayed};
}

// Finds the shift with the largest sum of products over the part where both signals overlap. A
// positive result means that `b` is later than `a`: if `b` is `a` delayed by 3, then b[index + 3]
// equals a[index] and the sum peaks at 3. Among equal sums the lowest lag wins, because the
// comparison is strict.
int32_t Lag(const std::vector<float>& a, const std::vector<float>& b, int32_t maxLag) {
    int32_t best = 0;
    double bestSum = -1.0;
    const auto length = static_cast<int32_t>(std::min(a.size(), b.size()));
    for (int32_t lag = -maxLag; lag <= maxLag; ++lag) {
        double sum = 0.0;
        for (int32_t index = std::max(0, -lag); index < length && index + lag < length; ++index) {
            sum += static_cast<double>(a[index]) * b[index + lag];
        }
        if (sum > bestSum) {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

// The state is plain XML without compression, a form that StateValue reads as well.
std::vector<uint8_t> DelayState(int32_t samples) {
    const std::string text =
        R"(<?xml version="1.0" encoding="utf-8"?><settings RequestedDelay=")" + std::to_string(samples) + R"("/>)";
    return {text.begin(), text.end()};
}

std::vector<uint8_t> MainTrackState() {
    const std::string text = R"(<?xml version="1.0" encoding="utf-8"?><settings MainTrack="1"/>)";
    return {text.begin(), text.end()};
}

// Returns the text between the quotes as it stands, without resolving XML entities. An absent
// root, an absent key and an empty value all give an empty string. For DelayState(64), the key
// RequestedDelay gives "64".
std::string StateValue(const std::vector<uint8_t>& state, const std::string& key) {
    // Compressed by zlib, whose stream does not tell its size; else plain.
    std::string text(state.begin(), state.end());
    // The buffer bounds the plain text at 1 MiB; uncompress fails on anything longer, and the
    // bytes are then searched as they came.
    std::vector<uint8_t> plain(1 << 20);
    uLongf size = static_cast<uLongf>(plain.size());
    if (uncompress(plain.data(), &size, state.data(), static_cast<uLong>(state.size())) == Z_OK) {
        text.assign(plain.begin(), plain.begin() + size);
    }
    // Only the root's own attributes: items inside it, such as the settings slots, may hold the same keys.
    const size_t root = text.find("<settings");
    if (root == std::string::npos) return {};
    text = text.substr(root, text.find('>', root) - root);
    // The leading space keeps a key from matching the end of a longer one: "Delay" is not found in
    // RequestedDelay.
    const std::string pattern = " " + key + "=\"";
    const size_t found = text.find(pattern);
    if (found == std::string::npos) return {};
    const size_t begin = found + pattern.size();
    return text.substr(begin, text.find('"', begin) - begin);
}

namespace {

// Written to the file as it lies in memory, so the order and widths of the fields are the file
// format. They align without padding to 44 bytes; a field added or widened would break the files.
struct WavHeader {
    char Riff[4];
    uint32_t Size;
    char Wave[4];
    char Fmt[4];
    uint32_t FmtSize;
    uint16_t Format;
    uint16_t Channels;
    uint32_t Rate;
    uint32_t ByteRate;
    uint16_t Align;
    uint16_t Bits;
    char Data[4];
    uint32_t DataSize;
};

}  // namespace

// Writes 32-bit float samples, interleaved by frame. All channels must be as long as the first,
// which sets the frame count. Two channels of 100 frames give 800 data bytes and a Size of 836,
// the 44 header bytes less the first 8 plus the data. If the file cannot be opened, nothing is
// written or reported.
void WriteWav(const std::string& path, const Channels& audio, double sampleRate) {
    const uint32_t frames = audio.empty() ? 0 : static_cast<uint32_t>(audio[0].size());
    const auto channels = static_cast<uint16_t>(audio.size());
    const uint32_t bytes = frames * channels * 4;
    const WavHeader header{{'R', 'I', 'F', 'F'},
                           36 + bytes,
                           {'W', 'A', 'V', 'E'},
                           {'f', 'm', 't', ' '},
                           16,
                           3,
                           channels,
                           static_cast<uint32_t>(sampleRate),
                           static_cast<uint32_t>(sampleRate) * channels * 4,
                           static_cast<uint16_t>(channels * 4),
                           32,
                           {'d', 'a', 't', 'a'},
                           bytes};
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fwrite(&header, sizeof(header), 1, file);
    for (uint32_t frame = 0; frame < frames; ++frame) {
        for (const auto& channel : audio) std::fwrite(&channel[frame], 4, 1, file);
    }
    std::fclose(file);
}

/// 16-bit or 24-bit PCM, or 32-bit float; chunks other than "fmt " and "data" are passed over.
Channels ReadWav(const std::string& path, double& sampleRate) {
    FILE* file = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened, is no RIFF/WAVE file or has no usable data chunk gives an
    // empty result. `sampleRate` changes only when a "fmt " chunk is read.
    if (!file) return {};
    char riff[12] = {};
    Channels audio;
    uint16_t format = 0, channels = 0, bits = 0;
    if (std::fread(riff, sizeof(riff), 1, file) == 1 && std::memcmp(riff, "RIFF", 4) == 0 &&
        std::memcmp(riff + 8, "WAVE", 4) == 0) {
        char id[4];
        uint32_t size = 0;
        while (std::fread(id, 4, 1, file) == 1 && std::fread(&size, 4, 1, file) == 1) {
            if (std::memcmp(id, "fmt ", 4) == 0 && size >= 16) {
                uint8_t header[16];
                if (std::fread(header, 16, 1, file) != 1) break;
                std::memcpy(&format, header, 2);
                std::memcpy(&channels, header + 2, 2);
                uint32_t rate = 0;
                std::memcpy(&rate, header + 4, 4);
                std::memcpy(&bits, header + 14, 2);
                sampleRate = rate;
                // Skips what the chunk holds beyond the 16 bytes read, plus the padding byte that
                // follows a chunk of odd size. Without it the next chunk id would be read from the
                // wrong place.
                std::fseek(file, static_cast<long>(size - 16 + (size & 1)), SEEK_CUR);
            } else if (std::memcmp(id, "data", 4) == 0 && channels > 0 && (bits == 16 || bits == 24 || bits == 32)) {
                const uint32_t bytes = bits / 8;
                // Rounds down, so an incomplete last frame is dropped. The channel count is known
                // to be above zero here, because a data chunk that comes before "fmt " is passed
                // over.
                const uint32_t frames = size / (channels * bytes);
                audio.assign(channels, std::vector<float>(frames));
                for (uint32_t frame = 0; frame < frames; ++frame) {
                    for (auto& channel : audio) {
                        uint8_t sample[4] = {};
                        // In a file that ends early, the samples that could not be read stay at
                        // zero.
                        if (std::fread(sample, bytes, 1, file) != 1) break;
                        if (bits == 32 && format == 3) {
                            std::memcpy(&channel[frame], sample, 4);
                        } else {
                            int32_t value = 0;
                            // Puts the sample into the top bytes of the little-endian value, so
                            // that its sign bit becomes that of the int32_t and one divisor serves
                            // all widths. The 16-bit sample 0x4000 becomes 0x40000000, which gives
                            // 0.5.
                            std::memcpy(reinterpret_cast<uint8_t*>(&value) + (4 - bytes), sample, bytes);
                            channel[frame] = static_cast<float>(value / 2147483648.0);
                        }
                    }
                }
                break;
            } else {
                std::fseek(file, static_cast<long>(size + (size & 1)), SEEK_CUR);
            }
        }
    }
    std::fclose(file);
    return audio;
}

}  // namespace TestHost
