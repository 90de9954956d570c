// ZTargetValueParameter.h
//
// The kind of a target link's Value and MaxValue: a plain 0..1 number (step 0.00025,
// maximum step 0.0025) that shows and reads its texts in the units of the parameter the
// link drives, so a link to a gain shows "-6.0 dB" rather than 0.38. Without a resolved
// target (or when the target is the parameter itself) it uses its own format.
//
//   ZTargetValueParameter value("Value", 0.0);
//   value.Bind(&plugin, &link.TargetIndex, &list.GetListLock());
//   value.NormalizedToText(0.5);              // the target's text at 0.5
//
// The text operations take the bound lock (the owning list's), waiting: GUI and host
// threads only. A conversion asked while one of the same parameter runs (a target whose
// text leads back here) answers "" or 0 instead of recursing. Everything else is the
// numeric parameter's.
#pragma once

#include "plugin/parameters/ZParameterNumber.h"

#include <atomic>
#include <cstdint>

class ZAudioPluginBase;
class ZLockable;

class ZTargetValueParameter : public ZParameterNumber {
public:
  // Id and display name `id`; value and default `initial`. Not registered anywhere.
  ZTargetValueParameter(const ZString& id, double initial);

  // The owner plug-in, where the link keeps its target index, and the lock around the
  // text operations (null: none).
  void Bind(ZAudioPluginBase* owner, const int32_t* targetIndex, ZLockable* lock) {
    owner_ = owner;
    targetIndex_ = targetIndex;
    lock_ = lock;
  }

  ZString GetText() const override;
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;

  // The parameter at the link's target index; null without owner or outside the table.
  ZParameterBase* GetTargetParameter() const;
  ZLockable* GetLock() const { return lock_; }

  // The default a link was last reset to: what its store leaves out and a tree without
  // the attribute gives (limited to the range).
  double GetKeptDefault() const { return keptDefault_; }
  // Kept default := default.
  void KeepDefault() { keptDefault_ = value_.GetDefault(); }
  // Value := default (changed), and kept default := default.
  void ResetToDefault();
  // The stored and preset marks decide as for every parameter; saving leaves the
  // value out within 1e-10 of the kept default unless `full`, loading takes it limited
  // to the range. The modulation block follows.
  void Store(const ZXMLStoreContext& context, bool full) override;

private:
  // The target whose texts stand in for this parameter's, or null.
  ZParameterBase* TextTarget() const;

  ZAudioPluginBase* owner_ = nullptr;
  const int32_t* targetIndex_ = nullptr;
  ZLockable* lock_ = nullptr;
  double keptDefault_ = 0.0;
  // Set while a text conversion of this parameter runs.
  mutable std::atomic<int32_t> converting_{0};
};
