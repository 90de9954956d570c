/*
 * Shows the current preset of one preset id and passes clicks on to the plug-in. The id read from
 * the definition steers both sides: it picks the folder and name to draw, and it decides whether a
 * click may randomize or goes to the browser. Without a plug-in, clicks do nothing further and the
 * text is empty.
 */
#include "plugin/editor/ZPresetNameControl.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/core/ZAudioPlugin.h"

ZPresetNameControl::ZPresetNameControl(ZControl* parent, const ZString& id, ZAudioPlugin* plugin)
    : ZDefinitionTextButton(parent, id), plugin_(plugin) {}

void ZPresetNameControl::LoadAttributes(ZXMLNode& node) {
  ZDefinitionTextButton::LoadAttributes(node);
  // GetCachedAttribute depends on the HasAttribute call just before it, so no other lookup may
  // come between the two.
  presetId_ = node.HasAttribute("presetid") ? node.GetCachedAttribute().ToString() : ZString();
}

void ZPresetNameControl::Click(ZPoint position) {
  ZDefinitionTextButton::Click(position);
  Activate(GetMouseKeyState());
}

void ZPresetNameControl::Activate(uint8_t keyState) {
  if (!plugin_) return;
  // Randomizing is for sub-preset ids; the main display always toggles the browser.
  if (!presetId_.IsEmpty() && (keyState & 0x20)) {
    ZGuardVoid("ZPresetNameControl::Click", [&] { plugin_->RandomizePluginPreset(presetId_, (keyState & 0x10) != 0); });
    return;
  }
  plugin_->OpenPresetBrowser(this, presetId_);
}

ZString ZPresetNameControl::GetDisplayText() const {
  ZPluginDefinition* definition = plugin_ ? plugin_->GetPluginDefinition() : nullptr;
  if (!definition) return ZString();
  return ZGuard("ZPresetNameControl::GetDisplayText", ZString(), [&] {
    ZString text;
    const ZString& folder = plugin_->GetCurrentPresetFolder(presetId_);
    if (definition->ShowsPresetFolders() != 0 && presetId_.IsEmpty() && !folder.IsEmpty()) {
      text = folder;
      text.Append(ZString(" / "));
    }
    const ZString& name = plugin_->GetCurrentPresetName(presetId_);
    // A folder without a preset name shows nothing, even though it is already in the text. With
    // both, "PADS" and "LEAD" give "PADS / LEAD".
    if (name.IsEmpty()) return ZString();
    text.Append(name);
    return ShownText(text);
  });
}

void ZPresetNameControl::Paint(ZControlDrawer& drawer) {
  // Built anew for each paint, so a changed preset needs no notice here beyond a repaint.
  const ZString text = GetDisplayText();
  if (text.IsEmpty()) return;
  DrawText(drawer, text);
}
