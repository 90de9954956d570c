/*
 * Keeps a modulator's meters, time graphs and their sources, stores their settings, and decides
 * for each block what is fed, updated and repainted. SetBlock and SetSampleRate derive the pixel
 * and analysis lengths; ProcessUpdate then refreshes the visibility flag that the push calls test
 * through IsIdle. The item lists are shared between threads: Append and Reset wait for the list
 * lock, while the per-block paths only try it and skip their work when it is taken.
 */
#include "library/modulation/ZMeters.h"

#include "library/io/xml/ZXMLIndexedValues.h"

#include "library/core/string/ZKey.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// The analysis length near 85 ms of signal (4096 samples at 48 kHz).
constexpr double kAnalysisSeconds = 0.0853333333333333;

// Children of meters and graphs: named after the item, with its kind's suffix.
void StoreItem(const ZXMLStoreContext& context, ZMeterItem& item, const char* suffix, bool takeDefaults) {
  ZString name = item.GetName();
  name.Append(suffix);
  // On a load without the element, a graph goes back to its defaults while a meter keeps what it
  // had.
  if (context.IsLoading() && !context.node->FindSubItem(name)) {
    if (takeDefaults) item.TakeDefaults();
    return;
  }
  context.StoreChild(name, [&](const ZXMLStoreContext& child) { item.Store(child); });
}

} // namespace

ZMeters::ZMeters() : kept_(ZString("Meters")) {}

ZMeters::~ZMeters() {
  // The window hears first, while the items it may have built views for still exist.
  if (ZMeterWindow* window = Window()) window->OnMetersDestroyed(*this);
  for (ItemList* list : {&sources_, &meters_, &graphs_}) {
    for (ZMeterItem* item : *list) delete item;
    list->Free();
  }
}

void ZMeters::Append(ItemList& list, ZMeterItem* item) {
  if (!item) return;
  ZScopedLock hold(listLock_);
  list.Append(item);
  // Set before OnAttached, so that the item can already use its back pointer there.
  item->owner = this;
  item->OnAttached(*this);
}

void ZMeters::AddSource(ZMeterItem* item) { Append(sources_, item); }

void ZMeters::AddMeter(ZMeterItem* item) {
  Append(meters_, item);
  if (!item) return;
  // The meter hears the block length here alone; a later SetBlock passes only the sample rate on
  // to the items.
  item->SetBlockLength(blockLength_, sampleRate_);
  if (ZMeterWindow* window = Window(); window && item->OffersView()) window->AddMeterView(*item);
}

void ZMeters::AddTimeGraph(ZMeterItem* item) {
  Append(graphs_, item);
  if (ZMeterWindow* window = Window(); item && window) window->AddTimeGraphView(*item);
}

void ZMeters::StoreDoubleArray(const ZXMLStoreContext& context, const char* name, int32_t start, double* values,
                               double fallback) {
  StoreIndexedDoubles(context, values, kGuides, name, start, fallback);
}

void ZMeters::Store(const ZXMLStoreContext& context) {
  if (!host_) {
    // Kept as they came until a modulator takes the set over.
    if (context.IsLoading()) {
      // What the last load brought, not an accumulation of every load.
      kept_.Clear();
      kept_.Merge(*context.node);
      loaded_ = true;
    } else {
      context.node->Merge(kept_);
    }
    return;
  }
  context.StoreUnlessDefault(ZKey("SecondsPerPixel"), secondsPerPixel_, kDefaultSecondsPerPixel);
  // A time base no display can use (not positive, not finite, absurdly long) is the default.
  if (context.IsLoading() && !(secondsPerPixel_ > 0.0 && secondsPerPixel_ <= kLongestSecondsPerPixel))
    secondsPerPixel_ = kDefaultSecondsPerPixel;
  if (capabilities_ & kStoresDetection) context.Store(ZKey("DetectSecondsPerPixel"), detectSecondsPerPixel_, false);
  if (capabilities_ & kStoresTempoSync) context.StoreUnlessDefault(ZKey("TempoSyncValue"), tempoSyncValue_, 0);
  if (Window() && (options_ & kStoresMode)) {
    const ZHashedString key("Mode");
    if (context.IsSaving()) {
      // Mode 0 is left out of the element, and a load without the attribute reads as 0.
      if (GetMode() != 0) {
        ZVariant v;
        v.SetInt8(int8_t(GetMode()));
        context.node->SetAttribute(key, std::move(v));
      }
    } else {
      // GetCachedAttribute takes no key, so HasAttribute has to look the attribute up first.
      SetMode(context.node->HasAttribute(key) ? uint8_t(context.node->GetCachedAttribute().GetInt32()) : 0);
    }
  }
  context.Store(ZKey("Enabled"), enabled_, true);
  if (offersTimeGraphStatic_) context.Store(ZKey("TimeGraphStatic"), timeGraphStatic_, true);
  context.Store(ZKey("ProcessHiddenGraphs"), processHiddenGraphs_, false);
  // Read into a copy: a guide child without its "value" throws and keeps the guides.
  double guides[kGuides];
  std::copy(guides_, guides_ + kGuides, guides);
  StoreDoubleArray(context, "Guide", 0, guides, 1.0);
  // A throw above leaves the guides, meters and graphs untouched, but the settings read before it
  // are already in place.
  for (int32_t i = 0; i < kGuides; ++i) guides_[i] = std::isfinite(guides[i]) ? guides[i] : 1.0;
  for (ZMeterItem* meter : meters_) StoreItem(context, *meter, "M", false);
  for (ZMeterItem* graph : graphs_) StoreItem(context, *graph, "T", true);
}

// Repeats the conditions of Store, so a setting added there needs its test here. It leans towards
// false: a meter or graph counts even if it would write nothing.
bool ZMeters::HoldsDefaults() const {
  if (!host_) return kept_.GetAttributeCount() == 0 && kept_.GetChildCount() == 0 && kept_.GetValue().IsEmpty();
  if (secondsPerPixel_ != kDefaultSecondsPerPixel) return false;
  if ((capabilities_ & kStoresDetection) && detectSecondsPerPixel_) return false;
  if ((capabilities_ & kStoresTempoSync) && tempoSyncValue_ != 0) return false;
  if (Window() && (options_ & kStoresMode) && GetMode() != 0) return false;
  if (!enabled_ || (offersTimeGraphStatic_ && !timeGraphStatic_) || processHiddenGraphs_) return false;
  for (double guide : guides_)
    if (guide != 1.0) return false;
  return meters_.Count() == 0 && graphs_.Count() == 0;
}

void ZMeters::SetSampleRate(double rate) {
  sampleRate_ = rate;
  // In double first: a huge time base or rate must not overflow the conversion.
  const double samples = std::nearbyint(secondsPerPixel_ * rate);
  // 0.005 s at 48000 gives 240. A NaN fails the comparison and becomes 1.
  samplesPerPixel_ = samples >= 1.0 ? int32_t(std::min(samples, double(INT32_MAX))) : 1;
  if (rate >= 1.0) {
    for (const ItemList* list : {&sources_, &meters_, &graphs_})
      for (ZMeterItem* item : *list) item->SetSampleRate(rate);
  }
  ConfigureAnalyser();
  RepaintViews();
}

void ZMeters::SetBlock(int32_t count, double rate) {
  blockLength_ = std::min(count, maxBlockCount_);
  // The position may run from 0 to count less the maximum: with a maximum of 8, a count of 256
  // allows 248 and a count of 4 only 0. The subtraction is done in 64 bits so that it cannot
  // overflow.
  blockPosition_ = int32_t(std::max<int64_t>(std::min<int64_t>(blockPosition_, int64_t(count) - maxBlockCount_), 0));
  SetSampleRate(rate);
}

// Picks the power of two nearest to the wanted length. At 44100 that length is 3763: p stops at
// 4096, which is 333 away against 1715 for 2048, so 4096 is used. On a tie the smaller one wins: 6
// gives 4.
void ZMeters::ConfigureAnalyser() {
  if (!(capabilities_ & kStoresDetection) || !analyser_) return;
  analyser_->SetParameters(0.001, 0.8, 0.75, 20.0);
  if (sampleRate_ < 1.0) return;
  // The cap at 2^30 keeps the conversion and the doubling of p within int32_t for huge rates.
  const int32_t n = int32_t(std::min(std::nearbyint(kAnalysisSeconds * sampleRate_), double(1 << 30)));
  int32_t p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  if (n < 3) p = n;
  const int32_t length = std::abs(n - p) < std::abs(p / 2 - n) ? p : p / 2;
  analysisLength_ = length;
  analyser_->Setup(0.8, sampleRate_, length);
  analyser_->Clear();
}

void ZMeters::Reset() {
  {
    ZScopedLock hold(listLock_);
    for (ZMeterItem* item : sources_) item->Reset();
    for (ZMeterItem* item : meters_) item->Reset();
  }
  // Repaints after the lock is released, so the views do not hold up the per-block paths.
  RepaintViews();
}

bool ZMeters::IsIdle() const {
  // A detached view counts as shown by itself; without one, the flag last set by ProcessUpdate
  // decides.
  return !host_ || suspended_ || !enabled_ || (!graphsVisible_.load(std::memory_order_relaxed) && !detached_);
}

void ZMeters::ProcessUpdate() {
  if (sampleRate_ < 1.0) return;
  ZMeterWindow* window = Window();
  // Must come before IsIdle: a set that went idle while hidden would otherwise never notice that
  // its window is shown again.
  if (window) graphsVisible_.store(window->IsShown(), std::memory_order_relaxed);
  if (IsIdle()) return;
  // Read once, so both branches below see the same mode even if it changes meanwhile.
  const uint8_t mode = GetMode();
  if (!window || mode != 0) {
    // The GUI thread appends under the lock (the list may move): never wait for it here.
    if (listLock_.Lock(false)) {
      for (ZMeterItem* graph : graphs_) graph->Update();
      listLock_.Unlock();
    }
  }
  // With a window, the mode picks either the time graphs or the own graph; without one, both are
  // updated.
  if (!window || mode == 0) UpdateOwnGraph();
  RepaintViews();
}

void ZMeters::PushGraphSamples(const float* samples, int32_t count, int32_t graph) {
  if (!samples || count < 1 || IsIdle()) return;
  if (!listLock_.Lock(false)) return;
  for (int32_t i = 0; i < graphs_.Count(); ++i)
    if ((graph < 0 || graph == i) && ShouldProcessGraph(*graphs_[i])) graphs_[i]->PushSamples(samples, count);
  listLock_.Unlock();
}

void ZMeters::PushGraphConstant(float value, int32_t count, int32_t graph) {
  if (count < 1 || IsIdle()) return;
  if (!listLock_.Lock(false)) return;
  // The constant goes out in pieces from the stack, which needs no allocation: 150 samples become
  // 64, 64 and 22.
  float chunk[64];
  std::fill(chunk, chunk + 64, value);
  for (int32_t i = 0; i < graphs_.Count(); ++i) {
    if ((graph >= 0 && graph != i) || !ShouldProcessGraph(*graphs_[i])) continue;
    for (int32_t done = 0; done < count; done += 64) graphs_[i]->PushSamples(chunk, std::min(64, count - done));
  }
  listLock_.Unlock();
}

bool ZMeters::ShouldProcessMeter(const ZMeterItem& meter) const {
  // With a window, meters run in mode 0 alone; without one, the mode does not matter.
  if (IsIdle() || (Window() && GetMode() != 0)) return false;
  return meter.IsActive();
}

bool ZMeters::ShouldProcessGraph(const ZMeterItem& graph) const {
  if (IsIdle()) return false;
  // Overrides the mode and the graph's own two flags, but not IsIdle.
  if (processHiddenGraphs_) return true;
  if (GetMode() != 0 || !Window()) return graph.IsActive() && graph.IsSecondActive();
  return false;
}

void ZMeters::RepaintViews() {
  for (ZMeterView* view : views_)
    if (view) view->Repaint();
}
