// Rounded-rectangle and circle outline kernels, one instance per blend operator.
#include "library/gui/drawer/ZShapeKernels.h"

#define Z_INSTANTIATE(Op)                                                                                 \
  template void ZBitmap::RoundRectangle<Op>(int32_t, int32_t, int32_t, int32_t, int32_t, const Op&); \
  template void ZBitmap::CircleT<Op>(const ZPoint&, int32_t, const Op&);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
