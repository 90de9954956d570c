// Integer line kernels, one instance per blend operator.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZLineKernels.h"

// Emits the integer DrawLine, DrawLineTo and DrawPolyLine members for the operators that
// Z_FOR_EACH_BLEND_OP lists; the template bodies must be visible through the includes above.
#define Z_INSTANTIATE(Op)                                                               \
  template void ZBitmap::DrawLine<Op>(int32_t, int32_t, int32_t, int32_t, const Op&); \
  template void ZBitmap::DrawLineTo<Op>(ZPoint, const Op&);                           \
  template void ZBitmap::DrawPolyLine<Op>(const ZPointList&, ZPoint, const Op&);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
