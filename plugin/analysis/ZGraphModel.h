// ZGraphModel.h
//
// The model behind a band graph (the rotary speaker's crossover graph): its band-limit
// items (movable points, each bound to a log10-frequency value) and its band entries
// (levels, each bound to a gain value, with a colour and the graph's bookkeeping), the
// five events through which the graph talks back, and the band lookup by pixel
// position. Drawing and gestures belong to the graph control that shows the model.
//
//   ZGraphModel model;
//   model.limits.push_back({&bandLimit.Value()});
//   model.LimitMoved.Subscribe(&module, &Module::OnLimitMoved);   // payload.value: index
//   model.BandAt(x, axis, width);                                 // -1 without limits
//
// Set-up and GUI threads: the lists allocate; events run on the thread that fires them.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/sync/ZEvent.h"

#include <cstdint>
#include <vector>

class ZFrequencyScale;
class ZGraphModel;
class ZValue;

// The payload of the model's events: {queue, model, one 32-bit integer}.
struct ZGraphModelEvent {
  ZEventQueue* queue;
  ZGraphModel* model;
  int32_t value;
};

class ZGraphModel {
public:
  struct LimitItem {
    ZValue* value = nullptr;  // log10 Hz; not owned
  };
  struct BandEntry {
    ZValue* value = nullptr;  // dB; not owned
    ZColor colour;
    int32_t index = -1;       // the graph's bookkeeping
  };

  // The band under horizontal pixel x of a graph `width` pixels wide whose limits are
  // placed by `axis`: the index of the first limit whose position lies right of x, the
  // number of limits when none does; -1 without limits.
  int32_t BandAt(double x, const ZFrequencyScale& axis, double width) const;

  std::vector<LimitItem> limits;
  std::vector<BandEntry> bands;
  double setting = 0.0;
  uint8_t options = 1;

  ZEventT<ZGraphModelEvent> LimitMoved;   // band limit `value` was moved
  ZEventT<ZGraphModelEvent> GainMoved;    // band gain `value` was moved
  ZEventT<ZGraphModelEvent> ResetGain;    // reset band gain `value`
  ZEventT<ZGraphModelEvent> Changed;      // something changed (value not read)
  ZEventT<ZGraphModelEvent> ResetGainAt;  // reset the band gain under pixel `value`
};
