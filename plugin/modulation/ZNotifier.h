// ZNotifier.h
//
// The notifier base of the engine and the modules: an object that can be told that
// something changed. The base does nothing; ZNotifierForwarder passes a notification on
// to the notifiers it holds.
//
//   struct Redraw : ZNotifier { void Notify() override { ... } };
#pragma once

class ZNotifier {
public:
  ZNotifier() = default;
  virtual ~ZNotifier() = default;
  ZNotifier(const ZNotifier&) = delete;
  ZNotifier& operator=(const ZNotifier&) = delete;

  // Something changed; nothing here.
  virtual void Notify() {}
};
