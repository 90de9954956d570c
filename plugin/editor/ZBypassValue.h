// ZBypassValue.h
//
// The value the editor's bypass button shows and sets: the plug-in's own bypass switch,
// read at every use (never a copy), so a change by the host, a state or a preset shows at
// the button's next paint and the next click toggles what is really there. Setting it
// switches the plug-in's bypass (its change event and deferred change follow).
//
//   ZBypassValue bypass(plugin);
//   bypass.SetNormalized(1.0);   // plugin.Bypass().IsOn() == true
//
// GUI thread (see ZValueBase).
#pragma once

#include "library/io/ui/ZValueBase.h"

class ZAudioPlugin;

class ZBypassValue : public ZValueBase {
public:
  static const ZValueTypeTag kTypeTag;

  explicit ZBypassValue(ZAudioPlugin& plugin);

  ZString GetText() const override;
  void SetText(const ZString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override;
  const ZValueTypeTag* GetTypeTag() const override { return &kTypeTag; }
  ZString ToText() const override;
  bool FromText(const ZString& text) override;
  void Clamp() override {}
  bool Increment(int32_t count, int32_t shift) override;
  bool IncrementSteps(int32_t count) override;
  double ValueToNormalized(double x) const override { return x >= 0.5 ? 1.0 : 0.0; }
  double GetNormalized() const override;
  // On for n >= 0.5; true when the bypass changed.
  bool SetNormalized(double n) override;
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;
  double GetOriginNormalized() const override { return 0.0; }
  int32_t GetItemCount() const override { return 2; }

private:
  bool Set(bool on);

  ZAudioPlugin& plugin_;
};
