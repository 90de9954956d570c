// ZDynamicsDetectorSettings.h
//
// The plain settings record of the level and dynamics detector (ZDynamicsDetector): times,
// levels, switches and the curve modes, with defaults and storage as attributes of one
// XML node. Owners fill it from their parameters, write SampleRate and hand it to
// ZDynamicsDetector::Setup; they copy it by value.
//
//   ZDynamicsDetectorSettings s;
//   s.SetDefaults();
//   s.SampleRate = 48000.0;
//   s.Store(context);          // saves or loads "Attack", "Release", ... on context.node
//
// Store allocates (XML attributes): set-up and state paths only. Not synchronised.
#pragma once

#include <cstdint>

struct ZXMLStoreContext;

struct ZDynamicsDetectorSettings {
  static constexpr int32_t kReleaseTimeModes = 6;
  static constexpr int32_t kCurveModes = 8;
  // Release-time names by index: "Manual" ... "Opto"; curve names: "Slowest" ... "Custom
  // (logarithmic)".
  static const char* const kReleaseTimeNames[kReleaseTimeModes];
  static const char* const kCurveNames[kCurveModes];

  // Every default below; SampleRate is left as it is.
  void SetDefaults();
  // Saves (only values that differ from their defaults) or loads (absent attributes take
  // their load defaults; TrueHold loads false when absent). Loaded times and levels that
  // are negative become 0 and those that are not finite their defaults; mode names are
  // looked up without regard to case (unknown: "Manual" or "Fast"). A mode outside its
  // table is not saved.
  void Store(const ZXMLStoreContext& context);

  double SampleRate = 0.0;
  double Attack = 0.001;         // s
  double FloorLevel = 0.0;       // linear; written by owners, never stored
  double Release = 0.01;         // s
  double ReleaseMin = 0.0;       // s
  double AutoReleaseSpeed = 0.1;
  double Threshold = 0.3;        // linear
  double RMSLength = 0.0;        // s; 0: no averaging
  double PeakHold = 0.0;         // s; 0: no hold
  bool TrueRMS = true;
  bool TrueHold = true;
  bool LimitLevel = false;
  int32_t ReleaseTimeMode = 0;   // "Manual"
  int32_t AttackMode = 3;        // "Fast"
  int32_t ReleaseMode = 3;       // "Fast"
};
