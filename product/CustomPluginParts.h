// CustomPluginParts.h
//
// The product plug-in's two helpers: its definition object, which finds the stored
// modules in the engine's grid, and the user control the compare slots and presets see
// for each public multiparameter.
#pragma once

#include "plugin/core/ZPluginDefinition.h"
#include "plugin/parameters/ZValueStorage.h"
#include "product/CustomPlugin.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZMultiParameter;

class CustomPlugin::ProductDefinition : public ZPluginDefinition {
public:
  explicit ProductDefinition(CustomPlugin& plugin);
  // The hosted module of the record with that instance name; throws "Module with id {0}
  // has not been found.".
  ZAudioPlugin* FindModule(const ZString& id) override;
  // The compare slots over the user controls' multiparameters themselves.
  void CaptureValues(double* values, int32_t count) override;
  void RecallValues(const double* values, int32_t count, bool notify) override;

  // The multiparameter of each user control, in the same order. Whoever changes it calls
  // WatchRest(false) before and WatchRest(true) after.
  std::vector<ZMultiParameter*> controlled;
  // Gives each controlled multiparameter a rest mark (true), or takes the marks back
  // (false). Set-up thread, while nothing else writes the multiparameters.
  void WatchRest(bool watch);

private:
  // The paths of CaptureValues and RecallValues past their quiet checks, out of line: a
  // state reloaded as it is held runs those checks alone.
  [[gnu::noinline]] void CaptureEach(double* values, int32_t count, bool marked);
  [[gnu::noinline]] void RecallEach(const double* values, int32_t count, bool notify);
  [[gnu::noinline]] void RecallWalk(const double* values, int32_t count, uint64_t shared);

  CustomPlugin& plugin_;
  // Per control, side by side: its multiparameter's rest mark, and the mark (as read before
  // the check) and Value number at which the last quiet recall found it resting (mark 0:
  // none). A recall of values still resting there, and a capture, then read none of the
  // multiparameters, which lie on pages of their own.
  struct Resting {
    uint64_t mark = 0;
    double value = 0.0;
  };
  std::unique_ptr<ZNumberMark[]> marks_;
  std::vector<Resting> resting_;
  // The mark every control's mark passes its moves on to (on a line of its own: any thread
  // writes it), and its value read before the last quiet recall that found all
  // `quietValues_` resting (0: none): the same values again while it stands still change
  // nothing, and a capture copies the kept numbers, which `quietNumbers_` holds in one
  // block (the exact bits: -0.0 is not +0.0 in a saved state).
  alignas(64) ZNumberMark shared_;
  alignas(64) uint64_t quietMark_ = 0;
  std::vector<double> quietValues_;
  std::vector<double> quietNumbers_;
  // Some control was found resting by the last quiet recall (a capture looks at the marks).
  bool anyResting_ = false;
};

class CustomPlugin::Control : public ZPresetControl {
public:
  explicit Control(ZMultiParameter& multi);
  bool InPresets() const override;
  bool InCompare() const override;
  bool IsLocked() const override;
  double GetPresetPosition() const override;
  void SetPresetPosition(double position) override;
  void SetToDefault() override;
  double GetValueNumber() const override;
  // Limited to the Value's range, then the targets follow (notifying the host with
  // `notify`).
  void RecallValue(double value, bool notify) override;
  void Randomize(bool subtle) override;

private:
  ZMultiParameter& multi_;
};
