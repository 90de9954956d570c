// ZParameterLink.h
//
// The exposed link parameters of a parameter list: proxies without a value of their own
// that show a link's Value, MaxValue or Range to the host as an ordinary parameter
// ("Parameter 3 MaxValue"). Every value operation is forwarded to the link's own
// parameter under the list lock; without such a link (the list is shorter) reads give
// 0, the default 0.5, and writes do nothing.
//
//   ZParameterLinkTarget& range = *list.GetExposedParameter(0, ZParameterLink::kRange);
//   range.SetValueNormalized(0.3);           // link 1's Range, then the proxy's events
//
// A forwarded call that reaches the same proxy again on the same thread (a target's
// notification coming back) gets the default at once; another thread waits for the list
// lock and then forwards as usual. Host, GUI and audio threads; forwarding waits for the
// list lock and never allocates.
#pragma once

#include "plugin/parameters/ZParameter.h"

#include <atomic>
#include <cstdint>

class ZLockable;
class ZParameterList;

class ZParameterLink : public ZParameter {
public:
  enum : int32_t { kValue = 0, kMaxValue = 1, kRange = 2, kParts = 3 };

  ZParameterLink() = default;
  // Names the proxy and ties it to link `index` (0-based) of `list`, part `part`.
  void Setup(ZParameterList* list, int32_t index, int32_t part, ZLockable* lock, const ZString& name);

  int32_t GetType() const override { return 1; }
  void SetNormalized(double n) override;
  bool SetValueNormalized(double n) override;
  bool SetNormalizedQuiet(double n) override;
  double GetNormalized() const override;
  double GetAutomationValue() const override;
  void SyncProcessing() override;
  void ResetPrevious() override;
  double GetDefaultNormalized() const override;
  int32_t GetItemCount() const override;
  void Clamp() override;
  ZString GetText() const override;
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;
  // The proxy keeps no state: the links store their values.
  void Store(const ZXMLStoreContext&, bool) override {}

  // The parameter the proxy forwards to: none here.
  virtual ZParameterBase* GetTargetParameter() const { return nullptr; }
  ZLockable* GetLock() const { return lock_; }
  ZParameterList* GetList() const { return list_; }
  int32_t GetLinkIndex() const { return index_; }
  int32_t GetPart() const { return part_; }

protected:
  // Runs `call` on the target under the lock and the re-entry flag; `fallback` when the
  // call re-enters on this thread or there is no target.
  template <class R, class F>
  R Forward(R fallback, F&& call) const;

  ZParameterList* list_ = nullptr;
  int32_t index_ = 0;
  int32_t part_ = 0;
  ZLockable* lock_ = nullptr;
  // The thread inside a forwarded call (0: none).
  mutable std::atomic<uintptr_t> forwarding_{0};
};

// The proxy of a list's link: Value, MaxValue or Range of link `index`.
class ZParameterLinkTarget : public ZParameterLink {
public:
  ZParameterBase* GetTargetParameter() const override;
};
