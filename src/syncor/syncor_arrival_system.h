#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include "dsp/vector/fft.h"

/// Where each of several tracks lies in one far track that hears them all, as a kit's close microphones in an
/// overhead: the far track taken as the sum of the inputs through unknown filters, all of them solved together, bin by
/// bin, by least squares over the frames of the passage, and each filter's impulse response read for its peak.
///
/// Correlated alone, a close microphone and an overhead share every drum, each at its own offset, and the loudest one
/// wins wherever it is; here the other inputs explain their own drums' part of the far track, so that each filter
/// keeps its own instrument's way. Each bin's filter is weighed by how well the passage determines it, as a Wiener
/// filter weighs by the signal-to-noise ratio: the bins where an input is masked by the others, or by what no input
/// explains, say little of its delay.
///
/// An input must carry an instrument that no other input carries too: two microphones of one drum leave the system
/// free to share that drum between them in any way. An object serves one thread at a time; `Solve` allocates only
/// where the inputs outnumber, or the frames outgrow, those of every earlier call.
class SyncorArrivalSystem {
public:
    /// Where one input lies in the far track.
    struct Arrival {
        /// Samples by which the far track hears the input's sound later than the input does, to a fraction.
        double Lag = 0;
        bool Inverted = false;
        /// The impulse response's peak against its root mean square elsewhere in the search (`kGuardSeconds` about the
        /// peak left out): a filter that the passage pins down shows one narrow peak.
        double Confidence = 0;
        /// The peak's lobe: how many samples about it, the peak's own included, stand at half its size or more. A
        /// broadband sound's filter is a few samples wide, one that a low-pass shaped a lobe as wide as its period.
        int32_t Width = 0;
    };

    /// The frames that the passage is cut into: about a third of a second, so that a drum's decay and the room's
    /// first reflections fall into the frame that holds the hit.
    static int32_t GetFrameLength(double rate) { return rate > kLongFramesAbove ? 32768 : 16384; }
    /// How far either way the peak is searched.
    static constexpr double kSearchSeconds = 0.025;
    /// About the peak, what the confidence leaves out: its own lobe.
    static constexpr double kGuardSeconds = 0.0001;
    /// Of the mean power of the inputs in a bin, what is added to each one's own before the solve: a bin where two
    /// inputs carry nearly the same signal still gives each a filter of bounded size.
    static constexpr double kLoading = 0.001;

    /// Solves for `inputs`, each of `count` samples on the timeline of `far`'s, at `rate`, and reads where each one
    /// lies into `arrivals`, one for each input. A passage shorter than one frame leaves every arrival at zero
    /// confidence.
    void Solve(const std::vector<const float*>& inputs, const float* far, int32_t count, double rate,
               std::vector<Arrival>& arrivals);

private:
    static constexpr double kLongFramesAbove = 88200;

    /// Adds one frame's spectra into the sums of every bin.
    void AddFrame(const std::vector<const float*>& inputs, const float* far, int32_t begin);
    /// Solves each bin for the inputs' filters, weighed as the class says, into `Weighed`.
    void SolveBins();
    /// Of one bin: the Cholesky factor of its inputs' cross powers `cross`, loaded, into `Factor`.
    void FactorBin(const std::complex<double>* cross);
    /// Then the inputs' filters towards the far track, from their cross powers with it, into `Solution`.
    void SolveFilters(const std::complex<double>* withFar);
    /// Then the diagonal of the matrix's inverse, into `InverseDiagonal`: how much of each input the others leave over.
    void InvertDiagonal();
    /// Then each input's filter, weighed as the class says, into bin `b` of `Weighed`.
    void WeighFilters(size_t b, const std::complex<double>* withFar, double loudest);
    /// Input `k`'s weighed filter as a response over the lags, into `Response`.
    void InvertFilter(int32_t k);
    /// Reads input `k`'s weighed filter for its peak.
    Arrival ReadPeak(int32_t k, double rate);

    int32_t Inputs = 0;
    int32_t Length = 0;
    int32_t Bins = 0;
    RFFT Fft;
    std::vector<float> Window;
    std::vector<float> Frame;
    /// Each input's spectrum of the frame at hand, bin after bin.
    std::vector<std::complex<float>> Spectra;
    /// Of each bin, the inputs' cross powers (the upper triangle of the matrix, row after row), the inputs' cross
    /// powers with the far track, and the far track's power.
    std::vector<std::complex<double>> Cross;
    std::vector<std::complex<double>> WithFar;
    std::vector<double> FarPower;
    /// Of each bin, each input's weighed filter.
    std::vector<std::complex<double>> Weighed;
    /// One bin's solve: the factor, the filters and the diagonal of the inverse.
    std::vector<std::complex<double>> Factor, Solution, Column;
    std::vector<double> InverseDiagonal;
    std::vector<float> Response;
};
