// ZShapeAutomation.h
//
// The automation of one point curve (ZPointArray): four parameters per point, X, Y,
// curvature and smoothness, that the host, links and modulators drive. The curve's
// points are the stored values and its 32-point cache the working values: host
// automation writes the cache, a stored set writes the point and then refreshes the
// cache, and edits of the curve in its editor flow back into the cache.
//
//   ZShapeAutomation points;
//   points.Setup(&plugin, &generator.Envelope, ZString("Custom shape"), true);
//   points.GetItem(5)->GetDisplayName(false);     // "Point 2 Y"
//   points.GetItem(5)->SetNormalized(0.25);       // cache entry 1's Y
//
// The items exist while the curve is assignable (or the process-wide "ACM" option is
// on) and Rebuild has run since. Set-up, Rebuild and registration allocate and run on
// the thread that builds the plug-in. SetCachedNormalized is the host-automation path:
// it only tries the curve's lock (a busy curve drops that value) and never allocates.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEventReceiver.h"
#include "plugin/core/ZParameterProvider.h"
#include "plugin/parameters/ZParameter.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZAudioPlugin;
class ZAudioPluginBase;
class ZPointArray;
class ZShapeAutomation;
class ZSignalGenerator;
struct ZEnvelopePoint;
struct ZPointsChangedInfo;

// One value of one point: item i is point i / 4, property i % 4 (0 X, 1 Y, 2 curvature,
// 3 smoothness). Every operation is the owner's with the item's index; the item keeps no
// value and is never stored (the curve stores its points).
class ZShapeAutomationItem : public ZParameter {
public:
  ZShapeAutomationItem(ZShapeAutomation* owner, int32_t index);

  int32_t GetType() const override;
  // Host automation: the cache, then the owner group mark and the immediate event.
  void SetNormalized(double n) override;
  // The point, then the deferred change event; true when the point exists.
  bool SetValueNormalized(double n) override;
  double GetNormalized() const override;
  double GetAutomationValue() const override;
  void SyncProcessing() override;
  ZString GetDisplayName(bool shortName) const override;
  ZString GetText() const override;
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;
  void Store(const ZXMLStoreContext&, bool) override {}

  ZShapeAutomation* GetAutomation() const { return owner_; }
  int32_t GetIndex() const { return index_; }

private:
  ZShapeAutomation* owner_;
  int32_t index_;
};

class ZShapeAutomation : public ZEventReceiver, public ZParameterProvider {
public:
  enum Property : int32_t { kX, kY, kCurvature, kSmoothness, kProperties };
  // The curve's flag bits this set uses: items published to a plug-in; cache updates
  // suspended.
  static constexpr uint8_t kPublishedFlag = 0x01;
  static constexpr uint8_t kCacheSuspendedFlag = 0x08;
  // Point flags: X fixed, Y fixed, point locked.
  static constexpr uint8_t kFixedX = 0x01, kFixedY = 0x02, kLockedPoint = 0x40;
  static constexpr int32_t kCachedPoints = 32;

  ZShapeAutomation() = default;
  // Releases the name, deletes the items, then detaches from every event.
  ~ZShapeAutomation() override;
  ZShapeAutomation(const ZShapeAutomation&) = delete;
  ZShapeAutomation& operator=(const ZShapeAutomation&) = delete;

  // Stores owner, curve and name, follows the curve's change event, joins the owner's
  // first provider list when asked, then Rebuild. Once per set.
  void Setup(ZAudioPluginBase* owner, ZPointArray* curve, const ZString& name, bool joinProviders);
  // Creates the 4 x MaxPoints items when the curve is assignable (or "ACM" is on) and
  // there are none; deletes them when neither holds. False only when there are no items
  // and none are needed.
  bool Rebuild();
  bool IsActive() const;
  // True when the curve is assignable and `top` reports one of the items as controlled.
  bool IsAnyTargeted(ZAudioPlugin* top);
  // The curve's change event: the cache follows the points (payload index < 0: all).
  void OnPointsChanged(const ZPointsChangedInfo& info);

  // Marks the curve as published and enters every item under Name, in index order.
  virtual void RegisterParameters(ZAudioPluginBase& plugin);
  void AddParameters(ZAudioPluginBase& plugin) override { RegisterParameters(plugin); }

  // The items' operations (item index, normalised value 0..1).
  virtual int32_t GetItemKind(int32_t index) const;
  virtual void SetCachedNormalized(int32_t index, double n);
  virtual bool SetPointNormalized(int32_t index, double n);
  virtual double GetCachedNormalized(int32_t index) const;
  virtual double GetPointNormalized(int32_t index) const;
  virtual void RefreshCache(int32_t index);
  virtual ZString GetItemName(int32_t index) const;
  virtual ZString GetItemText(int32_t index) const;
  virtual ZString FormatItemValue(int32_t index, double n) const;
  virtual double ParseItemValue(int32_t index, const ZString& text) const;

  int32_t GetItemCount() const { return int32_t(items_.size()); }
  ZShapeAutomationItem* GetItem(int32_t i) const { return items_[size_t(i)].get(); }
  ZPointArray* GetCurve() const { return curve_; }
  ZAudioPluginBase* GetOwner() const { return owner_; }

  int32_t OrderNumber = 0;
  bool Published = false;
  ZString Name;
  // Points whose items exist, and the leading points whose items may be published.
  int32_t MaxPoints = kCachedPoints;
  int32_t HostVisiblePoints = 5;

protected:
  // Writes one property of point p (flags permitting) into `target`, a point record or a
  // cache entry; the X limits come from the curve's points.
  void WriteProperty(ZEnvelopePoint& target, int32_t p, int32_t property, double n) const;
  double ReadProperty(const ZEnvelopePoint& source, int32_t property) const;
  // The first min(count, 32) points into the cache.
  void CopyPointsToCache();

private:
  ZAudioPluginBase* owner_ = nullptr;
  ZPointArray* curve_ = nullptr;
  std::vector<std::unique_ptr<ZShapeAutomationItem>> items_;
};

// The shape block's point sets: a host-automated cache change also asks the generator
// to render again and tells the GUI that its settings changed.
class ZGeneratorShapeAutomation : public ZShapeAutomation {
public:
  void SetCachedNormalized(int32_t index, double n) override;
  ZSignalGenerator* Generator = nullptr;
};
