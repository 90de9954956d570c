/*
 * Turns the voice phase into its display text.
 */
#include "modules/modulation/ZParameterVoicePhase.h"

ZString ZVoicePhaseValue::FormatNumber(double x) const {
  // The tolerance lets a number a rounding error short of 1 still read "Random".
  if (x + 1e-10 >= 1.0) return ZString("Random");
  return ZPhaseValue::FormatNumber(x);
}
