// ZEnvelopeGraph.h
//
// The graph item that holds an envelope (ZPointArray) for a graph editor to show and edit:
// the points, an option byte (bit 0: the points are the user's own, for instance a
// dynamics module's custom shape) and the routine that labels a point. The painting and
// editing belong to the graph editor; here the item only holds what they work on.
//
//   ZEnvelopeGraph graph;
//   graph.Points.SetLine(0.0, 1.0);
//   graph.PointLabel = &FormatInOutText;
//
// The owner guards the points with its lock (ZPointArray::Lock); GUI and owner threads.
#pragma once

#include "library/core/string/ZString.h"
#include "library/gui/ZGraphItem.h"
#include "library/modulation/ZPointArray.h"

#include <cstdint>

struct ZXMLStoreContext;

class ZEnvelopeGraph : public ZGraphItem {
public:
  enum : uint8_t { kUserPoints = 0x01 };
  using PointLabelRoutine = ZString (*)(double x, double y);

  bool HasOption(uint8_t bit) const { return (Options & bit) != 0; }
  void SetOption(uint8_t bit, bool on) { Options = uint8_t(on ? Options | bit : Options & ~bit); }

  ZPointArray Points;
  uint8_t Options = 0;
  PointLabelRoutine PointLabel = nullptr;
};

// Saves or loads the visible ranges of a graph view as "MinX", "MaxX", "MinY" and
// "MaxY" (doubles; each written only when it differs from 0, 1, 0, 1; missing and not
// finite ones load as those).
void StoreGraphRanges(const ZXMLStoreContext& context, double& minX, double& maxX, double& minY, double& maxY);
