// ZPluginContextMenuTarget.h
//
// The target of the rows the plug-in adds to a VST 3 host's own parameter context menu:
// a chosen row runs the plug-in's parameter menu command for the stored parameter.
//
//   auto* target = new ZPluginContextMenuTarget(adapter, index);
//   menu->addItem(item, target);      // the menu takes its own reference
//   target->release();
//
// Host GUI thread. Holds a reference of the adapter while the host's menu keeps it.
#pragma once

#include "library/platform/vst3/FObject.h"
#include "library/platform/vst3/VST3Controller.h"

#include <cstdint>

class ZAudioPluginVST3Adapter;

class ZPluginContextMenuTarget : public vst3::FObject, public vst3::IContextMenuTarget {
public:
  ZPluginContextMenuTarget(ZAudioPluginVST3Adapter* adapter, int32_t index);
  ~ZPluginContextMenuTarget() override;

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  VST3_REFCOUNT_METHODS(FObject)
  VST3_OBJECT_METHODS(ZPluginContextMenuTarget, FObject)

  // The plug-in's command `tag` for the stored parameter; kResultOk.
  vst3::tresult executeMenuItem(vst3::int32 tag) override;

  int32_t GetIndex() const { return index_; }

private:
  ZAudioPluginVST3Adapter* adapter_;
  int32_t index_;
};
