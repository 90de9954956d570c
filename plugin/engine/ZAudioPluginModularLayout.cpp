// The modular engine's layout storage: output switches, one "Plugin" element per
// occupied cell (its cell and the record's settings), and the conversion of foreign
// settings (a band wrapper's, the drum strip's, a single-effect product's) on reading.
#include "plugin/engine/ZAudioPluginModular.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"

#include <vector>

namespace {

ZString OutputKey(int32_t channel) {
  ZString key("Output");
  key.Append(ZString::Int(channel));
  return key;
}

bool EqualNoCase(const ZString& a, const ZString& b) { return CompareTextNoCase(a, b) == 0; }

// The children of `node` named `name`, in document order.
std::vector<ZXMLNode*> Children(ZXMLNode& node, const ZString& name) {
  std::vector<ZXMLNode*> found;
  for (ZXMLNode* child = node.GetFirstChild(); child; child = child->GetNext())
    if (EqualNoCase(child->GetName(), name)) found.push_back(child);
  return found;
}

int32_t RequiredInt(ZXMLNode& node, const char* key) { return node.GetRequiredAttribute(ZHashedString(key)).GetInt32(); }

} // namespace

// Saving writes the switches and cells and leaves the engine alone. Loading discards the whole
// grid, refills it by one of two paths (own layout or conversion), and builds the graph once at
// the end. Both directions finish in the host's Store.
void ZAudioPluginModular::Store(const ZXMLStoreContext& context) {
  if (context.IsSaving()) {
    for (int32_t n = 0; n < modularChannels_; ++n) {
      context.StoreChild(OutputKey(n), [&](const ZXMLStoreContext& output) {
        bool enabled = IsChannelEnabled(n);
        // The last argument is the default, so a channel that is on writes no element: with only
        // channel 5 off, Output5 is the sole switch stored.
        output.Store("Enabled", enabled, true);
      });
    }
    ZXMLNode* plugins = context.node->GetOrAddSubItem(ZString("Plugins"));
    // The node may already hold a list from an earlier save; without this its cells would be
    // stored twice.
    plugins->DeleteChildren();
    // Positions run outside and rows inside, so the cell at row 2, position 0 precedes row 0,
    // position 3. A load creates the records in this order.
    for (int32_t p = 0; p < kPositionCount; ++p)
      for (int32_t r = 0; r < int32_t(grid_.size()); ++r) {
        ModuleRecord* record = grid_[size_t(r)][size_t(p)];
        if (!record) continue;
        ZXMLNode* element = ZXMLNode::NewPooled(ZString("Plugin"));
        plugins->AppendChild(element);
        ZVariant x, y;
        x.SetInt32(r);
        y.SetInt32(p);
        element->SetAttribute("X", x);
        element->SetAttribute("Y", y);
        record->Store(context.ForChild(element));
      }
    ZAudioPluginModuleHost::Store(context);
    return;
  }

  ResetBeforeLoad(context);
  ZXMLNode* settings = context.node;
  const ZString pluginsName("Plugins");
  // A wrapper's band 0 replaces the settings only if it holds a layout itself; otherwise the outer
  // node stays and goes to the conversion.
  if (!settings->HasSubItem(pluginsName) && settings->HasSubItem(ZString("band0"))) {
    ZXMLNode* band = settings->GetCachedSubItem();
    if (band->HasSubItem(pluginsName)) settings = band;
  }
  // Whoever follows the plug-in's structure (the editor) hears of the change around it.
  ChangeStartEvent().ExecuteImmediately({nullptr, this, 0});
  // The table lists parameters owned by the records, so it is emptied before ClearGraph deletes
  // them.
  if (ZAudioPlugin::GetParameterCount() > 0) ClearParameters();
  ClearGraph();
  const bool layout = settings->HasSubItem(pluginsName);
  const bool foreign = EqualNoCase(settings->GetName(), ZString("ZDrumStripsettings")) &&
                       !EqualNoCase(GetCreationId(), ZString("ZDrumStrip"));
  try {
    if (layout && !foreign) {
      for (int32_t n = 0; n < modularChannels_; ++n) {
        // A missing element or attribute means on, matching the default left out when saving.
        bool enabled = true;
        if (settings->HasSubItem(OutputKey(n))) {
          ZXMLNode* output = settings->GetCachedSubItem();
          if (output->HasAttribute("Enabled")) enabled = output->GetCachedAttribute().GetBool();
        }
        SetChannelEnabled(n, enabled);
      }
      // Asked again for its side effect: the output lookups above may have moved the cached
      // sub-item that the next line reads.
      settings->HasSubItem(pluginsName);
      for (ZXMLNode* element : Children(*settings->GetCachedSubItem(), ZString("Plugin"))) {
        // A missing X, Y or Name throws and drops the whole layout, whereas an unknown module or a
        // cell outside the grid costs only its own element.
        const int32_t x = RequiredInt(*element, "X");
        const int32_t y = RequiredInt(*element, "Y");
        const ZString name = element->GetRequiredAttribute("Name").ToString();
        const ZModuleInfo* info = FindModuleInfoOrAlias(name);
        if (!info) {
          ZString warning("Module not found: ");
          warning.Append(name);
          ZReport(warning);
          continue;
        }
        if (x < 0 || x >= modularChannels_ || y < 0 || y >= kPositionCount) {
          ZReport(Format("Module {0} lies outside the grid (row {1}, position {2}) and is skipped.")
                      .Arg(name)
                      .Arg(x)
                      .Arg(y)
                      .GetResult());
          continue;
        }
        // Without notification no module triggers undo, events or a graph build of its own.
        if (ModuleRecord* record = CreateModule({x, y}, *info, false)) record->Store(context.ForChild(element));
      }
    } else {
      ZReport(ZString("Modular with incorrect settings."));
      for (int32_t n = 0; n < modularChannels_; ++n) SetChannelEnabled(n, true);
      ZXMLNode* outermost = context.node;
      while (outermost->GetParent()) outermost = outermost->GetParent();
      ZString name = outermost->GetName();
      ZString own = GetCreationId();
      if (own.Length() > 0) own.Delete(0, 1);
      if (name.Length() > 0 && name.At(0) == u'Z') name.Delete(0, 1);
      if (!name.IsEmpty() && !EqualNoCase(name, own)) {
        // ZDelayMultiBandsettings has lost its Z by now and becomes Delaysettings, then Delay.
        // ZDelayMBsettings becomes DelayMB, and only with "settings" gone can the MB ending be
        // recognised.
        name.Replace(ZString("MultiBand"), ZString(), true);
        name.Replace(ZString("settings"), ZString(), true);
        if (name.Length() >= 3 && EqualNoCase(name.Mid(name.Length() - 2, 2), ZString("MB")))
          name.Delete(name.Length() - 2, 2);
        if (ZString* alias = BandModuleAliases().Find(name)) name = *alias;
        if (const ZModuleInfo* info = FindModuleInfoOrAlias(name)) {
          if (ModuleRecord* record = CreateModule({0, 1}, *info, false)) {
            // The foreign node holds the effect's own settings, not a record's, so the module
            // reads them directly.
            record->GetModule()->StoreSettings(ZXMLStoreContext{uint8_t(context.flags & ZXMLStoreContext::kInherited), context.node});
            // The second input reads the last row. With six channels and two named input buses,
            // row 5 still carries source 3, which the graph build maps to bus 1.
            if (info->inputCount == 2 && record->inputRows.Count() > 1) record->inputRows[1] = modularChannels_ - 1;
          }
        }
      }
    }
  } catch (const ZException& failure) {
    ZReport(failure.GetMessage());
    // Modules placed before the failure go too, in the same order as above: table first, then
    // records.
    if (ZAudioPlugin::GetParameterCount() > 0) ClearParameters();
    ClearGraph();
    AddMessage(failure.GetMessage(), failure.GetContext());
  }

  // Equal stored full names end different.
  for (int32_t j = 1; j < records_.Count(); ++j)
    for (int32_t i = 0; i < j; ++i)
      if (EqualNoCase(records_[i]->GetFullName(), records_[j]->GetFullName())) {
        // The earlier record keeps its name: Echo and echo end as Echo and Delay 1.
        auto* record = static_cast<ModuleRecord*>(records_[j]);
        record->SetFullName(MakeUniqueName(record->GetInfo().longName));
        break;
      }
  // Reached after a caught failure as well, so the start event gets its end. Listeners see the new
  // records before the graph is built from them.
  ChangeEndEvent().ExecuteImmediately({nullptr, this, 0});
  RebuildGraph(true);
  ZAudioPluginModuleHost::Store(context);
}
