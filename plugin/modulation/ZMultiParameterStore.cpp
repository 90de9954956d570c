// The definition of a multiparameter in the plug-in state ("MultiParameter" + index) and
// the bank values of its links.
#include "plugin/modulation/ZMultiParameter.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/core/string/ZColor.h"
#include "library/core/string/ZKey.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZTargetParameter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kDefaultColor = 0x00808080;

const char* const kModeNames[] = {"Normal", "Switch", "Trigger", "Banks", "Meter"};
const char* const kValueModeNames[] = {"Percents",
                                       "Percents (-100% to 100%)",
                                       "By first parameter",
                                       "By bank name",
                                       "By bank names with percents",
                                       "By bank name interpolated",
                                       "By bank name interpolated log",
                                       "By bank number",
                                       "By bank number and name",
                                       "Expression"};
const char* const kEditorModeNames[] = {
    "Normal", "Big", "Button", "Button (label next to it)", "Button (label aligned)", "Slider",
    "Slider (label next to it)", "Slider (label aligned)", "Check-box", "Check-boxes", "Check-boxes horiz",
    "Check-boxes horiz below", "Switcher", "Switcher (no arrows)", "Selector", "Selector (big)", "Title button",
    "Title enable button", "XY-pad 1", "XY-pad 2", "XY-pad 3", "XY-pad 4", "Spacer", "Delimiter",
    "Meter up horizontal", "Meter down horizontal", "Meter up", "Meter down", "Bars start", "Bars start horizontal",
    "Bars end", "Order", "Order big"};
const char* const kPanelTypeNames[] = {"Panel 1",   "Panel 2",   "Panel 3",   "Panel no title", "Control 1",
                                       "Control 2", "Control 3", "Control no title", "Display 1", "Display 2",
                                       "Display 3", "Display no title", "Edit 1", "Edit 2", "Edit 3",
                                       "Edit no title", "Color", "Rectangle", "None"};

constexpr int32_t kValueModeExpression = 9;
constexpr int32_t kEditorCheckBoxes = 9, kEditorBig = 1, kEditorXYPad1 = 18, kEditorXYPad3 = 20;

// A stored name of `names`: written always; a missing, empty or unknown name loads entry 0.
template <int N>
void StoreName(const ZXMLStoreContext& c, const ZHashedString& key, int32_t& index, ZStringSwitch<N>& names,
               const char* const (&table)[N], bool always) {
  ZXMLNode& node = *c.node;
  if (c.IsSaving()) {
    if (!always && index == 0) {
      node.RemoveAttribute(key);
      return;
    }
    node.SetAttribute(key, ZVariant::FromString(ZString(table[std::clamp(index, 0, N - 1)])));
    return;
  }
  index = 0;
  if (!node.HasAttribute(key)) return;
  ZString text;
  node.GetCachedAttribute().GetString(text);
  index = std::max(0, names.Find(text));
}

// A text written when not empty; trimmed in both directions.
void StoreText(const ZXMLStoreContext& c, const ZHashedString& key, ZString& text) {
  if (c.IsSaving()) {
    text.TrimLeft();
    text.TrimRight();
    if (text.IsEmpty()) c.node->RemoveAttribute(key);
    else c.node->SetAttribute(key, ZVariant::FromString(text));
    return;
  }
  c.Store(key, text, ZString());
  text.TrimLeft();
  text.TrimRight();
}

// A text written when not empty, not trimmed.
void StorePlainText(const ZXMLStoreContext& c, const ZHashedString& key, ZString& text) {
  if (c.IsSaving()) {
    if (text.IsEmpty()) c.node->RemoveAttribute(key);
    else c.node->SetAttribute(key, ZVariant::FromString(text));
    return;
  }
  c.Store(key, text, ZString());
}

void StoreFlag(const ZXMLStoreContext& c, const ZHashedString& key, bool& flag, bool fallback) {
  if (c.IsSaving() && flag == fallback) {
    c.node->RemoveAttribute(key);
    return;
  }
  c.Store(key, flag, fallback);
}

void StoreReal(const ZXMLStoreContext& c, const ZHashedString& key, double& x, double fallback) {
  if (c.IsSaving() && std::fabs(x - fallback) < 1e-10) {
    c.node->RemoveAttribute(key);
    return;
  }
  c.Store(key, x, fallback);
  if (c.IsLoading() && !std::isfinite(x)) x = fallback;
}

void StoreColor(const ZXMLStoreContext& c, const ZHashedString& key, uint32_t& color) {
  if (c.IsSaving()) {
    if ((color >> 24) == 0) color = kDefaultColor;
    if (color == kDefaultColor) c.node->RemoveAttribute(key);
    else c.node->SetAttribute(key, ZVariant::FromString(ZColor::FromValue(color).ToString()));
    return;
  }
  color = kDefaultColor;
  if (!c.node->HasAttribute(key)) return;
  ZString text;
  c.node->GetCachedAttribute().GetString(text);
  color = ZColor::FromString(text).GetValue();
}

void StoreSwitch(const ZXMLStoreContext& c, const ZHashedString& key, ZParameterSwitch& s, bool fallback) {
  s.StoreValue(c, key, fallback);
}

// The keys "BankName" + i and "BankNameCheck" + i of every bank, hashed once.
struct BankKeys {
  ZHashedString name[ZMultiParameter::kMaxBanks];
  ZHashedString check[ZMultiParameter::kMaxBanks];
  BankKeys() {
    for (int32_t i = 0; i < ZMultiParameter::kMaxBanks; ++i) {
      ZString n("BankName");
      n.Append(ZString::Int(i));
      name[i] = ZHashedString(n);
      ZString c("BankNameCheck");
      c.Append(ZString::Int(i));
      check[i] = ZHashedString(c);
    }
  }
};

const BankKeys& GetBankKeys() {
  static const BankKeys keys;
  return keys;
}

} // namespace

void ZMultiParameter::StoreDefinition(const ZXMLStoreContext& c) {
  static ZStringSwitch<5> modes(kModeNames);
  static ZStringSwitch<10> valueModes(kValueModeNames);
  static ZStringSwitch<33> editorModes(kEditorModeNames);
  static ZStringSwitch<19> panelTypes(kPanelTypeNames);
  ZXMLNode& node = *c.node;
  const bool compact = plugin_ && plugin_->CompactMultiParameterLayout;

  StoreText(c, ZKey("Name"), Name);
  StoreSwitch(c, ZKey("GUIEnabled"), Enabled, true);
  StoreText(c, ZKey("Group"), Group);
  StoreText(c, ZKey("Info"), Info);
  int32_t mode = Mode.load();
  StoreName(c, ZKey("Mode"), mode, modes, kModeNames, true);
  Mode = mode;
  if (mode == kTrigger) {
    StoreFlag(c, ZKey("Randomizer"), Randomizer, false);
    StoreFlag(c, ZKey("ActLikeRandomizer"), ActLikeRandomizer, false);
  } else {
    Randomizer = ActLikeRandomizer = false;
  }
  if (mode == kBanks) {
    StoreFlag(c, ZKey("XYPad4Banks"), XYPad4Banks, false);
    StoreReal(c, ZKey("BankValuePower"), BankValuePower, 1.0);
    StoreReal(c, ZKey("XYRatioPower"), XYRatioPower, 3.0);
  } else {
    XYPad4Banks = false;
    XYRatioPower = 3.0;
    BankValuePower = 1.0;
  }
  StoreName(c, ZKey("ValueMode"), ValueMode, valueModes, kValueModeNames, true);
  StoreFlag(c, ZKey("MinIsOff"), MinIsOff, false);
  StoreFlag(c, ZKey("MaxIsOff"), MaxIsOff, false);
  StoreFlag(c, ZKey("OriginIsOff"), OriginIsOff, false);
  if (ValueMode == kValueModeExpression) {
    StorePlainText(c, ZKey("VMExpression"), VMExpression);
    StorePlainText(c, ZKey("VMExpressionToValue"), VMExpressionToValue);
  } else {
    VMExpression = ZString();
    VMExpressionToValue = ZString();
  }
  SwitchTime.StoreValue(c, ZKey("SwitchTime"), 0.0);
  StepCount.StoreValue(c, ZKey("StepCount"), 1);
  Speed.StoreValue(c, ZKey("Speed"), 0.2);
  ZValue& value = Value.Value();
  double defaultValue = value.GetDefault(), origin = value.GetOrigin();
  StoreReal(c, ZKey("DefaultValue"), defaultValue, 0.5);
  StoreReal(c, ZKey("Origin"), origin, 0.0);
  value.SetDefault(defaultValue);
  value.SetOrigin(origin);
  Value.StoreValue(c, ZKey("Value"), defaultValue);

  if (c.IsSaving()) {
    StoreName(c, ZKey("GUIEditorMode2"), EditorMode, editorModes, kEditorModeNames, true);
  } else if (node.HasAttribute(ZKey("GUIEditorMode2"))) {
    StoreName(c, ZKey("GUIEditorMode2"), EditorMode, editorModes, kEditorModeNames, true);
  } else if (node.HasAttribute(ZKey("GUIEditorMode"))) {
    ZString text;
    node.GetCachedAttribute().GetString(text);
    if (text.IsEmpty()) {
      EditorMode = 0;
    } else if (text.Length() >= 2 && text.At(0) == u'X' && text.At(1) == u'Y') {
      const ZString big("XY-pad big");
      const int32_t n = std::min(text.Length(), 10);
      EditorMode = CompareTextNoCase(text.Mid(0, n), big.Mid(0, n)) == 0 ? kEditorXYPad3 : kEditorXYPad1;
    } else {
      EditorMode = std::max(0, editorModes.Find(text));
    }
  } else {
    bool size = !compact, checkBoxes = false;
    c.Store(ZKey("GUISize"), size, !compact);
    c.Store(ZKey("GUICheckBoxes"), checkBoxes, false);
    EditorMode = checkBoxes ? kEditorCheckBoxes : size ? kEditorBig : 0;
  }
  if (c.IsSaving()) {
    ZVariant flag;
    flag.SetInt8(GUISameRow ? 1 : 0);
    node.SetAttribute(ZKey("GUISameRow"), flag);
  } else {
    c.Store(ZKey("GUISameRow"), GUISameRow, compact);
  }
  StoreFlag(c, ZKey("GUISeparateCollapse"), GUISeparateCollapse, false);
  StoreSwitch(c, ZKey("GUIVisible"), Visible, true);
  StoreFlag(c, ZKey("GUICollapsed"), GUICollapsed, false);
  StoreFlag(c, ZKey("GUIResizable"), GUIResizable, true);
  StoreFlag(c, ZKey("GUIResizableY"), GUIResizableY, false);
  StoreFlag(c, ZKey("GUIShowName"), GUIShowName, true);
  StoreFlag(c, ZKey("GUIAllowSteppedContinous"), GUIAllowSteppedContinous, false);
  StoreFlag(c, ZKey("GUIFineControl"), GUIFineControl, false);
  StoreFlag(c, ZKey("GUIAdvanced"), GUIAdvanced, false);
  {
    double step = (value.GetMax() - value.GetMin()) * (GUIFineControl ? 2.5e-5 : 2.5e-4);
    if (!(step > 0.0)) step = 1.0;
    value.SetSteps(step, 10.0 * step);
    value.SetStepCount(StepCount.Value().Get());
  }
  StoreFlag(c, ZKey("GUIRandomizable"), GUIRandomizable, true);
  StoreFlag(c, ZKey("GUIFuncDisabled"), GUIFuncDisabled, false);
  StoreFlag(c, ZKey("MachineLearningEnable"), MachineLearningEnable, true);
  StoreFlag(c, ZKey("Storable"), Storable, true);
  StoreFlag(c, ZKey("StorableInPresets"), StorableInPresets, true);
  StoreFlag(c, ZKey("ControlsMPs"), ControlsMPs, false);
  StoreFlag(c, ZKey("GenerateDoc"), GenerateDoc, true);
  StoreColor(c, ZKey("GUIColor"), GUIColor);
  StoreColor(c, ZKey("GUIGroupColor"), GUIGroupColor);
  const int32_t hash = Group.Find(ZString("#"));
  if (hash > 0) {
    if (c.IsSaving() && GUISelectedTab == 0) node.RemoveAttribute(ZKey("GUISelectedTab"));
    else c.Store(ZKey("GUISelectedTab"), GUISelectedTab, 0);
  }
  StoreName(c, ZKey("GUIPanelType"), PanelType, panelTypes, kPanelTypeNames, false);

  if (mode >= kBanks) {
    if (c.IsSaving() && BankCount == 4) node.RemoveAttribute(ZKey("BankCount"));
    else c.Store(ZKey("BankCount"), BankCount, 4);
    // Each link keeps 128 bank values: a stored count beyond them is limited here.
    ResizeBankNames();
    StoreFlag(c, ZKey("CyclicMode"), CyclicMode, false);
    const BankKeys& keys = GetBankKeys();
    for (int32_t i = 0; i < BankCount; ++i) {
      StorePlainText(c, keys.name[i], BankNames[size_t(i)]);
      StorePlainText(c, keys.check[i], BankCheckNames[size_t(i)]);
    }
  } else if (c.IsLoading()) {
    BankNames.clear();
    BankCheckNames.clear();
    BankCount = 4;
    ResizeBankNames();
    CyclicMode = false;
  }

  bool ranges = ParameterRangesEnabled.load();
  StoreFlag(c, ZKey("ParameterRangesEnabled"), ranges, true);
  if (c.IsLoading() && ranges) {
    bool hasLink = false;
    const ZString linkName("Parameter");
    for (ZXMLNode* child = node.GetFirstChild(); child && !hasLink; child = child->GetNext()) {
      hasLink = ZXMLNode::SameName(child->GetName(), linkName);
    }
    ranges = hasLink;
  }
  ParameterRangesEnabled = ranges;
}

void ZMultiParameter::StoreLink(ZTargetParameter& link, const ZXMLStoreContext& c) {
  link.Store(c);
  if (c.IsLoading() && link.ParameterName.IsEmpty()) return;
  const int32_t mode = Mode.load();
  if (mode < kBanks) {
    std::fill(std::begin(link.BankValues), std::end(link.BankValues), 0.5);
    link.Interpolate = true;
    return;
  }
  ZXMLNode& node = *c.node;
  StoreFlag(c, ZKey("Interpolate"), link.Interpolate, true);
  const int32_t count = std::clamp(BankCount, 1, kMaxBanks);
  if (c.IsSaving()) {
    ZVariant flag;
    flag.SetInt8(1);
    node.SetAttribute(ZKey("ExtRes"), flag);
    unsigned char bytes[kMaxBanks * 8];
    for (int32_t k = 0; k < count; ++k) {
      uint64_t bits;
      std::memcpy(&bits, &link.BankValues[k], 8);
      for (int b = 0; b < 8; ++b) bytes[k * 8 + b] = uint8_t(bits >> (8 * b));
    }
    node.SetValueBuffer(bytes, count * 8, false);
    return;
  }
  bool extended = false;
  c.Store(ZKey("ExtRes"), extended, false);
  const int32_t width = extended ? 8 : 4;
  unsigned char bytes[kMaxBanks * 8] = {};
  // A short or missing block reads as zeros; surplus bytes are ignored.
  node.GetValueBuffer(bytes, count * width, false, ZXMLNode::kPad);
  for (int32_t k = 0; k < count; ++k) {
    double x;
    if (extended) {
      uint64_t bits = 0;
      for (int b = 0; b < 8; ++b) bits |= uint64_t(bytes[k * 8 + b]) << (8 * b);
      std::memcpy(&x, &bits, 8);
    } else {
      uint32_t bits = 0;
      for (int b = 0; b < 4; ++b) bits |= uint32_t(bytes[k * 4 + b]) << (8 * b);
      float f;
      std::memcpy(&f, &bits, 4);
      x = f;
    }
    link.BankValues[k] = x >= 0.0 ? (x > 1.0 ? 1.0 : x) : 0.0;
  }
}
