// Sub-pixel line kernels, one instance per blend operator.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZLineKernels.h"

// Explicitly instantiates the double-coordinate line members per listed blend operator, so other
// units can link to them without the template bodies in view.
#define Z_INSTANTIATE(Op)                                                           \
  template void ZBitmap::DrawLineF<Op>(double, double, double, double, const Op&); \
  template void ZBitmap::DrawLineToF<Op>(ZPointF, const Op&);                     \
  template void ZBitmap::DrawPolyLineF<Op>(const ZPointListF&, ZPoint, const Op&);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
