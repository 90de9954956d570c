#include "modules/modulation/ZBlockBookkeeping.h"

#include "library/modulation/ZParameterModulation.h"
#include "plugin/parameters/ZValueParameter.h"

#include <cmath>

void ZBlockBookkeeping::Add(ZValueParameter& parameter) { entries_.Append(Entry{&parameter, Status{}}); }

void ZBlockBookkeeping::Update() {
  for (Entry& entry : entries_) UpdateParameter(*entry.parameter, entry.status);
}

const ZBlockBookkeeping::Status* ZBlockBookkeeping::Find(const ZValueParameter& parameter) const {
  for (const Entry& entry : entries_)
    if (entry.parameter == &parameter) return &entry.status;
  return nullptr;
}

void ZBlockBookkeeping::UpdateParameter(ZValueParameter& parameter, Status& status) {
  const ZParameterModulation* block = parameter.GetModulation();
  if (!block) return;
  const double previous = parameter.GetPrevious();
  const double current = parameter.GetProcessing();
  parameter.SetPrevious(current);
  status.start = previous;
  status.end = current;
  const bool changed = std::fabs(previous - current) >= 1e-10;
  status.changed = changed;
  bool active = changed;
  bool idle = true;
  if (!block->IsEnabled()) {
    active = false;
    idle = true;
  } else if (block->GetSlotCount() <= 0) {
    active = block->IsDriftActive();
    idle = !active || block->IsIdle();
  } else {
    active = true;
    idle = block->IsIdle();
  }
  status.active = active;
  status.idle = idle;
  status.steady = !changed && idle;
  parameter.SetBlockValues(previous, current, changed, active);
}
