// ZProductOptions.h
//
// The product's option record: which generator settings a shape block exposes as
// parameters (step sequencer, custom shape, transformations, shape harmonics, harmonic
// table) and whether a modulator's shape block enters its point curves into the
// parameter table. One product per library, so one record per process; each option is
// false until the product's definition sets it.
//
//   ZProductOptions::Get().OscAutomateStepSequencer = true;   // product start-up
//   if (ZProductOptions::Get().ModulatorAutomateShape) ...
//
// Written once while the product starts, before any plug-in builds its parameter table;
// read on the table-building thread.
#pragma once

struct ZProductOptions {
  bool OscAutomateStepSequencer = false;
  bool OscAutomateCustomShape = false;
  bool OscAutomateTransform = false;
  bool OscAutomateShapeHarmonics = false;
  bool OscAutomateHarmonics = false;
  bool ModulatorAutomateShape = false;

  static ZProductOptions& Get();
};
