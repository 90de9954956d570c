// The product plug-in's editor: the GUI start with the product's theme colours and the
// editor window.
#include "product/CustomPlugin.h"

#include "library/core/module/ZWarningMessage.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZKey.h"
#include "library/io/variant/ZVariant.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/presets/ZStyleSchemePresets.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "product/ZSkinPictures.h"

bool CustomPlugin::HasEditor() {
  try {
    static const ZHashedString kColors[4] = {ZKey("color0"), ZKey("color1"), ZKey("color2"), ZKey("color3")};
    static const ZHashedString kMainColors[4] = {ZKey("MainColor0"), ZKey("MainColor1"), ZKey("MainColor2"),
                                                 ZKey("MainColor3")};
    ZXMLNode style(ZString("Style"));
    ZXMLNode* root = Definition().GetRoot();
    for (int i = 0; i < 4; ++i) {
      if (!root || !root->HasAttribute(kColors[i])) continue;
      ZString text;
      root->GetAttributeString(text, kColors[i], ZString());
      style.SetAttribute(kMainColors[i], ZVariant::FromString(text));
    }
    ZWindowsModule* module = GetWindowsModule();
    if (!module) return false;
    // The styles' colour schemes come from the preset manager's files.
    ZStyleSchemePresets::Install();
    module->InitGUI(&style, nullptr, nullptr);
    return true;
  } catch (const ZException&) {
    ShowWarningMessage(ZString("Could not load the required resources. The software hasn't been installed correctly. "
                               "Please reinstall the software and contact our support if that doesn't help."));
    return false;
  }
}

ZPluginEditorWindow* CustomPlugin::CreateEditorWindow(ZControl* parent, const ZString& id) {
  ZSkinPictures::Register();
  // A first editor opens at 100 %: half the background picture (2320 x 1600).
  if (GetEditorWidth() <= 0 || GetEditorHeight() <= 0) SetEditorSize(1160, 800);
  auto* window = new ZCustomEditorWindow(parent, id, this, false);
  window->SetFlag(kFlagAutomaticSize, false);
  try {
    window->Build();
  } catch (...) {
    // The host gets no editor: nothing of the failed build stays.
    delete window;
    throw;
  }
  return window;
}
