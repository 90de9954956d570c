// ZOwningNotifierForwarder.h
//
// A notifier forwarder (ZNotifierForwarder) that also owns one auxiliary object, which its
// destruction deletes before the targets are destroyed.
//
//   ZOwningNotifierForwarder forwarder(256, std::make_unique<Cache>());
//   forwarder.Add<Redraw>(editor);
//
// As its base: adding allocates, notifying does not. Not synchronised.
#pragma once

#include "plugin/modulation/ZNotifierForwarder.h"

#include <memory>

class ZOwningNotifierForwarder : public ZNotifierForwarder {
public:
  ZOwningNotifierForwarder(size_t bytes, std::unique_ptr<ZNotifier> auxiliary)
      : ZNotifierForwarder(bytes), auxiliary_(std::move(auxiliary)) {}
  ~ZOwningNotifierForwarder() override { auxiliary_.reset(); }

  ZNotifier* GetAuxiliary() const { return auxiliary_.get(); }

private:
  std::unique_ptr<ZNotifier> auxiliary_;
};
