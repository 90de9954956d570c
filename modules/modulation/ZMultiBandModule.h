// ZMultiBandModule.h
//
// The multiband form of an effect module (the multiband chorus, flanger, phaser, ratio and
// dynamics): the multiband base splits the signal and runs one band core per band; the
// cores are objects of the module's own class, created under the multiband module's
// creation context and creation id, so a core can tell by its creation id that it serves
// a multiband module. Each constructor calls CreateBandCores once with 6 and false.
//
//   class ZRatioMB : public ZMultiBandModule {
//   public:
//     ZRatioMB(const ZCreationContext& c) : ZMultiBandModule(c, ZString("ZRatioMB")) {
//       SetIdentity(ZString("ZRatioMB"), ZString("Tools"));
//       CreateBandCores<ZRatio>(6, false);    // each a ZRatio(c, "ZRatioMB")
//     }
//   };
//
// Construction and set-up on the building thread (they allocate); processing is the
// multiband base's.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "plugin/engine/ZCreationContext.h"
#include "plugin/multiband/ZAudioPluginMB.h"

#include <cstdint>
#include <memory>

class ZMultiBandModule : public ZAudioPluginMB {
public:
  ZMultiBandModule(const ZCreationContext& context, const ZString& creationId);
  ~ZMultiBandModule() override;

  // Appends `count` cores of class M, each constructed as M(context, creation id) of this
  // module, marked as a hosted module with this module as its owner (parent) and its band
  // index. A constructor that throws passes its exception on; the cores made before it
  // stay and are destroyed with this module. The child option has no plug-in option to
  // set in this build (every caller passes false) and is accepted for its callers.
  template <class M>
  void CreateBandCores(int32_t count, bool childOption) {
    for (int32_t i = 0; i < count; ++i) AdoptBandCore(std::make_unique<M>(context_, GetCreationId()), childOption);
  }

  const ZCreationContext& GetCreationContext() const { return context_; }
  // The band cores in creation order (the multiband base owns them). The list grows to
  // capacity 1, 2, 4, 8 ... as cores are appended.
  const ZInlineArray<ZAudioPlugin*, 0>& Cores() const { return cores_; }
  bool IsBandCore(const ZAudioPlugin& plugin) const;

private:
  void AdoptBandCore(std::unique_ptr<ZAudioPlugin> core, bool childOption);

  ZCreationContext context_;
  ZInlineArray<ZAudioPlugin*, 0> cores_;
};
