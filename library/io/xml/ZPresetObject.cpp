/*
 * Base behaviour for naming and saving presets: the name is read from the element for display, and
 * saving asks the user through the edit dialog before it touches the element.
 */
#include "library/io/xml/ZPresetObject.h"

#include "library/io/ui/ZContentRef.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/xml/ZXMLNode.h"

namespace {

// Preset names are shown on one line, vertically centred.
constexpr uint8_t kNameFlags = ZContentRef::kVCenter | ZContentRef::kSingleLine;

} // namespace

bool ZPresetObject::GetPresetName(ZXMLNode& preset, ZContentRef& name, ZControl*) {
  if (!preset.HasAttribute("name")) return false;
  // Relies on the HasAttribute call just above, which leaves the attribute it found cached.
  const ZString text = preset.GetCachedAttribute().ToString();
  name.FromText(text.IsEmpty() ? ZString("Unnamed preset") : text, kNameFlags);
  return true;
}

bool ZPresetObject::SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) {
  if (silent) return true;
  ZString proposed = name;
  if (proposed.IsEmpty()) {
    proposed = ZString("Preset ");
    // Widened before the addition, so index 2147483647 gives "Preset 2147483648" instead of
    // overflowing.
    proposed.Append(ZString::Int(int64_t(index) + 1));
  }
  ZString info;
  preset.GetAttributeString(info, "info", ZString());
  // Confirming an empty name asks again with the texts as the user left them. The attributes are
  // written after the loop, so a cancel in any round leaves the element unchanged.
  do {
    if (!ShowEditDialogWithInfo(owner, "Enter the name of the new preset", proposed, "Information", info, true,
                                nullptr, false)) {
      return false;
    }
  } while (proposed.IsEmpty());
  preset.SetAttribute("name", ZVariant::FromString(proposed));
  preset.SetAttribute("info", ZVariant::FromString(info));
  return true;
}

bool ZPresetObject::LoadPreset(ZXMLNode&, ZControl*) { return false; }
