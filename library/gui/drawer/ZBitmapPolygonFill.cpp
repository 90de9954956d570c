// The scanline polygon fill, one instance per blend operator: non-zero winding, no
// anti-aliasing, both span ends inside, each pixel blended at most once per call.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZPolygonFillKernel.h"

#define Z_INSTANTIATE(Op) \
  template void ZBitmap::FillPolygonT<Op>(ZPolygonEdgeList&, const ZPolygonEdgeList&, const Op&);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
