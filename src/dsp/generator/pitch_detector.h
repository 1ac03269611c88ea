#pragma once

#include "dsp/filters/signal_window.h"
#include "dsp/vector/fft.h"

#include <array>
#include <cstdint>
#include <vector>

/// Cuts a stream into overlapping frames, windows each with a Hann window, transforms it and hands the spectrum to
/// `ProcessFrame`. One thread at a time.
class RAudioFFTReader {
public:
    static constexpr int32_t kMaxFrameSize = 32768;

    RAudioFFTReader();
    virtual ~RAudioFFTReader() = default;

    /// Takes a new `FrameSize` (a power of two up to `kMaxFrameSize`) or `OverlapRequest` into use.
    virtual void Setup();
    /// Feeds samples; every completed frame reaches `ProcessFrame`.
    void Write(const float* samples, int32_t count);

    int32_t FrameSize = 4096;
    /// The wanted overlap, as a share of the frame.
    double OverlapRequest = 0.5;

protected:
    /// One frame's packed spectrum (see `RFFT`), `frameSize` floats.
    virtual void ProcessFrame(int32_t frameSize, float* spectrum);

    /// The overlap actually used.
    double OverlapRatio = 0.5;

private:
    std::vector<float> Frame;
    std::vector<float> Spectrum;
    int32_t Fill = 0;
    int32_t OverlapSamples = 2048;
    RSignalWindow Window;
    RFFT FFT;
};

/// Finds the pitch of a monophonic signal: a phase vocoder refines each bin's frequency, a peak picker with a
/// harmonic-product step chooses the fundamental. Frames are 4096 samples; bins between 50 and 2000 Hz are searched.
class RPitchDetectorFFT final : public RAudioFFTReader {
public:
    static constexpr int32_t kBins = 2048;

    /// Ready for 44100 Hz.
    RPitchDetectorFFT();

    void Setup() override;
    /// Clears the pitch and the phase memory for a new rate.
    void SetSampleRate(double rate);
    double GetSampleRate() const { return SampleRate; }

    /// The latest frame's pitch in Hz; 0 while no frame gave one.
    double GetPitch() const { return Pitch; }
    void SetPitch(double pitch) { Pitch = pitch; }

    /// The bin of the fundamental in the current frame, or -1 when there is none.
    int32_t FindPeak(int32_t frameSize);
    int32_t GetMinBin() const { return MinBin; }
    int32_t GetMaxBin() const { return MaxBin; }

    /// The accepted pitches.
    double MinFrequency = 50;
    double MaxFrequency = 2000;

private:
    void ProcessFrame(int32_t frameSize, float* spectrum) override;
    void Analyze(int32_t frameSize, const float* spectrum, int32_t minBin, int32_t maxBin);

    double HopFactor = 2;
    int32_t MinBin = 0;
    int32_t MaxBin = 0;
    std::array<float, kBins> BinMagnitudes{};
    std::array<float, kBins> BinPhases{};
    std::array<float, kBins> PeakWork{};
    std::array<double, kBins> Frequencies{};
    std::array<double, kBins> PreviousPhases{};
    double PhaseAdvance = 0;
    double BinWidth = 0;
    double SampleRate = 44100;
    double Pitch = 0;
};
