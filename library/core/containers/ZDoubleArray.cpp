/*
 * Sorts through ZMergeSort with a test that left clearly exceeds right.
 */
#include "library/core/containers/ZDoubleArray.h"

#include "library/core/containers/ZMergeSort.h"

void ZDoubleArray::Sort() {
  ZMergeSort(Items(), Count(), [](double left, double right) { return left - right > 1e-10; });
}
