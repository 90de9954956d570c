// ZMultiBandDelay.h
//
// The delay as a multiband module: the multiband base splits the signal with its
// crossover and runs one ZDelay band core per band (six cores, three bands active when
// new). It is the catalogue's module "DelayMB"; everything but its construction is the
// multiband base's.
//
//   ZMultiBandDelay::RegisterModule();        // start-up: catalogue id "DelayMB"
//   ZAudioPlugin* mb = CreateDelayMBModule(context);
//   mb->PrepareParameters();                  // the bands' parameters as "Band <n> ..."
//
// Construction and set-up on the building thread; processing as the multiband base.
#pragma once

#include "plugin/engine/ZCreationContext.h"
#include "plugin/multiband/ZAudioPluginMB.h"

#include <cstdint>

class ZMultiBandDelay : public ZAudioPluginMB {
public:
  static constexpr int32_t kBandCores = 6;

  ZMultiBandDelay();
  ~ZMultiBandDelay() override;

  // Appends `count` new band cores, each a hosted delay module of this object, with the
  // child option (kChildOption) when `childOption` is set; this object then carries the
  // first core's child option.
  void AddBandCores(int32_t count, bool childOption);

  // Registers CreateDelayMBModule as the catalogue constructor "DelayMB".
  static void RegisterModule();
};

// The catalogue constructor of "DelayMB".
ZAudioPlugin* CreateDelayMBModule(const ZCreationContext& context);
