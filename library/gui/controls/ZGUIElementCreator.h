// ZGUIElementCreator.h
//
// What the element registry of GUI descriptions maps a name to: a creator that builds one
// object from a description node. Element creators build layouts, containers and controls
// under a parent; value creators build the typed values that value controls bind to
// ("value" and "maxvalue" children). The registry owns its creators.
//
//   class MyCreator : public ZGUIControlCreator {
//   public:
//     MyCreator() : ZGUIControlCreator("mything") {}
//     void Create(ZControl* parent, ZXMLNode& node, bool addToLayout) override;
//   };
//
// GUI thread.
#pragma once

#include "library/core/string/ZString.h"

class ZControl;
class ZValueBase;
class ZXMLNode;

class ZGUIElementCreator {
public:
  explicit ZGUIElementCreator(const char* name) : name_(name) {}
  virtual ~ZGUIElementCreator() = default;
  ZGUIElementCreator(const ZGUIElementCreator&) = delete;
  ZGUIElementCreator& operator=(const ZGUIElementCreator&) = delete;

  const ZString& GetName() const { return name_; }

private:
  ZString name_;
};

// A creator of the element table.
class ZGUIControlCreator : public ZGUIElementCreator {
public:
  using ZGUIElementCreator::ZGUIElementCreator;
  // Builds the element's object under `parent`; with `addToLayout`, a control joins the
  // parent's last layout (unless it became the parent's client control).
  virtual void Create(ZControl* parent, ZXMLNode& node, bool addToLayout) = 0;
};

// A creator of the value table. The value classes live above the toolkit: their layer
// registers these creators (ZGUIElementRegistry::SetValueKinds).
class ZGUIValueCreator : public ZGUIElementCreator {
public:
  using ZGUIElementCreator::ZGUIElementCreator;
  // A new value built from the node, owned by the caller.
  virtual ZValueBase* Create(ZXMLNode& node) = 0;
};
