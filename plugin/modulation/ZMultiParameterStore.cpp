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
#include "plugin/core/ZIndexedStore.h"
#include "plugin/modulation/ZTargetParameter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {

// Its top byte is zero, and StoreColor replaces any colour with a zero top byte by this one before
// it saves.
constexpr uint32_t kDefaultColor = 0x00808080;
// Texts a load compares per definition, built once.
constinit const ZString kTabMark("#");
constinit const ZString kLinkElement("Parameter");

// In this and the tables below a name's position is the number the field holds, while the state
// stores the name. Reordering entries changes what the numbers mean, and renaming one makes states
// with the former name load as entry 0.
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
// The order modes 31 and 32 that GetHelpText tests are the last two entries, and the kEditor
// constants below are positions here as well.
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

// The definition's keys, which a load finds in one walk over the element (see
// ZIndexedStore); the parameters' own keys included.
namespace key {
// Each value is the index of its name in kDefinitionKeyNames, so a new key goes to the same place
// in both lists. Count stays last, as it sizes the key table.
enum : uint8_t {
  Name, GUIEnabled, Group, Info, Mode, Randomizer, ActLikeRandomizer, XYPad4Banks, BankValuePower, XYRatioPower, ValueMode,
  MinIsOff, MaxIsOff, OriginIsOff, VMExpression, VMExpressionToValue, DefaultValue, Origin, GUIEditorMode2,
  GUIEditorMode, GUISize, GUICheckBoxes, GUISameRow, GUISeparateCollapse, GUICollapsed, GUIResizable, GUIResizableY,
  GUIShowName, GUIAllowSteppedContinous, GUIFineControl, GUIAdvanced, GUIRandomizable, GUIFuncDisabled,
  MachineLearningEnable, Storable, StorableInPresets, ControlsMPs, GenerateDoc, GUIColor, GUIGroupColor,
  GUISelectedTab, GUIPanelType, BankCount, CyclicMode, ParameterRangesEnabled, SwitchTime, StepCount, Speed, Value,
  GUIVisible, Count
};
} // namespace key

constexpr ZHashedString kDefinitionKeyNames[] = {
    ZKey("Name"), ZKey("GUIEnabled"), ZKey("Group"), ZKey("Info"), ZKey("Mode"), ZKey("Randomizer"), ZKey("ActLikeRandomizer"),
    ZKey("XYPad4Banks"), ZKey("BankValuePower"), ZKey("XYRatioPower"), ZKey("ValueMode"), ZKey("MinIsOff"),
    ZKey("MaxIsOff"), ZKey("OriginIsOff"), ZKey("VMExpression"), ZKey("VMExpressionToValue"), ZKey("DefaultValue"),
    ZKey("Origin"), ZKey("GUIEditorMode2"), ZKey("GUIEditorMode"), ZKey("GUISize"), ZKey("GUICheckBoxes"),
    ZKey("GUISameRow"), ZKey("GUISeparateCollapse"), ZKey("GUICollapsed"), ZKey("GUIResizable"),
    ZKey("GUIResizableY"), ZKey("GUIShowName"), ZKey("GUIAllowSteppedContinous"), ZKey("GUIFineControl"),
    ZKey("GUIAdvanced"), ZKey("GUIRandomizable"), ZKey("GUIFuncDisabled"), ZKey("MachineLearningEnable"),
    ZKey("Storable"), ZKey("StorableInPresets"), ZKey("ControlsMPs"), ZKey("GenerateDoc"), ZKey("GUIColor"),
    ZKey("GUIGroupColor"), ZKey("GUISelectedTab"), ZKey("GUIPanelType"), ZKey("BankCount"), ZKey("CyclicMode"),
    ZKey("ParameterRangesEnabled"), ZKey("SwitchTime"), ZKey("StepCount"), ZKey("Speed"), ZKey("Value"),
    ZKey("GUIVisible")};

const ZStoreKeys<key::Count>& GetDefinitionKeys() {
  static const ZStoreKeys<key::Count> keys(kDefinitionKeyNames);
  return keys;
}

// The keys "BankName" + i and "BankNameCheck" + i of every bank, in that order.
constexpr size_t kBankKeys = 2 * ZMultiParameter::kMaxBanks;

const ZStoreKeys<kBankKeys>& GetBankKeys() {
  static const ZStoreKeys<kBankKeys> keys([] {
    std::array<ZHashedString, kBankKeys> names;
    // The index is twice the bank, plus one for the check name: bank 3 has "BankName3" at 6 and
    // "BankNameCheck3" at 7.
    for (int32_t i = 0; i < ZMultiParameter::kMaxBanks; ++i) {
      ZString n("BankName");
      n.Append(ZString::Int(i));
      names[size_t(2 * i)] = ZHashedString(n);
      ZString c("BankNameCheck");
      c.Append(ZString::Int(i));
      names[size_t(2 * i + 1)] = ZHashedString(c);
    }
    return names;
  }());
  return keys;
}

// A stored name of `names`: written always; a missing, empty or unknown name loads entry 0.
template <size_t K, int N>
void StoreName(const ZIndexedStore<K>& d, size_t k, int32_t& index, ZStringSwitch<N>& names, const char* const (&table)[N],
               bool always) {
  if (d.Context().IsSaving()) {
    ZXMLNode& node = *d.Context().node;
    // Entry 0 can be left out because a missing name loads as 0. The key is removed in case the
    // node already holds an earlier name.
    if (!always && index == 0) {
      d.Remove(k);
      return;
    }
    node.SetAttribute(d.Key(k), ZVariant::FromString(ZString(table[std::clamp(index, 0, N - 1)])));
    return;
  }
  const ZVariant* stored = d.Find(k);
  if (!stored) {
    index = 0;
    return;
  }
  // A reload mostly finds the name the field holds. The names differ without regard to
  // case, so the search would find that entry: the copy and the search are skipped.
  if (index >= 0 && index < N && stored->GetType() == ZVariant::kText && stored->GetText() == table[index]) return;
  ZString text;
  stored->GetString(text);
  index = std::max(0, names.Find(text));
}

// Blanks (units up to 32) cut from both ends. A trim makes a private copy of the text
// even when there is nothing to cut, so a text without them is left as it is.
void Trim(ZString& text) {
  const int32_t n = text.Length();
  if (n == 0 || (text.At(0) > 32 && text.At(n - 1) > 32)) return;
  text.TrimLeft();
  text.TrimRight();
}

// A text written when not empty; trimmed in both directions.
template <size_t K>
void StoreText(const ZIndexedStore<K>& d, size_t k, ZString& text) {
  if (d.Context().IsSaving()) {
    // A save trims the field itself, not a copy, so the object and the state agree afterwards. A
    // text of blanks alone becomes empty and its key is removed.
    Trim(text);
    if (text.IsEmpty()) d.Remove(k);
    else d.Context().node->SetAttribute(d.Key(k), ZVariant::FromString(text));
    return;
  }
  d.Store(k, text, ZString());
  Trim(text);
}

// A text written when not empty, not trimmed.
template <size_t K>
void StorePlainText(const ZIndexedStore<K>& d, size_t k, ZString& text) {
  if (d.Context().IsSaving()) {
    if (text.IsEmpty()) d.Remove(k);
    else d.Context().node->SetAttribute(d.Key(k), ZVariant::FromString(text));
    return;
  }
  d.Store(k, text, ZString());
}

// A flag at its fallback is left out, and a load without the key gives the fallback back:
// GUIResizable, with fallback true, is written just when it is false. Changing a fallback
// therefore changes how states without the key load.
template <size_t K>
void StoreFlag(const ZIndexedStore<K>& d, size_t k, bool& flag, bool fallback) {
  if (d.Context().IsSaving() && flag == fallback) {
    d.Remove(k);
    return;
  }
  d.Store(k, flag, fallback);
}

// Works as StoreFlag does, with a tolerance: 1.0 plus 1e-12 counts as a fallback of 1.0 and is not
// written. A stored infinity or NaN loads as the fallback.
template <size_t K>
void StoreReal(const ZIndexedStore<K>& d, size_t k, double& x, double fallback) {
  if (d.Context().IsSaving() && std::fabs(x - fallback) < 1e-10) {
    d.Remove(k);
    return;
  }
  d.Store(k, x, fallback);
  if (d.Context().IsLoading() && !std::isfinite(x)) x = fallback;
}

template <size_t K>
void StoreColor(const ZIndexedStore<K>& d, size_t k, uint32_t& color) {
  if (d.Context().IsSaving()) {
    if ((color >> 24) == 0) color = kDefaultColor;
    if (color == kDefaultColor) d.Remove(k);
    else d.Context().node->SetAttribute(d.Key(k), ZVariant::FromString(ZColor::FromValue(color).ToString()));
    return;
  }
  // Set first, so a missing key leaves the default and not the colour from before the load.
  color = kDefaultColor;
  const ZVariant* stored = d.Find(k);
  if (!stored) return;
  ZString text;
  stored->GetString(text);
  color = ZColor::FromString(text).GetValue();
}

// The definition fields a recall's rest check reads of the multiparameter before: another
// of them moves the rest marks, also when a load fails part way. (The fine flag is read too,
// but a load makes the steps anew.)
class RestFields {
public:
  explicit RestFields(ZMultiParameter& m) : m_(m), fields_(Read(m)) {}
  // Runs on every way out of the scope, an exception included, and calls DefinitionChanged when at
  // least one of the three values differs from those read at the start.
  ~RestFields() {
    if (Read(m_) != fields_) m_.DefinitionChanged();
  }
  RestFields(const RestFields&) = delete;
  RestFields& operator=(const RestFields&) = delete;

private:
  static std::tuple<int32_t, int32_t, bool> Read(const ZMultiParameter& m) {
    return {m.Mode.load(std::memory_order_relaxed), m.BankCount, m.XYPad4Banks};
  }
  ZMultiParameter& m_;
  std::tuple<int32_t, int32_t, bool> fields_;
};

} // namespace

// Saves or loads the definition through one sequence of calls; the context decides the direction.
// The order matters: Mode comes before the fields of a single mode, ValueMode before the
// expressions, the default before Value, Group before the selected tab and BankCount before the
// bank names. Several branches reset fields on a save too, so the multiparameter itself can change
// when it is saved.
void ZMultiParameter::StoreDefinition(const ZXMLStoreContext& c) {
  const RestFields rest(*this);
  static ZStringSwitch<5> modes(kModeNames);
  static ZStringSwitch<10> valueModes(kValueModeNames);
  static ZStringSwitch<33> editorModes(kEditorModeNames);
  static ZStringSwitch<19> panelTypes(kPanelTypeNames);
  ZXMLNode& node = *c.node;
  const ZIndexedStore<key::Count> d(c, GetDefinitionKeys());
  const bool compact = plugin_ && plugin_->CompactMultiParameterLayout;

  StoreText(d, key::Name, Name);
  d.StoreParameter(key::GUIEnabled, Enabled, true);
  StoreText(d, key::Group, Group);
  StoreText(d, key::Info, Info);
  // The atomic Mode goes through a local because StoreName needs a plain reference. The local then
  // decides the branches below, down to the bank section near the end.
  int32_t mode = Mode.load();
  StoreName(d, key::Mode, mode, modes, kModeNames, true);
  Mode = mode;
  if (mode == kTrigger) {
    StoreFlag(d, key::Randomizer, Randomizer, false);
    StoreFlag(d, key::ActLikeRandomizer, ActLikeRandomizer, false);
  } else {
    // Outside the trigger mode these flags are not stored, so they are cleared: a load leaves
    // nothing behind from the definition before.
    Randomizer = ActLikeRandomizer = false;
  }
  if (mode == kBanks) {
    StoreFlag(d, key::XYPad4Banks, XYPad4Banks, false);
    StoreReal(d, key::BankValuePower, BankValuePower, 1.0);
    StoreReal(d, key::XYRatioPower, XYRatioPower, 3.0);
  } else {
    XYPad4Banks = false;
    XYRatioPower = 3.0;
    BankValuePower = 1.0;
  }
  StoreName(d, key::ValueMode, ValueMode, valueModes, kValueModeNames, true);
  StoreFlag(d, key::MinIsOff, MinIsOff, false);
  StoreFlag(d, key::MaxIsOff, MaxIsOff, false);
  StoreFlag(d, key::OriginIsOff, OriginIsOff, false);
  if (ValueMode == kValueModeExpression) {
    StorePlainText(d, key::VMExpression, VMExpression);
    StorePlainText(d, key::VMExpressionToValue, VMExpressionToValue);
  } else {
    VMExpression = ZString();
    VMExpressionToValue = ZString();
  }
  d.StoreParameter(key::SwitchTime, SwitchTime, 0.0);
  d.StoreParameter(key::StepCount, StepCount, 1);
  d.StoreParameter(key::Speed, Speed, 0.2);
  ZValue& value = Value.Value();
  // The present values go in as the ones to save; a load overwrites them, with 0.5 and 0.0 when
  // the keys are missing.
  double defaultValue = value.GetDefault(), origin = value.GetOrigin();
  StoreReal(d, key::DefaultValue, defaultValue, 0.5);
  StoreReal(d, key::Origin, origin, 0.0);
  value.SetDefault(defaultValue);
  value.SetOrigin(origin);
  // Comes after the default, which is its fallback: with a stored DefaultValue of 0.3 and no Value
  // key, Value loads as 0.3.
  d.StoreParameter(key::Value, Value, defaultValue);

  // A load takes the first form present: GUIEditorMode2, then GUIEditorMode, then the two flags
  // GUISize and GUICheckBoxes. A save writes GUIEditorMode2 alone.
  if (c.IsSaving() || d.Find(key::GUIEditorMode2)) {
    StoreName(d, key::GUIEditorMode2, EditorMode, editorModes, kEditorModeNames, true);
  } else if (const ZVariant* legacy = d.Find(key::GUIEditorMode)) {
    ZString text;
    legacy->GetString(text);
    if (text.IsEmpty()) {
      EditorMode = 0;
    } else if (text.Length() >= 2 && text.At(0) == u'X' && text.At(1) == u'Y') {
      const ZString big("XY-pad big");
      // At most the first ten characters are compared with "XY-pad big": "XY-pad big 2" gives mode
      // 20, while "XY-pad 1" differs at its eighth character and gives 18.
      const int32_t n = std::min(text.Length(), 10);
      EditorMode = CompareTextNoCase(text.Mid(0, n), big.Mid(0, n)) == 0 ? kEditorXYPad3 : kEditorXYPad1;
    } else {
      EditorMode = std::max(0, editorModes.Find(text));
    }
  } else {
    bool size = !compact, checkBoxes = false;
    d.Store(key::GUISize, size, !compact);
    d.Store(key::GUICheckBoxes, checkBoxes, false);
    // The check-box flag wins over the size flag. With neither key present a compact layout gives
    // 0, "Normal", and any other gives 1, "Big".
    EditorMode = checkBoxes ? kEditorCheckBoxes : size ? kEditorBig : 0;
  }
  if (c.IsSaving()) {
    // Written even at its default, since the load's fallback follows the plug-in's layout: a
    // missing key would read as true in a compact plug-in and as false in another.
    ZVariant flag;
    flag.SetInt8(GUISameRow ? 1 : 0);
    node.SetAttribute(d.Key(key::GUISameRow), flag);
  } else {
    d.Store(key::GUISameRow, GUISameRow, compact);
  }
  StoreFlag(d, key::GUISeparateCollapse, GUISeparateCollapse, false);
  d.StoreParameter(key::GUIVisible, Visible, true);
  StoreFlag(d, key::GUICollapsed, GUICollapsed, false);
  StoreFlag(d, key::GUIResizable, GUIResizable, true);
  StoreFlag(d, key::GUIResizableY, GUIResizableY, false);
  StoreFlag(d, key::GUIShowName, GUIShowName, true);
  StoreFlag(d, key::GUIAllowSteppedContinous, GUIAllowSteppedContinous, false);
  StoreFlag(d, key::GUIFineControl, GUIFineControl, false);
  StoreFlag(d, key::GUIAdvanced, GUIAdvanced, false);
  // Stands after StepCount and the stepped and fine flags have been stored or loaded, so it works
  // from the new definition.
  ApplySteps();
  StoreFlag(d, key::GUIRandomizable, GUIRandomizable, true);
  StoreFlag(d, key::GUIFuncDisabled, GUIFuncDisabled, false);
  StoreFlag(d, key::MachineLearningEnable, MachineLearningEnable, true);
  StoreFlag(d, key::Storable, Storable, true);
  StoreFlag(d, key::StorableInPresets, StorableInPresets, true);
  StoreFlag(d, key::ControlsMPs, ControlsMPs, false);
  StoreFlag(d, key::GenerateDoc, GenerateDoc, true);
  StoreColor(d, key::GUIColor, GUIColor);
  StoreColor(d, key::GUIGroupColor, GUIGroupColor);
  const int32_t hash = Group.Find(kTabMark);
  // The mark has to come after at least one character: "Tone#Filter" has it at 4 and stores the
  // tab, "#Filter" has it at 0 and does not.
  if (hash > 0) {
    if (c.IsSaving() && GUISelectedTab == 0) d.Remove(key::GUISelectedTab);
    else d.Store(key::GUISelectedTab, GUISelectedTab, 0);
  }
  StoreName(d, key::GUIPanelType, PanelType, panelTypes, kPanelTypeNames, false);

  if (mode >= kBanks) {
    if (c.IsSaving() && BankCount == 4) d.Remove(key::BankCount);
    else d.Store(key::BankCount, BankCount, 4);
    // Each link keeps 128 bank values: a stored count beyond them is limited here.
    ResizeBankNames();
    StoreFlag(d, key::CyclicMode, CyclicMode, false);
    // Opened after ResizeBankNames has settled the count, as it covers two keys per bank: 4 banks
    // need the first 8 keys.
    const ZIndexedStore<kBankKeys> banks(c, GetBankKeys(), size_t(2 * BankCount));
    for (int32_t i = 0; i < BankCount; ++i) {
      StorePlainText(banks, size_t(2 * i), BankNames[size_t(i)]);
      StorePlainText(banks, size_t(2 * i + 1), BankCheckNames[size_t(i)]);
    }
  } else if (c.IsLoading()) {
    // Four empty banks; names already empty are not written again.
    BankCount = 4;
    ResizeBankNames();
    for (ZString& name : BankNames) {
      if (!name.IsEmpty()) name = ZString();
    }
    for (ZString& name : BankCheckNames) {
      if (!name.IsEmpty()) name = ZString();
    }
    CyclicMode = false;
  }

  bool ranges = ParameterRangesEnabled.load();
  StoreFlag(d, key::ParameterRangesEnabled, ranges, true);
  if (c.IsLoading() && ranges) {
    bool hasLink = false;
    // The flag stays on after a load just when at least one child element is a link. A missing
    // flag reads as true, so a definition without links still ends with the ranges off.
    for (ZXMLNode* child = node.GetFirstChild(); child && !hasLink; child = child->GetNext()) {
      hasLink = ZXMLNode::SameName(child->GetName(), kLinkElement);
    }
    ranges = hasLink;
  }
  ParameterRangesEnabled = ranges;
}

// On a load this has to follow StoreDefinition of the same multiparameter, as it reads Mode and
// BankCount. In the modes from kBanks up, the link's bank values are kept as the binary value of
// its element, next to the Interpolate attribute.
void ZMultiParameter::StoreLink(ZTargetParameter& link, const ZXMLStoreContext& c) {
  link.Store(c);
  if (c.IsLoading() && link.ParameterName.IsEmpty()) return;
  const int32_t mode = Mode.load();
  if (mode < kBanks) {
    // A loaded link starts from its construction values (a new link, or one reset for the
    // load where it stands), so only a save has bank values to put back.
    if (c.IsSaving()) std::fill(std::begin(link.BankValues), std::end(link.BankValues), 0.5);
    link.Interpolate = true;
    return;
  }
  ZXMLNode& node = *c.node;
  if (c.IsSaving() && link.Interpolate) node.RemoveAttribute(ZKey("Interpolate"));
  else c.Store(ZKey("Interpolate"), link.Interpolate, true);
  // Keeps the count within the fixed byte buffers below, whatever BankCount holds.
  const int32_t count = std::clamp(BankCount, 1, kMaxBanks);
  if (c.IsSaving()) {
    ZVariant flag;
    flag.SetInt8(1);
    // Tells a load that each value takes 8 bytes; without the mark a load reads 4-byte floats.
    node.SetAttribute(ZKey("ExtRes"), flag);
    unsigned char bytes[kMaxBanks * 8];
    for (int32_t k = 0; k < count; ++k) {
      uint64_t bits;
      std::memcpy(&bits, &link.BankValues[k], 8);
      // Lowest byte first, whatever the machine's own order: 0.5 has the bits 0x3FE0000000000000
      // and is written as six zero bytes, then E0 and 3F.
      for (int b = 0; b < 8; ++b) bytes[k * 8 + b] = uint8_t(bits >> (8 * b));
    }
    node.SetValueBuffer(bytes, count * 8, false);
    return;
  }
  bool extended = false;
  c.Store(ZKey("ExtRes"), extended, false);
  const int32_t width = extended ? 8 : 4;
  // A short or missing block reads as zeros (the pad fills every byte asked for); surplus
  // bytes are ignored.
  unsigned char bytes[kMaxBanks * 8];
  node.GetValueBuffer(bytes, count * width, false, ZXMLNode::kPad);
  for (int32_t k = 0; k < count; ++k) {
    double x;
    if (extended) {
      uint64_t bits = 0;
      for (int b = 0; b < 8; ++b) bits |= uint64_t(bytes[k * 8 + b]) << (8 * b);
      std::memcpy(&x, &bits, 8);
    } else {
      // The short form is a float, also lowest byte first: the bytes 00 00 00 3F make 0x3F000000,
      // which is 0.5.
      uint32_t bits = 0;
      for (int b = 0; b < 4; ++b) bits |= uint32_t(bytes[k * 4 + b]) << (8 * b);
      float f;
      std::memcpy(&f, &bits, 4);
      x = f;
    }
    // A NaN fails the first comparison and becomes 0, as does -0.2; 1.5 is limited to 1.
    link.BankValues[k] = x >= 0.0 ? (x > 1.0 ? 1.0 : x) : 0.0;
  }
}
