#include "syncor/syncor_source_map.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/vector/float4.h"
#include "syncor/syncor_source_map_cells.h"
#include "syncor/syncor_source_map_wide.h"

using namespace syncor_cells;

double SyncorSourceMap::Evidence(int32_t i, double bar) const {
    int32_t clear = 0, ahead = 0, tied = 0;
    double clearance = 0;
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& p = Own[PairIndex(i, j)];
        if (j == i || !p.Valid || p.Clearance < bar) continue;
        ++clear;
        if (p.Lag <= kTie) {
            ++ahead;
            clearance += p.Clearance;
        } else if (p.Lag <= Lead) {
            // One other microphone of the same instrument may hear it about as early.
            ++tied;
        }
    }
    if (ahead < std::min(2, Count - 1) || ahead + std::min(tied, 1) < clear) return 0;
    return ahead + clearance / ahead;
}

double SyncorSourceMap::GetShareBelow(int32_t i, double highest) const {
    if (i < 0 || i >= Count) return 0.0;
    const Spectra& track = Tracks[static_cast<size_t>(i)];
    if (!(track.TotalPower > 0)) return 0.0;
    const auto last = std::clamp(static_cast<int32_t>(std::ceil(highest * Size / SampleRate)), 1, Bins);
    // The first bin is left out, as `AddTrack` leaves it out of the total.
    double below = 0;
    for (int32_t f = 0; f < Frames; ++f) {
        const uint16_t* power = track.Power.get() + static_cast<size_t>(f) * static_cast<size_t>(Bins);
        for (int32_t k = 1; k < last; ++k) below += FromHalf(power[k]);
    }
    return below / track.TotalPower;
}

double SyncorSourceMap::LoudestShare(int32_t i) {
    ListClaim(i);
    double own = 0, most = 0;
    for (int32_t t = 0; t < Count; ++t) {
        const Spectra& track = Tracks[static_cast<size_t>(t)];
        if (!(track.TotalPower > 0)) continue;
        const uint16_t* power = track.Power.get();
        const double share =
            SumClaim([&](size_t c) { return Claiming[c] * (1.0f - Claimed[c]) * FromHalf(power[c]); }) /
            track.TotalPower;
        if (t == i) {
            own = share;
        } else {
            most = std::max(most, share);
        }
    }
    return most > 0 ? own / most : 0;
}

double SyncorSourceMap::HearsTheKit(int32_t i, const std::vector<bool>& measured) const {
    std::vector<double> heard;
    for (int32_t c = 0; c < Count; ++c) {
        if (c == i || !Close[static_cast<size_t>(c)]) continue;
        const auto share = [&](int32_t t) {
            const double total = Tracks[static_cast<size_t>(t)].TotalPower;
            return total > 0 ? ClaimPower[PairIndex(c, t)] / total : 0.0;
        };
        double most = 0;
        for (int32_t t = 0; t < Count; ++t) {
            if (!Close[static_cast<size_t>(t)] && measured[static_cast<size_t>(t)]) most = std::max(most, share(t));
        }
        if (most > 0) heard.push_back(share(i) / most);
    }
    if (heard.size() < 2) return 1.0;
    std::sort(heard.begin(), heard.end());
    const size_t half = heard.size() / 2;
    return heard.size() % 2 == 1 ? heard[half] : (heard[half - 1] + heard[half]) / 2;
}

bool SyncorSourceMap::HearsOwnSoundFirst(int32_t i) {
    if (i < 0 || i >= Count) return false;
    // Its neighbours' spot microphones hear its singer within the search, and later than it by more than two
    // microphones of a pair hear each other's loudest sound apart.
    // And every track hears it with one polarity: a hall microphone's peaks on the reflections take either sign.
    int32_t after = 0, inverted = 0, upright = 0;
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& own = Own[PairIndex(i, j)];
        if (j == i || !own.Valid || own.Clearance < kFaintPartner) continue;
        if (own.Lag >= 0) return false;
        ++(own.Inverted ? inverted : upright);
        after += Close[static_cast<size_t>(j)] && InWindow(own.Lag) && own.Lag < -Lead;
    }
    if (inverted > 0 && upright > 0) return false;
    // A hall microphone may hear a reflection before the tracks that hear it faintly: a spot microphone holds its
    // singer's cells as no other track does.
    return after >= kFaintConfirming && LoudestShare(i) >= kFaintLoudest;
}

bool SyncorSourceMap::IsFaintlyHeardAfter(int32_t i) const {
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& p = Own[PairIndex(i, j)];
        if (j != i && p.Valid && p.Clearance >= kFaintPeak && p.Clearance < kClear && p.Lag > Lead) return true;
    }
    return false;
}

double SyncorSourceMap::FaintEvidence(int32_t i) const {
    int32_t first = 0;
    double clearance = 0;
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& p = Own[PairIndex(i, j)];
        if (j == i || !p.Valid || p.Clearance < kFaintPeak) continue;
        if (p.Lag > kTie) return 0;
        ++first;
        clearance += p.Clearance;
    }
    if (first < std::max(2, Count - 1 - kUnheard)) return 0;
    return first + clearance / first;
}

bool SyncorSourceMap::PartnersAgree(int32_t i, double bar) {
    std::vector<int32_t> partners;
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& p = Own[PairIndex(i, j)];
        if (j != i && p.Valid && p.Clearance >= bar && p.Lag <= kTie) partners.push_back(j);
    }
    if (partners.size() == 1) return true;
    std::sort(partners.begin(), partners.end(),
              [&](int32_t x, int32_t y) { return Own[PairIndex(i, x)].Height > Own[PairIndex(i, y)].Height; });
    if (partners.size() > kPartners) partners.resize(kPartners);
    // Each two partners, where `i` stands loud against either.
    Pairings.clear();
    for (size_t x = 0; x < partners.size(); ++x) {
        for (size_t y = x + 1; y < partners.size(); ++y)
            Pairings.push_back({partners[y], partners[x], i, partners[x], partners[y]});
    }
    Correlate(Pairings, Peaks);
    int32_t agree = 0, disagree = 0, faint = 0;
    double exact = 0, elsewhere = 0;
    for (size_t p = 0; p < Pairings.size(); ++p) {
        const int32_t j = Pairings[p].Ahead, k = Pairings[p].Behind;
        const Peak& q = Peaks[p];
        if (!q.Valid) continue;
        const Peak& pj = Own[PairIndex(i, j)];
        const Peak& pk = Own[PairIndex(i, k)];
        const double tolerance = std::max(kAgreement, kLobeAgreement * std::min({pj.Width, pk.Width, q.Width}));
        const double miss = std::fabs(q.Lag - (pj.Lag - pk.Lag));
        const bool same = miss <= tolerance && q.Inverted == (pj.Inverted != pk.Inverted);
        if (q.Clearance < kClear) {
            faint += same && q.Clearance >= kFaintPeak;
            if (same && q.Clearance >= kFaintPeak && miss <= kFaintlyExact) {
                exact = std::max(exact, q.Clearance);
            } else if (!same) {
                elsewhere = std::max(elsewhere, q.Clearance);
            }
            continue;
        }
        ++(same ? agree : disagree);
    }
    return (agree > 0 || faint >= kFaintAgreement || exact > elsewhere) && agree >= 2 * disagree;
}

bool SyncorSourceMap::IsHeardFirstElsewhere(int32_t i, double bar) {
    // The cells that `i` would claim, of those that nobody claimed yet.
    ListClaim(i);
    const int16_t* level = Tracks[static_cast<size_t>(i)].Level.get();
    const uint16_t* power = Tracks[static_cast<size_t>(i)].Power.get();
    const float *claiming = Claiming.data(), *claimed = Claimed.data();
    const auto claim = [&](size_t c) { return claiming[c] * (1.0f - claimed[c]) * FromHalf(power[c]); };
    const auto claimFour = [&](size_t c) {
        return Float4::Load(claiming + c) * (Float4(1.0f) - Float4::Load(claimed + c)) * LoadHalves(power + c);
    };
    const size_t cells = Claiming.size();
    const double claims = ClaimListed ? SumClaim(claim) : SumCellsFour(cells, claimFour, claim);
    if (!(claims > 0)) return false;
    // Of those, the part where a track that hears them before `i` stands loud against it.
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& p = Own[PairIndex(j, i)];
        if (j == i || !p.Valid || p.Clearance < bar || p.Lag >= -Lead) continue;
        const int16_t* other = Tracks[static_cast<size_t>(j)].Level.get();
        const float zero = ZeroOfRatio(j, i);
        const auto louder = [&](size_t c) {
            return claiming[c] * (1.0f - claimed[c]) * Loudness(FromLevel(other[c]), FromLevel(level[c]), zero) *
                   FromHalf(power[c]);
        };
        // As `Loudness`, four cells at a time.
        const auto louderFour = [&](size_t c) {
            const Float4 ratio = (LoadLevels(other + c) - LoadLevels(level + c) - Float4(zero)) * Float4(1.0f / kRamp);
            return Float4::Load(claiming + c) * (Float4(1.0f) - Float4::Load(claimed + c)) *
                   Min(Float4(1.0f), Max(Float4(0.0f), ratio)) * LoadHalves(power + c);
        };
        const double heard = ClaimListed ? SumClaim(louder) : SumCellsFour(cells, louderFour, louder);
        if (heard >= kHeardFirst * claims) return true;
    }
    return false;
}

bool SyncorSourceMap::IsHeardTogether(int32_t i) const {
    const double together = kTogetherSeconds * SampleRate, lobe = kTogetherLobeSeconds * SampleRate;
    const double same = kSameMomentSeconds * SampleRate;
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& p = Own[PairIndex(i, j)];
        if (j == i || !p.Valid || p.Clearance < kClear || p.Inverted || p.Width >= lobe ||
            std::fabs(p.Lag) > together) {
            continue;
        }
        // A close microphone already found that hears the candidate's loudest sound at the same moment hears its
        // own drum beside it, as a hi-hat's beside a rack tom: neither is heard from a distance.
        if (Close[static_cast<size_t>(j)] && std::fabs(p.Lag) <= same) continue;
        const Peak& back = Own[PairIndex(j, i)];
        if (!back.Valid || back.Inverted || std::fabs(back.Lag + p.Lag) > kAgreement) return true;
    }
    return false;
}

int32_t SyncorSourceMap::FindNextClose(const std::vector<int32_t>& remaining) {
    // A close microphone's sound is mostly its own: what the close microphones found so far leave of it.
    std::vector<std::pair<double, int32_t>> candidates;
    for (const int32_t i : remaining) {
        const Spectra& track = Tracks[static_cast<size_t>(i)];
        const uint16_t* power = track.Power.get();
        // Before the first claim, all of it is left. (Eight copies of one noise at 48 kHz, on a busy machine: the
        // map took 22.5 ms with these sums, 21 without them and with the peaks above.)
        const double left = CountClose() == 0 ? track.TotalPower : SumCells(Claimed.size(), [&](size_t c) {
            return (1.0f - Claimed[c]) * FromHalf(power[c]);
        });
        if (!(track.TotalPower > 0)) continue;
        const double score = Evidence(i, kClear);
        if (left >= kOwnShare * track.TotalPower && score > 0) {
            candidates.emplace_back(score, i);
            continue;
        }
        if (left < kLoudOwnShare * track.TotalPower) continue;
        // A track that hears its instrument first, and holds the largest share of its power in that
        // instrument's cells by far, is its close microphone, whatever its peaks' clearance or the part of it
        // that others explain. Ranked after every candidate above.
        const double faint = FaintEvidence(i);
        if (faint > 0 && LoudestShare(i) >= kLoudest) candidates.emplace_back(-1.0 / faint, i);
    }
    std::sort(candidates.begin(), candidates.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first > y.first : x.second < y.second;
    });
    for (const auto& [score, i] : candidates) {
        const bool clear = score > 0;
        const double bar = clear ? kClear : kFaintPeak;
        // A track back from the kit hears some instrument after its microphone, if only faintly.
        const bool after = clear && IsFaintlyHeardAfter(i) && LoudestShare(i) < kLoudAfter;
        // Read over the other head, the drum that a track stands out for may be a close microphone's, heard later.
        if (ReadingOverOtherHead && HearsAnothersHeads(i)) continue;
        if (!after && !IsHeardFirstElsewhere(i, bar) && !IsHeardTogether(i) && PartnersAgree(i, bar)) return i;
    }
    return -1;
}

bool SyncorSourceMap::HearsAnothersHeads(int32_t i) {
    // What `i` hears of each close microphone's own drum: in the cells where that microphone stands loud against it,
    // claimed or not.
    Pairings.clear();
    std::vector<int32_t> closes;
    for (int32_t c = 0; c < Count; ++c) {
        if (c == i || !Close[static_cast<size_t>(c)]) continue;
        closes.push_back(c);
        Pairings.push_back({i, c, c, i, i});
    }
    if (closes.empty()) return false;
    const Weights none(Claimed.size(), 0.0f);
    Correlate(Pairings, Peaks, false, &none);
    const double depth = kOtherHeadSeconds * SampleRate;
    for (size_t n = 0; n < closes.size(); ++n) {
        const int32_t c = closes[n];
        const Peak& heard = Peaks[n];
        if (!heard.Valid) continue;
        for (int32_t j = 0; j < Count; ++j) {
            if (j == i || Close[static_cast<size_t>(j)]) continue;
            const Peak& own = Own[PairIndex(i, j)];
            const Peak& theirs = Own[PairIndex(c, j)];
            if (!own.Valid || own.Clearance < kClear || own.Lag > kTie || !theirs.Valid) continue;
            // A second microphone of the same drum, as a snare's bottom one, hears it within the drum's depth.
            const double later = own.Lag - theirs.Lag;
            if (later > depth && heard.Inverted == (own.Inverted != theirs.Inverted) &&
                std::fabs(heard.Lag - later) <= kSameDrumLater * later) {
                return true;
            }
        }
    }
    return false;
}

int32_t SyncorSourceMap::FindNextCloseOverOtherHead(const std::vector<int32_t>& remaining, std::vector<Peak>& plain) {
    std::vector<Peak> rows;
    rows.reserve(remaining.size() * static_cast<size_t>(Count));
    for (const int32_t i : remaining) {
        for (int32_t j = 0; j < Count; ++j) {
            Peak& own = Own[PairIndex(i, j)];
            rows.push_back(own);
            RaiseOverOtherHead(own);
        }
    }
    ReadingOverOtherHead = true;
    const int32_t best = FindNextClose(remaining);
    ReadingOverOtherHead = false;
    // Only the microphone found close keeps its peaks so read.
    for (size_t n = 0; n < remaining.size(); ++n) {
        const auto row = rows.begin() + static_cast<ptrdiff_t>(n * static_cast<size_t>(Count));
        if (remaining[n] == best) plain.assign(row, row + Count);
        if (remaining[n] != best) {
            std::copy_n(row, Count, Own.begin() + static_cast<ptrdiff_t>(PairIndex(remaining[n], 0)));
        }
    }
    return best;
}

void SyncorSourceMap::FindCloseMicrophones() {
    std::vector<int32_t> remaining(static_cast<size_t>(Count));
    for (int32_t i = 0; i < Count; ++i) remaining[static_cast<size_t>(i)] = i;
    // The close microphones found for their drum's other head, with their peaks as they were.
    std::vector<std::pair<int32_t, std::vector<Peak>>> raised;
    std::vector<Peak> plain;
    while (!remaining.empty()) {
        MeasurePairs(remaining);
        int32_t best = FindNextClose(remaining);
        // Where no track stands out as a close microphone, one may still stand out but for its drum's other head.
        if (best < 0) {
            best = FindNextCloseOverOtherHead(remaining, plain);
            if (best >= 0) {
                raised.emplace_back(best, plain);
                OverOtherHead[static_cast<size_t>(best)] = true;
            }
        }
        if (best < 0) break;
        Close[static_cast<size_t>(best)] = true;
        remaining.erase(std::find(remaining.begin(), remaining.end(), best));
        Claim(best);
    }
    // Only against the tracks back from the kit, which hear both heads from about as far: another drum's microphone
    // beside the kit hears the drum as it hears its own.
    for (const auto& [c, row] : raised) {
        for (int32_t j = 0; j < Count; ++j) {
            if (Close[static_cast<size_t>(j)]) Own[PairIndex(c, j)] = row[static_cast<size_t>(j)];
        }
    }
}

bool SyncorSourceMap::HearsOneSource() {
    // A track loud against itself weighs every cell that no close microphone claimed, and none is claimed here. The
    // correlation of two tracks is the same either way, mirrored.
    Pairings.clear();
    for (int32_t i = 0; i < Count; ++i) {
        for (int32_t k = i + 1; k < Count; ++k) Pairings.push_back({k, i, k, k, k});
    }
    Correlate(Pairings, Peaks);
    Everywhere.assign(Own.size(), Peak{});
    for (size_t p = 0; p < Pairings.size(); ++p) {
        const Peak& peak = Peaks[p];
        if (!peak.Valid || peak.Clearance < kClear) return false;
        Peak back = peak;
        back.Lag = -peak.Lag;
        Everywhere[PairIndex(Pairings[p].Behind, Pairings[p].Ahead)] = peak;
        Everywhere[PairIndex(Pairings[p].Ahead, Pairings[p].Behind)] = back;
    }
    for (int32_t i = 0; i < Count; ++i) {
        for (int32_t k = i + 1; k < Count; ++k) {
            for (int32_t l = k + 1; l < Count; ++l) {
                const Peak& ki = Everywhere[PairIndex(k, i)];
                const Peak& lk = Everywhere[PairIndex(l, k)];
                const Peak& li = Everywhere[PairIndex(l, i)];
                if (std::fabs(ki.Lag + lk.Lag - li.Lag) > kAgreement || (ki.Inverted != lk.Inverted) != li.Inverted) {
                    return false;
                }
            }
        }
    }
    return true;
}
