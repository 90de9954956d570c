// ZBiquadFilter.h
//
// One second-order (or first-order) IIR section: its design inputs, its five coefficients
// already divided by a0, and room for the block-processing data that the kernel library
// derives from them. Every user runs
//
//   y[n] = B0·x[n] + B1·x[n-1] + B2·x[n-2] + C1·y[n-1] + C2·y[n-2]
//
// with its own history per channel, so one designed record serves every channel.
//
//   ZBiquadFilter lowPass;
//   lowPass.Setup(ZBiquadFilter::kLowPass, 2000.0, 48000.0, 0.7071, 0.0);
//
// Types: 0 Peak, 1 PeakAnalog, 2 LowShelf, 3 HighShelf, 4 LowPass, 5 HighPass (second
// order, resonance by Q), 6 LowPass6, 7 HighPass6 (one pole at e^-w), 8 BandPass (0 dB at
// the centre), 9 Notch, 10 AllPass, 11 first-order AllPass, 12 one-pole low-pass with a
// fixed zero, 13 its complement (12 + 13 = identity), 14 and 15 first-order bilinear
// low-pass and high-pass. Types 0 to 5 and 8 to 10 are "two-pole" designs.
//
// Records hold a pointer into themselves (BlockMatrices): never relocate them bytewise;
// their copy and move operations keep it right.
//
// Design inputs out of range are mended rather than turned into infinite coefficients:
// frequencies are limited to 0 .. 0.499 x rate, Q to at least 1e-4, and a rate that is not
// positive or any argument that is not finite gives a pass-through section (B0 = 1).
//
// Threads: no lock. Designed between blocks on the processing thread or at set-up; Setup
// and ComputeTwoPole never allocate (ComputeTwoPole is cheap enough to run per sample).
#pragma once

#include <cstdint>

struct ZFilterPairState;
struct BiquadState;
// The kernel library frees pair states (library/kernels/ZBiquadKernels.h).
void DestroyFilterPairState(ZFilterPairState* pair) noexcept;

class ZBiquadFilter {
public:
  enum : int32_t {
    kPeak = 0,
    kPeakAnalog = 1,
    kLowShelf = 2,
    kHighShelf = 3,
    kLowPass = 4,
    kHighPass = 5,
    kLowPass6 = 6,
    kHighPass6 = 7,
    kBandPass = 8,
    kNotch = 9,
    kAllPass = 10,
    kAllPass1 = 11,
    kLowPassFixedZero = 12,
    kHighPassFixedZero = 13,
    kLowPassBilinear = 14,
    kHighPassBilinear = 15,
  };
  static constexpr int32_t kTypeCount = 16;
  // Doubles of block-matrix room: 24 used, the rest is slack to reach a 32-byte boundary.
  static constexpr int kMatrixRoom = 28;

  ZBiquadFilter() = default;
  ~ZBiquadFilter() { ReleasePairState(); }
  // A copy takes the design (inputs, coefficients, type, terms, PairedProcessing) with
  // Changed set; the target keeps its own matrix room, BlockMatrices and PairState.
  ZBiquadFilter(const ZBiquadFilter& other) { CopyDesign(other); }
  ZBiquadFilter& operator=(const ZBiquadFilter& other) {
    if (this != &other) CopyDesign(other);
    return *this;
  }
  void CopyDesign(const ZBiquadFilter& other);
  // A move takes everything: the design, Changed, the computed block matrices (into this
  // record's own room) and PairState. Containers that relocate records use it.
  ZBiquadFilter(ZBiquadFilter&& other) noexcept { TakeFrom(other); }
  ZBiquadFilter& operator=(ZBiquadFilter&& other) noexcept {
    if (this != &other) {
      ReleasePairState();
      TakeFrom(other);
    }
    return *this;
  }

  // Stores the inputs and designs the coefficients (frequency in Hz, gain in dB; the gain
  // matters to types 0 to 3 only). Sets Changed. Throws ZException "Invalid filter type."
  // (code 2) for a type outside 0..15, after storing the inputs, with the coefficients kept.
  void Setup(int32_t type, double frequency, double sampleRate, double q, double gainDb);
  // The coefficients of the stored two-pole type from CosOmega, Alpha, Omega and Q for the
  // linear amplitude A = 10^(gain / 40). Sets Changed. Throws "Invalid filter type." (code
  // 2) for any other type, 6 and 7 included. No allocation; one division.
  void ComputeTwoPole(double amplitude);

  // A bank of eight all-pass sections, filters[0] .. filters[7] (type 10), designed entry
  // by entry at 44,100 Hz whatever the caller's rate, from one of four presets of
  // (frequency, Q) pairs: the even entries take the preset's first four pairs, the odd
  // ones its last four. Presets outside 0..3 are taken as the nearest.
  // (ZBiquadFilterAllpassBank.cpp)
  static void SetupAllpassBank(ZBiquadFilter* filters, int32_t preset);

  // Frees PairState (a cascade's destructor does it for every stage).
  void ReleasePairState() noexcept {
    if (PairState) {
      if (PairStateDeleter) PairStateDeleter(PairState);
      else DestroyFilterPairState(PairState);
    }
    PairState = nullptr;
  }
  // The 32-byte aligned block-matrix room inside the record.
  double* MatrixRoom() {
    const uintptr_t at = (reinterpret_cast<uintptr_t>(MatrixArea) + 31) & ~uintptr_t(31);
    return reinterpret_cast<double*>(at);
  }

  // Called on the first stage of a pair: the pair's state with this stage and `next`,
  // recombined after either stage was redesigned, otherwise as it is; null while the pair
  // has no state (ReservePairState, PrepareFilterPairs). Never allocates (audio thread).
  // Defined by the kernel library.
  ZFilterPairState* GetBlockMatrices(ZBiquadFilter* next);
  // The same, creating the pair's state (zeroed, with both histories zeroed; they may be
  // null) when it has none. Set-up thread: allocates, throws std::bad_alloc.
  ZFilterPairState* ReservePairState(ZBiquadFilter* next, BiquadState* firstHistory, BiquadState* nextHistory);

  // Test hook: frees pair states instead of the kernel library when set.
  static inline void (*PairStateDeleter)(ZFilterPairState*) = nullptr;

  double Gain = 0.0;        // dB; written only by the two-pole types
  double Frequency = 0.0;   // Hz, as designed (limited)
  double SampleRate = 0.0;  // Hz
  double Q = 0.0;
  double B0 = 0.0;          // x[n]
  double C1 = 0.0;          // y[n-1], added (-a1 / a0)
  double B1 = 0.0;          // x[n-1]
  double C2 = 0.0;          // y[n-2], added (-a2 / a0)
  double B2 = 0.0;          // x[n-2]
  uint8_t Changed = 0;      // set by every design; cleared when block matrices are rebuilt
  uint8_t PairedProcessing = 0;  // first stage of a cascade: run the stages two by two
  uint8_t PassThrough = 0;  // the last design had unusable inputs: B0 = 1, the rest 0
  int32_t Type = 0;
  double CosOmega = 0.0;    // written only by the two-pole types
  double Alpha = 0.0;       // sin w / (2 Q); written only by the two-pole types
  double Omega = 0.0;       // 2 pi Frequency / SampleRate
  double MatrixArea[kMatrixRoom] = {};
  double* BlockMatrices = nullptr;       // into MatrixArea once computed
  ZFilterPairState* PairState = nullptr; // owned; this stage with the next one

private:
  void TakeFrom(ZBiquadFilter& other) noexcept;
  void SetCoefficients(double b0, double b1, double b2, double a0, double a1, double a2);
};

// Fixed cascades run in array order; their stages free their pair states last to first.
template <int N>
struct ZFilterCascade {
  static constexpr int32_t kCount = N;
  ZBiquadFilter& operator[](int32_t i) { return Stages[i]; }
  const ZBiquadFilter& operator[](int32_t i) const { return Stages[i]; }
  ZBiquadFilter Stages[N];
  int32_t Count = N;  // stages in use
};
using ZFilterCascade2 = ZFilterCascade<2>;
using ZFilterCascade8 = ZFilterCascade<8>;
using ZFilterCascade10 = ZFilterCascade<10>;
