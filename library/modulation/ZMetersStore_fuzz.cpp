// Random "Meters" elements loaded into a meter set with and without a host, with a meter
// and a time graph that store one number each: wrong attribute types, NaN and huge time
// bases, stray children. Unhosted, a save writes back exactly the attributes and children
// that were read; hosted, the
// time base stays usable through a sample-rate change and an update, and a save loads
// into a second set with the same result.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZMeters.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class Item : public ZMeterItem {
public:
  explicit Item(const char* name) : name_(name) {}
  ZString GetName() const override { return ZString(name_); }
  void Store(const ZXMLStoreContext& context) override { context.StoreUnlessDefault("Hold", hold, 1.0); }
  void TakeDefaults() override { hold = 1.0; }
  double hold = 1.0;

private:
  const char* name_;
};

class Window : public ZMeterWindow {
public:
  bool IsShown() const override { return true; }
};

std::string Text(const ZXMLNode& node) {
  ZMemoryStream out;
  node.WriteTextXML(out, false, true);
  return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
}

void Attach(ZMeters& meters, uint8_t flags, Window* window) {
  meters.AddMeter(new Item("Peak"));
  meters.AddTimeGraph(new Item("Scope"));
  if (flags & 2) meters.SetWindow(window);
  meters.SetCapabilities(uint8_t((flags >> 2) & 3));
}

const int kHost = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ZXMLNode node(ZString("Meters"));
  ZMemoryStream stream;
  stream.Attach(data + 1, int32_t(size - 1 > 1 << 20 ? 1 << 20 : size - 1));
  try {
    node.Load(stream);
  } catch (...) {
    return 0;
  }
  const uint8_t flags = data[0];
  Window window;
  ZMeters meters;
  Attach(meters, flags, &window);
  if (!(flags & 1)) {
    // The settings are the element's attributes and children (its name and text are not).
    ZXMLNode expected(ZString("Meters"));
    expected.Merge(node);
    const std::string read = Text(expected);
    meters.Store(ZXMLStoreContext{0, &node});
    ZXMLNode written(ZString("Meters"));
    meters.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &written});
    // Kept as it came (attributes and children in the same order).
    if (Text(written) != read) std::abort();
    return 0;
  }
  meters.SetHost(&kHost);
  try {
    meters.Store(ZXMLStoreContext{0, &node});
  } catch (const ZException&) {
    // A guide child without its required "value": a clear refusal; the set still works.
  }
  const double spp = meters.GetSecondsPerPixel();
  if (!(spp > 0.0 && spp <= ZMeters::kLongestSecondsPerPixel)) std::abort();
  const double rates[] = {48000.0, 0.0, 1e300, -5.0, std::nan("")};
  meters.SetBlock(flags & 0x80 ? 1 << 30 : 64, rates[(flags >> 4) & 3]);
  if (meters.GetSamplesPerPixel() < 1) std::abort();
  meters.ProcessUpdate();
  meters.Reset();
  ZXMLNode saved(ZString("Meters"));
  meters.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  ZMeters again;
  Attach(again, flags, &window);
  again.SetHost(&kHost);
  again.Store(ZXMLStoreContext{0, &saved});
  // Numbers within 1e-10 of their defaults are not written: the same up to that.
  if (!(std::fabs(again.GetSecondsPerPixel() - spp) < 1e-9) || again.IsEnabled() != meters.IsEnabled()) std::abort();
  for (int32_t i = 0; i < ZMeters::kGuides; ++i)
    if (!(std::fabs(meters.GetGuide(i) - again.GetGuide(i)) < 1e-9)) std::abort();
  return 0;
}
