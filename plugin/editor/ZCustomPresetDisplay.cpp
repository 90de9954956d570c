/*
 * Shows a preset name as text and turns clicks into preset commands, using the knob base without a
 * bound value. LoadTemplate fixes the preset group, font and size; each paint then asks the plugin
 * for the current text, so no name is cached here. Mouse presses go through Activate, which needs
 * a plugin, while painting without one draws nothing.
 */
#include "plugin/editor/ZCustomPresetDisplay.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/templates/ZTemplateValues.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginDefinition.h"

ZCustomPresetDisplay::ZCustomPresetDisplay(ZControl* parent, const ZString& id, ZAudioPlugin* plugin)
    : ZCustomKnob(parent, id, nullptr), plugin_(plugin) {}

void ZCustomPresetDisplay::LoadTemplate(ZXMLNode& e, ZPictureMap*) {
  presetId_ = ZTemplateValues::GetText(e, "presetid");
  fontTemplate.Load(e);
  if (ZTemplateValues::HasAttribute(e, "size")) {
    size = ZTemplateValues::GetPair(e, "size", ZPoint());
  } else {
    // The font must be loaded first, since its height is the fallback; adding 0.5 rounds it, so
    // 21.6 gives 22.
    size.y = ZTemplateValues::GetInt(e, "height", int32_t(fontTemplate.height + 0.5));
  }
  frameHeight = size.y;
}

ZString ZCustomPresetDisplay::GetDisplayText() const {
  ZPluginDefinition* definition = plugin_ ? plugin_->GetPluginDefinition() : nullptr;
  if (!definition) return ZString();
  return ZGuard("ZCustomPresetDisplay::GetDisplayText", ZString(), [&] {
    ZString text;
    const ZString& folder = plugin_->GetCurrentPresetFolder(presetId_);
    // With folder "Bass" and preset "Deep" the main group reads "Bass / Deep"; a named group reads
    // just "Deep".
    if (definition->ShowsPresetFolders() != 0 && presetId_.IsEmpty() && !folder.IsEmpty()) {
      text = folder;
      text.Append(ZString(" / "));
    }
    text.Append(plugin_->GetCurrentPresetName(presetId_));
    return text;
  });
}

bool ZCustomPresetDisplay::PaintBackground(ZControlDrawer& drawer) {
  if (GetWidth() <= 0 || GetHeight() <= 0) return false;
  const ZString text = fontTemplate.TransformText(GetDisplayText());
  if (text.IsEmpty()) return false;
  try {
    fontTemplate.DrawText(drawer, *this, text, scaleX, scaleY);
  } catch (const ZException&) {
    // A face that cannot be set leaves the display empty.
  }
  return false;
}

int32_t ZCustomPresetDisplay::ProcessEvent(ZInputEvent& e) {
  namespace K = ZInputEventKind;
  if (e.kind == K::MouseLeftDown) {
    Activate(e.keyState);
    return 1;
  }
  // Consumed here so that the knob's own handling of these buttons never runs.
  if (e.kind == K::MouseLeftUp || e.kind == K::MouseRightDown || e.kind == K::MouseRightUp) return 1;
  return ZCustomKnob::ProcessEvent(e);
}

void ZCustomPresetDisplay::Activate(uint8_t keyState) {
  if (!plugin_) return;
  // Alt on the main group, whose id is empty, falls through and opens the browser.
  if (!presetId_.IsEmpty() && (keyState & KeyStateAlt)) {
    ZGuardVoid("ZCustomPresetDisplay::Activate",
               [&] { plugin_->RandomizePluginPreset(presetId_, (keyState & KeyStateCtrl) != 0); });
    return;
  }
  plugin_->OpenPresetBrowser(this, presetId_);
}
