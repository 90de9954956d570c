// Random link lists loaded into parameter lists of each kind: unknown names, NaN and
// huge values, unknown range modes, broken expressions, deep or damaged "Shape" trees.
// A load either throws (and keeps the previous links) or leaves links that map every
// controller value into 0..1 and save again.
#include "library/core/sync/ZScopedLock.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/modulation/ZParameterList.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class Targets : public ZAudioPluginBase {
public:
  Targets() : ZAudioPluginBase("Targets"), targets(3) {
    for (int i = 0; i < 3; ++i) {
      ZString name("Target ");
      name.Append(ZString::Int(i));
      targets[size_t(i)].Init(this, name, ZString(), ZString());
    }
    PrepareParameters();
  }
  std::vector<ZParameterNumber> targets;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static Targets plugin;
  ZXMLNode node(ZString("List"));
  ZMemoryStream stream;
  stream.Attach(data + 1, int32_t(size - 1 > 1 << 20 ? 1 << 20 : size - 1));
  try {
    node.Load(stream);
  } catch (...) {
    return 0;
  }
  const auto kind = ZParameterList::ListKind(data[0] % 3);
  ZParameterList list(&plugin, kind);
  list.AddLink(ZString("Target 1"));
  try {
    list.StoreTargets(ZXMLStoreContext{0, &node});
  } catch (...) {
    ZScopedLock hold(list.GetListLock());
    if (list.GetLinkCount() != 1 || !(list.GetLink(0)->ParameterName == ZString("Target 1"))) std::abort();
    return 0;
  }
  {
    ZScopedLock hold(list.GetListLock());
    for (int32_t i = 0; i <= 8; ++i) {
      list.ApplyValue(i / 8.0);
      for (int32_t k = 0; k < list.GetLinkCount(); ++k) {
        ZTargetParameter& link = *list.GetLink(k);
        double t = -1;
        if (link.Map(i / 8.0, link, t) && !(t >= 0.0 && t <= 1.0)) std::abort();
      }
    }
  }
  ZXMLNode saved(ZString("List"));
  list.StoreTargets(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  return 0;
}
