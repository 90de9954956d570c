/*
 * Holds a list of links and drives their target parameters from one modulation value. ApplyValue
 * works from a flat table with an offset, a slope and a spread slot for each plain link; MapLinks
 * rebuilds it when the link settings' stamp or the owner's parameter table stamp has moved.
 * Operations that change the link array do so under the list lock and finish with LinksChanged,
 * which makes the table stale. Where a load needs both locks, the parameter table's comes before
 * the list's. A separate block of proxies shows the links to the host and shares the list lock.
 */
#include "plugin/modulation/ZParameterList.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZLinkExpression.h"
#include "library/platform/ZMutex.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/modulation/ZParameterMulti.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZOnOffParameter.h"

#include <utility>

namespace {

bool LinkSwitchOn() { return (ZPluginProcessFlags::Get().acm.load(std::memory_order_relaxed) & 0xff) != 0; }

const char* const kPartNames[ZParameterLink::kParts] = {"Value", "MaxValue", "Range"};

// Element names a load compares per list and link, built once.
constinit const ZString kLinkElement("Parameter");
constinit const ZString kShapeElement("Shape");

// ZXMLNode::SameName, with the usual exact spelling tried first.
bool IsElement(const ZXMLNode& child, const ZString& element) {
  const ZString& name = child.GetName();
  return name == element || ZXMLNode::SameName(name, element);
}

} // namespace

// Lists given the same shared lock exclude one another; otherwise the list uses its own. The
// plugin pointer stays null when the owner is of another kind, so its users test it first.
ZParameterList::ZParameterList(ZAudioPluginBase* owner, ListKind kind, ZCriticalSection* sharedLock)
    : kind_(kind), plugin_(dynamic_cast<ZAudioPlugin*>(owner)), owner_(owner),
      listLock_(sharedLock ? *sharedLock : ownLock_) {
  ZParameterList::RebuildLinks();
}

ZParameterList::~ZParameterList() {
  // The proxies find links through this list, so they go before the links they forward to.
  exposed_.reset();
  links_.clear();
}

// Call with the list lock held, after the array has changed. The map gets its room here and only
// grows, so that MapLinks need not allocate; its entries are dropped because their link indexes
// and targets may no longer hold.
void ZParameterList::LinksChanged() {
  linkCount_.store(int32_t(links_.size()), std::memory_order_release);
  if (mapped_.size() < links_.size()) mapped_.resize(links_.size());
  mappedCount_ = 0;
  ZLinkSettingStamp::Touch();
  LinksReplaced();
}

// Takes no lock; the pointer is good until the link array changes.
ZTargetParameter* ZParameterList::GetLink(int32_t i) const {
  if (i < 0 || size_t(i) >= links_.size()) return nullptr;
  return links_[size_t(i)].get();
}

ZTargetParameter& ZParameterList::AddLink(const ZString& parameterName) {
  auto link = std::make_unique<ZTargetParameter>(owner_);
  link->ParameterName = parameterName;
  // Resolved before the list lock is taken, because a name lookup takes the table lock, which
  // comes first in the lock order.
  link->ResolveTarget();
  ZScopedLock hold(listLock_);
  link->Bind(owner_, &listLock_);
  links_.push_back(std::move(link));
  LinksChanged();
  // The array holds pointers, so the reference survives later growth and ends only with the link
  // itself.
  return *links_.back();
}

void ZParameterList::RemoveLink(int32_t i) {
  ZScopedLock hold(listLock_);
  if (i < 0 || size_t(i) >= links_.size()) return;
  // Later links move down by one. The exposed proxies are tied to an index, so after removing link
  // 0 the proxies of "Parameter 1" show what was link 1.
  links_.erase(links_.begin() + i);
  LinksChanged();
}

void ZParameterList::ClearTargets() {
  {
    ZScopedLock hold(listLock_);
    // Each slot is emptied as its link goes, so nothing reads a deleted link meanwhile.
    for (auto& link : links_) link.reset();
    links_.clear();
    LinksChanged();
  }
  // Sent after the lock is released, so listeners do not run under it.
  changed_.ExecuteImmediately(ZParameterListEvent{this});
}

void ZParameterList::Reset() {
  // Declared outside the locked block, so the old links are destroyed after the lock is released.
  // Unlike ClearTargets, no event follows.
  LinkArray old;
  {
    ZScopedLock hold(listLock_);
    old.swap(links_);
    LinksChanged();
  }
}

void ZParameterList::BindLinks() {
  ZScopedLock hold(listLock_);
  for (auto& link : links_) link->Bind(owner_, &listLock_);
}

// Creates or drops the block of proxies to match the switches; true only when it appeared or
// disappeared.
bool ZParameterList::RebuildLinks() {
  const bool wanted = ParameterRangesEnabled.load() || LinkSwitchOn();
  if (wanted == (exposed_ != nullptr)) return false;
  if (!wanted) {
    ZScopedLock hold(listLock_);
    exposed_.reset();
    return true;
  }
  // The block is built and named without the lock, which is then held just to put it in place.
  auto block = std::make_unique<ZParameterLinkTarget[]>(kExposedCount);
  for (int32_t i = 0; i < kExposedLinks; ++i) {
    ZString prefix("Parameter ");
    prefix.Append(ZString::Int(i + 1));
    prefix.Append(" ");
    for (int32_t j = 0; j < ZParameterLink::kParts; ++j) {
      // Proxies are stored link by link, with the parts side by side: link 2, part 1 is entry 2 *
      // 3 + 1 = 7, named "Parameter 3 MaxValue".
      ZParameterLinkTarget& p = block[size_t(i * ZParameterLink::kParts + j)];
      ZString name(prefix);
      name.Append(kPartNames[j]);
      p.Setup(this, i, j, &listLock_, name);
      // From "Parameter 5" on, the proxies sort late and are not exposed to the host.
      if (i >= 4) {
        p.SetOrderNumber(kLateOrder);
        p.SetFlag(ZParameterBase::kHostExposed, false);
      }
    }
  }
  ZScopedLock hold(listLock_);
  exposed_ = std::move(block);
  return true;
}

// Null while the block is switched off or for an index or part out of range. The pointer is good
// until RebuildLinks drops the block.
ZParameterLinkTarget* ZParameterList::GetExposedParameter(int32_t index, int32_t part) const {
  if (!exposed_ || index < 0 || index >= kExposedLinks || part < 0 || part >= ZParameterLink::kParts) return nullptr;
  return &exposed_[size_t(index * ZParameterLink::kParts + part)];
}

void ZParameterList::ReleaseUnusedLinks() {
  if (!ParameterRangesEnabled.load() || !exposed_) return;
  // Switched off first and back on if the topmost plugin controls one of the proxies. Only the
  // flag changes here; the block stays until RebuildLinks next compares it with the switches.
  ParameterRangesEnabled = false;
  ZAudioPlugin* root = plugin_;
  while (root && root->GetParent()) root = root->GetParent();
  if (!root) return;
  for (int32_t i = 0; i < kExposedCount; ++i) {
    if (root->IsParameterControlled(&exposed_[size_t(i)])) {
      ParameterRangesEnabled = true;
      return;
    }
  }
}

void ZParameterList::AddParameters(ZAudioPlugin& plugin, const ZString& group, int32_t) {
  if (!exposed_) return;
  for (int32_t i = 0; i < kExposedCount; ++i) plugin.AddParameter(&exposed_[size_t(i)], group);
}

void ZParameterList::StoreLink(ZTargetParameter& link, const ZXMLStoreContext& context) {
  if (kind_ == kModulatorList) {
    link.StoreWithBackup(context);
    return;
  }
  link.Store(context);
}

// The links returned are not yet bound to the owner and the list lock; ReplaceLinks does that once
// they are in place.
ZParameterList::LinkArray ZParameterList::ReadLinks(const ZXMLStoreContext& context, const ZString& element) {
  LinkArray loaded;
  for (ZXMLNode* child = context.node->GetFirstChild(); child; child = child->GetNext()) {
    if (!IsElement(*child, element)) continue;
    auto link = std::make_unique<ZTargetParameter>(owner_);
    StoreLink(*link, context.ForChild(child));
    loaded.push_back(std::move(link));
  }
  return loaded;
}

// Swaps, so `links` comes back holding the previous links and the caller destroys them after the
// list lock is released.
void ZParameterList::ReplaceLinks(LinkArray& links) {
  {
    ZScopedLock hold(listLock_);
    links_.swap(links);
    LinksChanged();
  }
  BindLinks();
}

// Every refusal comes before the first ResetForLoad, so false means that the links are untouched
// and the caller can still read a new set.
bool ZParameterList::LoadLinksInPlace(const ZXMLStoreContext& context, const ZString& element) {
  size_t count = 0;
  for (ZXMLNode* child = context.node->GetFirstChild(); child; child = child->GetNext()) {
    if (!IsElement(*child, element)) continue;
    if (child->FindSubItem(kShapeElement)) return false;
    ++count;
  }
  // Table, then list: the order of every lock user (the name lookups take the table lock
  // again). Without an owner there is no table.
  ZScopedLock table(owner_ ? &owner_->TableLock() : nullptr);
  ZScopedLock hold(listLock_);
  // Three elements reuse three links; four elements for three links are refused. So is a load
  // without elements, which then empties the list through ReplaceLinks.
  if (count == 0 || count != links_.size()) return false;
  for (const auto& link : links_) {
    if (!link->HasPlainShape()) return false;
  }
  size_t i = 0;
  for (ZXMLNode* child = context.node->GetFirstChild(); child; child = child->GetNext()) {
    if (!IsElement(*child, element)) continue;
    // The index stays in range because the elements were counted with the same test and match the
    // number of links.
    ZTargetParameter& link = *links_[i++];
    link.ResetForLoad();
    StoreLink(link, context.ForChild(child));
  }
  return true;
}

void ZParameterList::StoreTargetList(const ZXMLStoreContext& context, const ZString& element) {
  if (context.IsLoading()) {
    // A list reloaded with links of the same number is loaded where it stands: building
    // and tearing down the links is most of a load's cost.
    if (LoadLinksInPlace(context, element)) {
      BindLinks();
      return;
    }
    // Read apart and without the list lock: the name lookups take the table lock, which
    // comes first, and a damaged element leaves the current links in place.
    LinkArray loaded = ReadLinks(context, element);
    ReplaceLinks(loaded);
    return;
  }
  ZScopedLock hold(listLock_);
  for (auto& link : links_) {
    ZXMLNode* child = ZXMLNode::NewPooled(element);
    context.node->AppendChild(child);
    StoreLink(*link, context.ForChild(child));
  }
}

void ZParameterList::StoreTargets(const ZXMLStoreContext& context) { StoreTargetList(context, kLinkElement); }

void ZParameterList::StoreListPreset(const ZXMLStoreContext& context, ZOnOffParameter* enabled) {
  context.StoreChild(ZString("ParameterListPreset"), [&](ZXMLStoreContext& sub) {
    // Without a switch, false is saved and a loaded state is dropped.
    bool on = enabled && enabled->IsOn();
    sub.Store("Enabled", on);
    StoreTargets(sub);
    if (sub.IsLoading() && enabled) enabled->GetState().Write(on);
  });
}

// Gives each active expression the current numbers of what it refers to, so it must run before the
// expressions are evaluated.
void ZParameterList::FillReferences() {
  const int32_t count = int32_t(links_.size());
  for (auto& link : links_) {
    // The expression flag first: it is the one that is usually off.
    if (!link->ParameterExpressionEnabled || !link->ParameterEnabled) continue;
    // Does not wait: a link whose lock is held elsewhere is passed over and its references keep
    // their earlier numbers.
    std::unique_lock<ZMutex> hold(link->GetLock(), std::try_to_lock);
    if (!hold.owns_lock() || !link->HasActiveExpression()) continue;
    ZLinkExpression& expression = *link->GetExpression();
    for (int32_t r = 0; r < expression.GetReferenceCount(); ++r) {
      ZLinkExpression::Reference& ref = expression.GetReference(r);
      // Stays 0 when the reference has an index out of range or nothing to read.
      double value = 0.0;
      if (ref.multiparameter) {
        if (plugin_) {
          auto& sources = plugin_->ModulationSources(ZAudioPlugin::kMultiparameterLists);
          if (ref.index >= 0 && ref.index < sources.Count()) {
            // The multiparameter's embedded value, unquantised.
            if (ZParameterBase* own = sources[ref.index]->GetOwnParameter()) {
              const auto* multi = dynamic_cast<const ZParameterMulti*>(own);
              value = multi ? multi->GetEmbeddedNormalized() : own->GetAutomationValue();
            }
          }
        }
      } else if (ref.index >= 0 && ref.index < count) {
        if (ZParameterBase* target = links_[size_t(ref.index)]->GetTarget()) value = target->GetAutomationValue();
      }
      ref.value = value;
    }
  }
}

void ZParameterList::MapLinks(uint64_t settings, uint32_t table) {
  mappedSettings_ = settings;
  mappedTable_ = table;
  mappedCount_ = 0;
  mappedExpressions_ = false;
  // Room is made for every link whenever the links change; should it ever be short, the
  // stamps stay unmatched and the walk maps link by link.
  if (mapped_.size() < links_.size()) {
    mappedSettings_ = 0;
    return;
  }
  const ZTargetParameter* first = links_.empty() ? nullptr : links_.front().get();
  for (size_t i = 0; i < links_.size(); ++i) {
    const ZTargetParameter& link = *links_[i];
    if (link.ParameterExpressionEnabled) mappedExpressions_ = true;
    if (!link.ParameterEnabled) continue;
    // Disabled links get no entry, so entries sit closer than links: with link 0 off and link 1
    // on, entry 0 carries link index 1.
    MappedLink& entry = mapped_[mappedCount_];
    entry.link = int32_t(i);
    if (link.ShapeEnabled || link.ParameterExpressionEnabled) {
      // A null target marks an entry that cannot be reduced to a line; ApplyValue hands such a
      // link to ApplyInList.
      entry.target = nullptr;
      ++mappedCount_;
      continue;
    }
    entry.target = link.GetTarget();
    // Without a target the count does not advance, so the next link overwrites this entry. No
    // entry with a null target arises this way.
    if (!entry.target) continue;
    // Read after the stamps: a number written meanwhile moves the stamp again.
    const ZTargetParameter& source = link.UseFirstRange ? *first : link;
    const ZTargetParameter::RangeLine line = ZTargetParameter::RangeLineOf(
        source.RangeMode, source.RangeNumber(0), source.RangeNumber(1), source.RangeNumber(2));
    entry.offset = line.offset;
    entry.slope = line.slope;
    // A constant line takes the slot whose spread is 0, which leaves just the offset. Otherwise
    // the flags add up: inverted, using u and without post-processing gives 0 + 2 + 1 = 3, the
    // inverted u spread.
    entry.slot = line.constant ? kZeroSpread
                               : (link.ParameterExpressionPostProcess ? 4 : 0) + (link.Invert ? 2 : 0) +
                                     (line.usesU ? 1 : 0);
    ++mappedCount_;
  }
}

// False when a link's ApplyInList reports false; an empty list counts as complete. The list lock
// is not taken here, so the caller must keep the links from changing during the call.
bool ZParameterList::ApplyValue(double v) {
  if (links_.empty()) return true;
  // Both stamps are read before the links, so a change meanwhile maps again next time.
  const uint32_t table = owner_ ? owner_->ParameterTable().Stamp() : 0;
  const uint64_t settings = ZLinkSettingStamp::Get();
  if (settings != mappedSettings_ || table != mappedTable_) MapLinks(settings, table);
  if (settings != mappedSettings_) return ApplyLinkByLink(v, table);
  if (mappedExpressions_) FillReferences();

  // Every spread is worked out once for the whole list, which leaves one lookup, a multiplication
  // and an addition for a plain link. Slots 0 to 3 come from Unit(v), slots 4 to 7 from v as
  // given.
  const double u = ZTargetParameter::Unit(v);
  const ZTargetParameter::Spread plain = ZTargetParameter::SpreadOf(u, false);
  const ZTargetParameter::Spread inverted = ZTargetParameter::SpreadOf(u, true);
  const ZTargetParameter::Spread raw = ZTargetParameter::SpreadOf(v, false);
  const ZTargetParameter::Spread rawInverted = ZTargetParameter::SpreadOf(v, true);
  // Indexed by MappedLink::slot: unlimited (post-process) + 4, inverted + 2, u + 1.
  const double spreads[kZeroSpread + 1] = {plain.d, plain.u, inverted.d, inverted.u, raw.d,
                                           raw.u, rawInverted.d, rawInverted.u, 0.0};
  bool complete = true;
  const MappedLink* const end = mapped_.data() + mappedCount_;
  for (const MappedLink* entry = mapped_.data(); entry != end; ++entry) {
    if (!entry->target) {
      ZTargetParameter& link = *links_[size_t(entry->link)];
      const ZTargetParameter& source = link.UseFirstRange ? *links_.front() : link;
      if (!link.ApplyInList(v, plain, inverted, source, table)) complete = false;
      continue;
    }
    const double t = ZTargetParameter::Unit(entry->offset + entry->slope * spreads[entry->slot]);
    // The full write follows only when the quiet one reports a change, so a repeated value stops
    // here.
    if (entry->target->SetNormalizedQuiet(t)) entry->target->SetNormalized(t);
  }
  return complete;
}

// Used when the map could not be built. Needs at least one link, which ApplyValue has checked,
// because the first one is read for the shared range.
bool ZParameterList::ApplyLinkByLink(double v, uint32_t table) {
  for (const auto& link : links_) {
    if (link->ParameterExpressionEnabled) {
      // One call serves the whole list, so the search stops at the first hit. It comes before any
      // target is written, so expressions see the numbers from before this pass.
      FillReferences();
      break;
    }
  }
  const ZTargetParameter& first = *links_.front();
  const double u = ZTargetParameter::Unit(v);
  const ZTargetParameter::Spread plain = ZTargetParameter::SpreadOf(u, false);
  const ZTargetParameter::Spread inverted = ZTargetParameter::SpreadOf(u, true);
  bool complete = true;
  for (auto& link : links_) {
    const ZTargetParameter& source = link->UseFirstRange ? first : *link;
    if (!link->ApplyInList(v, plain, inverted, source, table)) complete = false;
  }
  return complete;
}

void ZParameterList::ResolveTargets() {
  std::vector<ZString> names;
  {
    ZScopedLock hold(listLock_);
    names.reserve(links_.size());
    for (const auto& link : links_) names.push_back(link->ParameterName);
  }
  // Looked up without the list lock (the lookups take the table lock); a link renamed
  // meanwhile keeps its index.
  std::vector<int32_t> indexes;
  indexes.reserve(names.size());
  for (const ZString& name : names) indexes.push_back(name.IsEmpty() || !owner_ ? 0 : owner_->FindParameterByName(name));
  ZScopedLock hold(listLock_);
  // The list may have changed while unlocked, so both lengths limit the loop, and a link is
  // updated only if its name is still the one looked up for this position.
  for (size_t i = 0; i < names.size() && i < links_.size(); ++i) {
    ZTargetParameter& link = *links_[i];
    if (!(link.ParameterName == names[i])) continue;
    if (names[i].IsEmpty()) link.ParameterEnabled = false;
    link.TargetIndex = indexes[i];
  }
}

bool ZParameterList::HasTarget(const ZParameterBase* parameter) {
  if (!parameter) return false;
  ZScopedLock hold(listLock_);
  for (const auto& link : links_) {
    // An unnamed link counts as having no target.
    if (link->ParameterName.IsEmpty()) continue;
    if (link->GetTarget() == parameter) return true;
  }
  return false;
}

bool ZParameterList::SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) {
  if (!ZPresetObject::SavePreset(preset, index, owner, silent, name)) return false;
  StoreTargets(ZXMLStoreContext{ZXMLStoreContext::kSave, &preset});
  return true;
}

bool ZParameterList::LoadPreset(ZXMLNode& preset, ZControl*) {
  bool loaded = false;
  try {
    // Read in full before any lock is taken. If this throws, the current links stay and the result
    // is false. The array outlives the locked block below, so the replaced links are destroyed
    // after the parameter lock is released.
    LinkArray links = ReadLinks(ZXMLStoreContext{0, &preset}, ZString("Parameter"));
    if (owner_) {
      ZScopedLock plugin(owner_->ParameterLock());
      ReplaceLinks(links);
    } else {
      ReplaceLinks(links);
    }
    loaded = true;
  } catch (const ZException& e) {
    ZString text("LoadPreset: ");
    text.Append(e.GetMessage());
    ZReport(text);
  } catch (...) {
    ZReportSystemException("LoadPreset");
  }
  // Runs after a failed load as well.
  if (plugin_) plugin_->ShowParameterReplacementLog(false);
  return loaded;
}
