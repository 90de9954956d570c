/*
 * Keeps creators in two hash tables, one for elements and one for typed values, and builds control
 * trees from XML nodes with them. Building is recursive: BuildChildren looks up each child node
 * and calls its creator, which comes back here for the nested nodes and, for controls, to join a
 * layout. The shared resources hold the registry, while the value registrar and the nesting depth
 * are globals that outlive it, so a rebuilt registry gets its value kinds again.
 */
#include "library/gui/controls/ZGUIElementRegistry.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZHashedString.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZGUIElementCreators.h"
#include "library/gui/layout/ZLayout.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLParser.h"

#include <algorithm>

namespace {

void (*g_valueKinds)(ZGUIElementRegistry&) = nullptr;
// Nesting of the build in progress (GUI thread only).
int32_t g_depth = 0;

// Counts one level per active BuildChildren call, layouts included. The constructor undoes its
// increment before throwing because the destructor does not run for an object whose constructor
// threw; otherwise the depth would stay one too high for later builds.
struct DepthGuard {
  DepthGuard() {
    if (++g_depth > ZXMLParser::kMaxDepth) {
      --g_depth;
      throw ZException("Elements are nested more than 1000 levels deep.");
    }
  }
  ~DepthGuard() { --g_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

} // namespace

ZGUIElementRegistry::ZGUIElementRegistry() {
  ZGUIElementCreators::RegisterAll(*this);
  if (g_valueKinds) g_valueKinds(*this);
}

ZGUIElementRegistry::~ZGUIElementRegistry() {
  for (Bucket& b : elements_)
    for (ZGUIElementCreator* c : b.items) delete c;
  for (Bucket& b : values_)
    for (ZGUIElementCreator* c : b.items) delete c;
}

// Keeps the bucket sorted without regard to case, as Search requires. Up to 7 items are scanned, a
// longer bucket is appended to when the name is not below the last one, and otherwise halved. An
// equal name replaces nothing: both creators stay.
void ZGUIElementRegistry::Insert(Bucket& bucket, ZGUIElementCreator* creator) {
  std::vector<ZGUIElementCreator*>& items = bucket.items;
  const ZString& name = creator->GetName();
  auto less = [](const ZGUIElementCreator* a, const ZString& b) { return CompareTextNoCase(a->GetName(), b) < 0; };
  if (items.size() <= 7) {
    auto at = items.begin();
    while (at != items.end() && less(*at, name)) ++at;
    items.insert(at, creator);
  } else if (!(CompareTextNoCase(items.back()->GetName(), name) > 0)) {
    items.push_back(creator);
  } else {
    items.insert(std::lower_bound(items.begin(), items.end(), name, less), creator);
  }
}

// Binary search with the same comparison as Insert. An empty bucket starts with hi = -1, skips the
// loop and gives null.
ZGUIElementCreator* ZGUIElementRegistry::Search(const Bucket& bucket, const ZString& name) {
  int32_t lo = 0, hi = int32_t(bucket.items.size()) - 1;
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    int32_t c = CompareTextNoCase(bucket.items[size_t(mid)]->GetName(), name);
    if (c == 0) return bucket.items[size_t(mid)];
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return nullptr;
}

// Takes ownership of the creator. The hash must ignore case just as the comparison does, or
// "BUTTON" would be sought in a different bucket from "button".
void ZGUIElementRegistry::RegisterElement(ZGUIControlCreator* creator) {
  Insert(elements_[ZHashText(creator->GetName()) % kElementBuckets], creator);
  ++elementCount_;
}

void ZGUIElementRegistry::RegisterValue(ZGUIValueCreator* creator) {
  Insert(values_[ZHashText(creator->GetName()) % kValueBuckets], creator);
  ++valueCount_;
}

// The downcast holds because elements_ is filled only by RegisterElement, which accepts nothing
// but control creators.
ZGUIControlCreator* ZGUIElementRegistry::FindElement(const ZString& name) const {
  return static_cast<ZGUIControlCreator*>(Search(elements_[ZHashText(name) % kElementBuckets], name));
}

ZGUIValueCreator* ZGUIElementRegistry::FindValue(const ZString& name) const {
  return static_cast<ZGUIValueCreator*>(Search(values_[ZHashText(name) % kValueBuckets], name));
}

ZGUIControlCreator* ZGUIElementRegistry::Find(const ZXMLNode& node) const { return FindElement(node.GetName()); }

ZValueBase* ZGUIElementRegistry::CreateValue(ZXMLNode& node) const {
  ZString type = node.GetRequiredAttribute("type").ToString();
  ZGUIValueCreator* creator = FindValue(type);
  return creator ? creator->Create(node) : nullptr;
}

// Setting the same registrar again does nothing, and an existing registry is filled only while it
// has no values, so kinds are not registered twice. Null affects only registries built later.
void ZGUIElementRegistry::SetValueKinds(void (*registrar)(ZGUIElementRegistry&)) {
  if (g_valueKinds == registrar) return;
  g_valueKinds = registrar;
  auto* existing = dynamic_cast<ZGUIElementRegistry*>(ZSharedResources::Instance().GetGUIElementRegistry());
  if (existing && registrar && existing->valueCount_ == 0) registrar(*existing);
}

// Children are built in document order, which decides the layout each one joins. An unknown
// element is skipped with everything beneath it.
void ZGUIElementRegistry::BuildChildren(ZControl* parent, ZXMLNode& node, bool addToLayout) {
  DepthGuard depth;
  ZGUIElementRegistry& registry = EnsureGUIElementRegistry();
  for (ZXMLNode* child = node.GetFirstChild(); child; child = child->GetNext()) {
    if (ZGUIControlCreator* creator = registry.Find(*child)) creator->Create(parent, *child, addToLayout);
  }
}

void ZGUIElementRegistry::JoinLastLayout(ZControl* parent, ZControl* control, ZXMLNode& node) {
  if (!parent || parent->clientControl == control || parent->layouts.Count() == 0) return;
  // The last layout is the one most recently opened under this parent. The control is added first,
  // so the layout already holds it when it reads the per-control attributes.
  ZLayout* layout = parent->layouts[parent->layouts.Count() - 1];
  layout->Add(control);
  layout->LoadControlAttributes(control, node);
}

ZGUIElementRegistry& EnsureGUIElementRegistry() {
  ZSharedResources& shared = ZSharedResources::Instance();
  // The cast gives null both when nothing is set and when the object is of another class; either
  // way a new registry is installed, and the shared resources own it from then on.
  auto* registry = dynamic_cast<ZGUIElementRegistry*>(shared.GetGUIElementRegistry());
  if (!registry) {
    registry = new ZGUIElementRegistry;
    shared.SetGUIElementRegistry(registry);
  }
  return *registry;
}
