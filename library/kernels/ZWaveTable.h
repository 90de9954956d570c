// ZWaveTable.h
//
// One period of a waveform as 8192 single-precision points T[0..8191], with three guard
// points T[-1], T[8192] and T[8193] stored around them, so that an interpolating read of
// the last interval finds its neighbours without a wrap test. `data` points at T[0]; the
// kernels take a reference to it (a table that is rebuilt keeps its address).
//
//   WaveTable sine;
//   for (int k = 0; k < kWaveTablePoints; ++k) sine.data[k] = std::sin(2 * M_PI * k / kWaveTablePoints);
//   sine.WriteWrappedGuards();                  // after every rebuild
//   WaveTableLookupLinear(sine.data, out, positions, n);
//
// Guards are written by the table's builder after every rebuild: wrapped for a table that
// interpolates from its end back to its start (T[-1] = T[8191], T[8192] = T[0],
// T[8193] = T[1]), edge copies otherwise (T[-1] = T[0], T[8192] = T[8193] = T[8191]).
// Not thread-safe while being rebuilt; readers on other threads see a mix of old and new
// points for one block.
#pragma once


inline constexpr int kWaveTablePoints = 8192;
inline constexpr int kWaveTableMask = kWaveTablePoints - 1;

// The table reference the kernels take: the address of T[0], read through the owner's
// data pointer.
using WaveTableRef = const float* const&;

class WaveTable {
public:
  // All points and guards 0.
  WaveTable();
  ~WaveTable();
  WaveTable(const WaveTable&) = delete;
  WaveTable& operator=(const WaveTable&) = delete;

  void WriteWrappedGuards();
  void WriteEdgeGuards();

  float* data; // T[0]; T[-1] .. T[8193] are valid

private:
  // Owned; a plain array keeps <memory> out of every kernel file.
  float* storage_;
};

// The guard writers for a table held elsewhere (`data` is T[0] of 8195 floats from T[-1]).
void WriteWrappedGuards(float* data);
void WriteEdgeGuards(float* data);
