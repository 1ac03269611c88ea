#include <fftw3.h>
#include <gtest/gtest.h>

#include <chrono>

#include "bench/bench.h"
#include "support/syncor/syncor_track.h"

namespace {

using State = SyncorAudioEffectPlugin::AnalysisState;

constexpr double kRate = 48000;
constexpr int32_t kBlock = 512;
constexpr int32_t kTracks = 8;
/// The capture length at 48 kHz.
constexpr int32_t kLength = 262144;
constexpr int32_t kRounds = 5;

double Elapsed(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The block in which the analysis of eight complete captures runs, less an ordinary block of the eight tracks. With
/// `retry`, the main track lies so far from another track that the analysis tries one more reference.
double AnalysisSeconds(bool retry) {
    const Signal source = Noise(kRate * 4, 1);
    std::vector<std::unique_ptr<SyncorTrack>> tracks;
    for (int32_t j = 0; j < kTracks; ++j) {
        // Within the 10 ms of the first track, but the last one 700 samples from the second.
        const int32_t lag = !retry ? 3 * j : j == 1 ? 400 : j == kTracks - 1 ? -300 : 3 * j;
        const Signal input = MakeTrack(source, lag, j % 2 ? 1.0f : -1.0f);
        tracks.push_back(std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{input, input}));
    }
    if (retry) tracks[1]->GetEffect().ToggleMainTrack();
    double best = 1e9, ordinary = 1e9;
    for (int32_t round = 0; round < kRounds; ++round) {
        tracks[0]->GetEffect().StartAnalysis();
        for (int64_t at = 0; at + kBlock < std::ssize(source); at += kBlock) {
            const auto start = std::chrono::steady_clock::now();
            for (auto& track : tracks) track->Process(at, kBlock);
            const double seconds = Elapsed(start);
            if (tracks[0]->GetEffect().GetAnalysisState() == State::Measured) {
                best = std::min(best, seconds);
                break;
            }
            ordinary = std::min(ordinary, seconds);
        }
    }
    return best - ordinary;
}

/// FFTW's time for what the analysis transforms: a forward transform per track and an inverse for all but the
/// reference.
double FftwSeconds() {
    float* buffer = fftwf_alloc_real(kLength + 2);
    auto* spectrum = reinterpret_cast<fftwf_complex*>(buffer);
    const fftwf_plan forward = fftwf_plan_dft_r2c_1d(kLength, buffer, spectrum, FFTW_MEASURE);
    const fftwf_plan inverse = fftwf_plan_dft_c2r_1d(kLength, spectrum, buffer, FFTW_MEASURE);
    const Signal samples = Noise(kLength);
    const double seconds = bench::Seconds([&] {
        for (int32_t j = 0; j < kTracks; ++j) {
            std::copy(samples.begin(), samples.end(), buffer);
            fftwf_execute(forward);
        }
        for (int32_t j = 1; j < kTracks; ++j) fftwf_execute(inverse);
    });
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    fftwf_free(buffer);
    return seconds;
}

TEST(SyncorBench, DelayAnalysisAgainstFftw) {
    // With the checks of the peaks and of a few pairs, and one more reference tried.
    const double fftw = FftwSeconds();
    bench::Report("syncor_delay_analysis_8_tracks", AnalysisSeconds(true) / fftw, 3);
    bench::Report("syncor_delay_analysis_8_tracks_first_reference", AnalysisSeconds(false) / fftw, 3);
}

}  // namespace
