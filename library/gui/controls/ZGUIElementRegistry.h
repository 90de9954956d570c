// ZGUIElementRegistry.h
//
// The one registry of GUI-description names of the process: the element table (47 names
// of layouts, containers and controls, found by the element's own name) and the value
// table (30 names of typed values, standard resources, object layouts and enumerations,
// found by a node's "type" attribute). Names match without regard to ASCII case.
//
//   ZGUIElementRegistry& registry = EnsureGUIElementRegistry();
//   if (ZGUIControlCreator* c = registry.Find(node)) c->Create(parent, node, false);
//   ZValueBase* value = registry.CreateValue(valueNode);     // owned by the caller
//
// The registry lives in the shared resources and is destroyed with them (the next use
// builds it again). The value classes live above the toolkit: their layer installs the
// value kinds once (SetValueKinds) before descriptions with values are built. GUI thread.
#pragma once

#include "library/core/string/ZString.h"
#include "library/gui/controls/ZGUIElementCreator.h"
#include "library/io/module/ZSharedResources.h"

#include <cstdint>
#include <vector>

class ZControl;
class ZLayout;
class ZXMLNode;

class ZGUIElementRegistry : public ZRegisteredObject {
public:
  static constexpr int32_t kElementBuckets = 32;
  static constexpr int32_t kValueBuckets = 8;

  // Registers the 47 element names and then the value kinds installed (in that order).
  ZGUIElementRegistry();
  ~ZGUIElementRegistry() override;

  // The element-table creator of the node's element name, or null.
  ZGUIControlCreator* Find(const ZXMLNode& node) const;
  ZGUIControlCreator* FindElement(const ZString& name) const;
  ZGUIValueCreator* FindValue(const ZString& name) const;
  // The value the creator named by the node's required "type" builds, or null for a
  // name no creator has. Throws "Could not find required attribute (type)." without one.
  ZValueBase* CreateValue(ZXMLNode& node) const;

  void RegisterElement(ZGUIControlCreator* creator);
  void RegisterValue(ZGUIValueCreator* creator);
  int32_t GetElementCount() const { return elementCount_; }
  int32_t GetValueCount() const { return valueCount_; }

  // The registrar of the value kinds (called on every registry built after it is set,
  // and at once on one that exists).
  static void SetValueKinds(void (*registrar)(ZGUIElementRegistry& registry));

  // Builds the node's child elements known to the element table under `parent` (others
  // are skipped); nesting deeper than the XML reader's limit throws.
  static void BuildChildren(ZControl* parent, ZXMLNode& node, bool addToLayout);
  // A control element's creation tail: joins the parent's last layout unless it is the
  // parent's client control (then the layout reads the node's per-control attributes).
  static void JoinLastLayout(ZControl* parent, ZControl* control, ZXMLNode& node);

private:
  struct Bucket {
    std::vector<ZGUIElementCreator*> items;
  };
  static void Insert(Bucket& bucket, ZGUIElementCreator* creator);
  static ZGUIElementCreator* Search(const Bucket& bucket, const ZString& name);

  Bucket elements_[kElementBuckets];
  int32_t elementCount_ = 0;
  Bucket values_[kValueBuckets];
  int32_t valueCount_ = 0;
};

// The registry of the shared resources, built on first use.
ZGUIElementRegistry& EnsureGUIElementRegistry();
