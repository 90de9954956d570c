// Filled rounded-rectangle, disc and triangle kernels, one instance per blend operator.
#include "library/gui/drawer/ZShapeKernels.h"

#define Z_INSTANTIATE(Op)                                                                                      \
  template void ZBitmap::FillRoundRectangleT<Op>(int32_t, int32_t, int32_t, int32_t, int32_t, const Op&); \
  template void ZBitmap::FillCircleT<Op>(const ZPoint&, int32_t, const Op&);                               \
  template void ZBitmap::FillTriangleT<Op>(const ZPoint[3], const Op&);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
