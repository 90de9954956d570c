// ZDynamicsDetector.h
//
// Turns a block of side-chain power values (squared samples) into an amplitude envelope,
// per channel and in place: a pre-stage on the power (RMS averaging, a decaying peak
// hold), the square root, an optional sliding maximum (true hold), then a per-sample
// attack/release smoother whose curves follow the attack and release modes and whose
// release time may adapt to the level. An optional floor and an optional limit at 1 bound
// the result. One detector serves any number of channels, each with its ZLevelDetector.
//
//   ZDynamicsDetector detector;
//   detector.Setup(settings);              // settings.SampleRate set by the owner
//   detector.PrepareChannel(channel);      // after Setup and after every channel reset
//   detector.Process(channel, power, n);   // power -> envelope, in place
//
// Threads: Setup and PrepareChannel run on the owner's set-up or processing thread; one
// detector is used by one thread at a time. Process never allocates and takes no lock.
// Mode choices are made once in Setup (step functions), never per sample.
#pragma once

#include "library/dsp/ZDynamicsDetectorSettings.h"
#include "library/dsp/ZLevelDetector.h"
#include "library/modulation/ZPointArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"

#include <cstdint>

class ZDynamicsDetector {
public:
  // A smoothing step: the new envelope from the previous one e, the target x, the
  // coefficient c, the target's logarithm and the channel's logarithmic envelope L
  // (updated by the logarithmic steps).
  using Step = double (*)(const ZDynamicsDetector& d, double e, double x, double c, double lambda, double& L);
  // A release-time update: the coefficient to use from the next sample on.
  using ReleaseUpdate = double (*)(const ZDynamicsDetector& d, ZLevelDetector& channel, double e, double cr);

  ZDynamicsDetector();
  ZDynamicsDetector(const ZDynamicsDetector&) = delete;
  ZDynamicsDetector& operator=(const ZDynamicsDetector&) = delete;

  // Flat attack and release shapes at 1 over 0..4 (the custom modes then behave as the
  // linear step). Allocates: set-up only.
  void ResetShapes();
  // Derives every coefficient and chooses the steps from the settings. Attack or release
  // modes outside 0..7 act as 3 ("Fast"), release-time modes outside 0..5 as 0
  // ("Manual"). The custom modes rebuild their shape's evaluator (allocates; a shape with
  // an unknown point type throws "Invalid control point type.").
  void Setup(const ZDynamicsDetectorSettings& settings);
  // Binds a channel to the detector and sizes its windows (may allocate when a window
  // grows).
  void PrepareChannel(ZLevelDetector& channel) const;
  // As PrepareChannel where the windows already have the lengths the detector wants;
  // otherwise binds the channel but leaves its windows as they are (they keep averaging
  // and holding over their old lengths) and returns false, so the owner can prepare the
  // channel again where it may allocate. Never allocates.
  bool PrepareChannelWithinStorage(ZLevelDetector& channel) const;
  // Replaces n power values by the envelope and updates the channel.
  void Process(ZLevelDetector& channel, float* x, int32_t n) const;
  // Process's attack and release for a logarithmic release with a linear-domain attack,
  // a fixed release coefficient and no floor or limit: the targets' logarithms and the
  // release's exponentials taken block-wise (the same steps in the same order).
  void LogReleaseEnvelope(float* x, int32_t n, double cr, double ca, double& envelope, float& peak) const;
  // Clears a channel: values 0, settle reference -1, windows cleared; the coefficients
  // are 0 (instant) until PrepareChannel runs again.
  static void Reset(ZLevelDetector& channel);

  // exp(-1 / t) for a length t in samples; 0 for lengths below 1e-10 and for every t
  // that is not finite and positive (a negative time would diverge).
  static double Coefficient(double t);

  // Steps and release-time updates, by the names the modes use.
  static double StepLog(const ZDynamicsDetector&, double e, double x, double c, double lambda, double& L);
  static double StepSqrt(const ZDynamicsDetector&, double e, double x, double c, double lambda, double& L);
  static double StepLinear(const ZDynamicsDetector&, double e, double x, double c, double lambda, double& L);
  static double StepSquare(const ZDynamicsDetector&, double e, double x, double c, double lambda, double& L);
  static double StepLogMediumAttack(const ZDynamicsDetector&, double e, double x, double c, double lambda,
                                    double& L);
  static double StepLogExtremeAttack(const ZDynamicsDetector&, double e, double x, double c, double lambda,
                                     double& L);
  static double StepLogFastestRelease(const ZDynamicsDetector&, double e, double x, double c, double lambda,
                                      double& L);
  static double StepLogExtremeRelease(const ZDynamicsDetector&, double e, double x, double c, double lambda,
                                      double& L);
  static double StepShapeAttack(const ZDynamicsDetector&, double e, double x, double c, double lambda, double& L);
  static double StepShapeAttackLog(const ZDynamicsDetector&, double e, double x, double c, double lambda,
                                   double& L);
  static double StepShapeRelease(const ZDynamicsDetector&, double e, double x, double c, double lambda,
                                 double& L);
  static double StepShapeReleaseLog(const ZDynamicsDetector&, double e, double x, double c, double lambda,
                                    double& L);
  static double ReleaseTimeAutomatic(const ZDynamicsDetector&, ZLevelDetector&, double e, double cr);
  static double ReleaseTimeAutomaticFast(const ZDynamicsDetector&, ZLevelDetector&, double e, double cr);
  static double ReleaseTimeLinear1(const ZDynamicsDetector&, ZLevelDetector&, double e, double cr);
  static double ReleaseTimeLinear(const ZDynamicsDetector&, ZLevelDetector&, double e, double cr);
  static double ReleaseTimeLinearFromZero(const ZDynamicsDetector&, ZLevelDetector&, double e, double cr);

  // The user-drawn rate curves of the custom modes at distance d, through the evaluators
  // built by the last Setup (the search starts at the segment found last).
  double AttackShapeAt(double d) const { return AttackEvaluator.GetValue(d); }
  double ReleaseShapeAt(double d) const { return ReleaseEvaluator.GetValue(d); }

  // The gain of transfer curve k at level x: its output level at x over x (levels below
  // 1e-15 divide by 1e-15; 1 while the curve is empty). The constructor stores both in
  // CurveRatios beside the switch that enables them; the owner that builds the transfer
  // curves (ZDynamicsBlock) fills TransferCurves and sets the switch. The segment search
  // runs on from the segment of the last call, backwards for a lower level. Never
  // allocates.
  using CurveRatio = double (*)(const ZDynamicsDetector& d, double x);
  template <int32_t kCurve>
  static double EvaluateCurveRatio(const ZDynamicsDetector& d, double x) {
    ZPointArrayEvaluator& curve = d.TransferCurves[kCurve];
    if (curve.SegmentCount() == 0) return 1.0;
    return curve.GetValue(x) / (x > 1e-15 ? x : 1e-15);
  }
  CurveRatio CurveRatios[2] = {&EvaluateCurveRatio<0>, &EvaluateCurveRatio<1>};
  bool CurveRatiosEnabled = false;
  // The transfer curves in the linear domain (x: level, y: output level).
  mutable ZPointArrayEvaluator TransferCurves[2];

  // The custom modes' rate curves (x: distance between target and envelope, y: rate
  // factor), edited and stored by the owner; Setup takes them over.
  ZPointArray AttackShape;
  ZPointArray ReleaseShape;
  // The lookup cache lives in the evaluators, shared by the channels processed in turn.
  mutable ZPointArrayEvaluator AttackEvaluator;
  mutable ZPointArrayEvaluator ReleaseEvaluator;

  double SampleRate = 0.0;
  bool TrueRMS = true;
  bool RMSOff = false;
  double RMSLength = 0.0;           // samples
  double RMSInputWeight = 0.0;      // 1 - g
  double RMSFeedback = 0.0;         // g
  bool SlidingHold = true;
  bool LimitLevel = false;
  double HoldDecay = 0.0;
  int32_t HoldLength = 0;
  double AttackCoefficient = 0.0;
  double FloorLevel = 0.0;
  int32_t ReleaseTimeMode = 0;
  double ManualReleaseCoefficient = 0.0;
  // Down step p0, up step p1, minimum release, maximum release, threshold, sample rate.
  double ReleaseTimeParameters[6] = {};
  ReleaseUpdate UpdateReleaseTime = nullptr;
  Step AttackStep = nullptr;
  Step ReleaseStep = nullptr;
  bool AttackStepLogarithmic = false;
  bool ReleaseStepLogarithmic = false;

private:
  // The channel's binding and coefficients, its windows untouched.
  void BindChannel(ZLevelDetector& channel) const;
};
