/*
 * Allocates the table's points together with their guards, and fills the guards from the points at
 * either end.
 */
#include "library/kernels/ZWaveTable.h"

// The offset of one keeps data[-1] inside the allocation; the destructor must free storage_, not
// data.
WaveTable::WaveTable() : data(nullptr), storage_(new float[kWaveTablePoints + 3]()) { data = storage_ + 1; }

WaveTable::~WaveTable() { delete[] storage_; }

void WaveTable::WriteWrappedGuards() { ::WriteWrappedGuards(data); }

void WaveTable::WriteEdgeGuards() { ::WriteEdgeGuards(data); }

void WriteWrappedGuards(float* data) {
  data[-1] = data[kWaveTablePoints - 1];
  data[kWaveTablePoints] = data[0];
  data[kWaveTablePoints + 1] = data[1];
}

void WriteEdgeGuards(float* data) {
  data[-1] = data[0];
  data[kWaveTablePoints] = data[kWaveTablePoints - 1];
  data[kWaveTablePoints + 1] = data[kWaveTablePoints - 1];
}
