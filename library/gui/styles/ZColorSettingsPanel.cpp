/*
 * Builds the style settings window and pushes its state into the style on each change. The colour
 * buttons and check boxes are bound to the panel's own members, and the two selectors hold the
 * style and size rows. Their change events end in OnChange, which starts from the style's stored
 * settings, overlays the panel's values, applies the node and restyles. CopyFromStyle is the way
 * back, used at opening and whenever the style or a scheme has brought new colours. SyncPresetType
 * keeps the colour schemes tied to the selected style.
 */
#include "library/gui/styles/ZColorSettingsPanel.h"

#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZColorSelectButton.h"
#include "library/gui/controls/ZLabel.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZSelector.h"
#include "library/gui/layout/ZGridLayout.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/variant/ZVariant.h"

#include <algorithm>
#include <cmath>

namespace {

// The label at index i stands beside the button that edits mainColors[i], so the order here must
// follow the style's colour order.
const char* const kColorLabels[5] = {"Background", "Title & border", "Text & shapes", "Highlights",
                                     "Inactive window overlay"};

const char* const kColorsHelp =
    "<name>Color settings panel</name> contains additional visual settings for the selected style, mainly colors. "
    "This way you can alter the appearance of the selected style. The presets available here are the color schemes "
    "(palettes) available for the style. You can organise them into folders, manage them, export and import them. "
    "<p>When you first look at the schemes for a particular style you will see 8 color schemes contained in the Root "
    "folder. There may be more or there may be some in sub-folders. These first 8 (remember that they run across, "
    "then down) have a special use. When the default style is selected for a plugin then the color scheme to be used "
    "is chosen from these 8 presets, depending on the category into which the software falls (with one or two "
    "exceptions).The recommended conventions for the color schemes are:<p>Blue - dynamics<p>Green - equalization, "
    "filtering<p>Brown - reverb, delay<p>Grey/blue - modulation<p>Red - limiting, saturation, distortion<p>"
    "Cyan/yellow - stereo<p>Purple/pink - time, pitch, unison...<p>Grey - utilities, tools<p>in that order. For some "
    "styles (e.g. Corvane) the distinguishing color is the Background color (the first of the 4 or 5); for others "
    "(e.g. Tessmark) it is the Highlights color (the fourth of the 4 or 5) and for others (e.g. Quillon) both are "
    "used.";

// The lengths are compared first, because the text comparison covers only the length of a; without
// that, "Neon" would match "Neon Light".
bool SameNoCase(const ZString& a, const ZString& b) {
  return a.Length() == b.Length() && CompareTextNoCase(a, 0, b, 0, a.Length()) == 0;
}

ZVariant Flag(bool on) {
  ZVariant v;
  v.SetBool(on);
  return v;
}

// The attribute name of one main colour: 3 gives "MainColor3".
ZString ColorKey(int32_t i) {
  ZString key("MainColor");
  key.Append(ZString::Int(i));
  return key;
}

} // namespace

// Rounds the factor to whole percent and takes the first row whose exclusive upper bound lies
// above it. 0.85 becomes 85, which is not below 61 or 81 but is below 91, so row 2 (90%) is
// chosen. Negative factors land in row 0, and those that round to 301 or more fall through to the
// default.
int32_t ZColorSettingsPanel::SizeIndexOf(double resize) {
  const double scaled = std::round(resize * 100.0);
  // Only NaN is unequal to itself.
  if (!(scaled == scaled)) return kDefaultSize;
  // Each bound is the percentage of the same row in kSizePercents plus one, so an exact size picks
  // its own row. Both tables have to change together.
  static constexpr int32_t kBelow[kSizeCount] = {61, 81, 91, 101, 121, 141, 161, 181, 201, 251, 301};
  for (int32_t i = 0; i < kSizeCount; ++i)
    if (scaled < kBelow[i]) return i;
  return kDefaultSize;
}

int32_t ZColorSettingsPanel::StyleColumns(int32_t count) {
  // 10 styles give trunc(3.16) = 3 columns, and 40 give 6, cut to 4. Negative counts are raised to
  // 0 first, since the square root of a negative number is NaN and cannot be converted to an
  // integer.
  return std::clamp(int32_t(std::sqrt(double(std::max(count, 0)))), 1, 4);
}

// The order matters: the style names must be known before the grid is filled, and the selectors
// must exist before SyncPresetType reads the selection. Change handlers are attached to the two
// selectors after their opening rows are set.
ZColorSettingsPanel::ZColorSettingsPanel(ZControl* owner, ZStyle* style) : ZBaseStyleConfiguration(owner, style) {
  // 2.
  auto* bottom = new ZSideLayout(this, ZSideLayout::kBottom);
  auto* column = new ZLinearLayout(this, ZLinearLayout::kColumn);
  // 3.
  if (ZStyle* painting = GetStyle()) painting->GetStyleNames(styleNames);
  // 4.
  stylesSelector = new ZSelector(this, ZString("Styles"), nullptr, false, false);
  stylesSelector->options |= ZSelector::kGrid;
  stylesSelector->columns = StyleColumns(styleNames.Count());
  stylesSelector->minClientSize = ZPoint(300, 200);
  ZString current;
  snapshot.GetAttributeString(current, ZHashedString("Style"), ZString());
  // A current style that is not among the names leaves row 0 selected.
  int32_t chosen = 0;
  for (int32_t i = 0; i < styleNames.Count(); ++i) {
    stylesSelector->AddItem(ZContentRef(styleNames[i], 24));
    if (SameNoCase(styleNames[i], current) && chosen == 0) chosen = i;
  }
  stylesSelector->Select(chosen, false);
  column->Add(stylesSelector);
  stylesSelector->changeEvent.Subscribe(this, &ZColorSettingsPanel::OnStyleSelected);
  // 5.
  sizeGroup = new ZPanel(this, ZString("size"), true);
  sizeGroup->SetCaption(ZString("Size"), 2);
  column->Add(sizeGroup);
  auto* sizeGrid = new ZGridLayout(sizeGroup, 2);
  sizeSelector = new ZSelector(sizeGroup, ZString("Resize"), nullptr, false, false);
  for (int32_t percent : kSizePercents) {
    ZString text = ZString::Int(percent);
    text.Append(ZString("%"));
    sizeSelector->AddItem(ZContentRef(text, 24));
  }
  // Without a style the factor 1.0 selects row 3, 100%.
  sizeSelector->Select(SizeIndexOf(style ? style->ResizeFactor : 1.0), false);
  sizeGrid->Add(new ZLabel(sizeGroup, ZString("ResizeLabel"), ZString("Resize")));
  sizeGrid->Add(sizeSelector);
  sizeSelector->changeEvent.Subscribe(this, &ZColorSettingsPanel::OnSettingChanged);
  // 6. The preset bar belongs to the preset manager, which the colour group will hold.
  colorsGroup = new ZPanel(this, ZString("colors"), true);
  colorsGroup->SetCaption(ZString("Color settings"), 2);
  colorsGroup->SetHelp(ZString(kColorsHelp));
  column->Add(colorsGroup);
  // The bar's items become sub-controls of the group; a scheme it loads is applied with the
  // style's current "Style" and "Resize".
  schemeBar = presets.CreateBar(target, colorsGroup, [this] { OnChange(false, true); });
  // 7.
  CopyFromStyle();
  // 8.
  auto* grid = new ZGridLayout(colorsGroup, 4);
  for (int32_t i = 0; i < 5; ++i) {
    ZString buttonId("maincoloreditor");
    buttonId.Append(ZString::Int(i));
    // The button edits the panel's array element in place, so OnChange finds the new colour there
    // without asking the button.
    auto* button = new ZColorSelectButton(colorsGroup, buttonId, &mainColors[i]);
    button->minClientSize.y = 32;
    button->SetHelp(ZString("<name>Color</name> button shows a color editor to configure particular color."));
    ZString labelId = buttonId;
    labelId.Append(ZString("Label"));
    grid->Add(new ZLabel(colorsGroup, labelId, ZString(kColorLabels[i])));
    grid->Add(button);
    button->changeEvent.Subscribe(this, &ZColorSettingsPanel::OnSettingChanged);
    colorButtons[i] = button;
  }
  // Bound to the byte in the same way as the colours; CopyFromStyle can therefore refresh the
  // box's value by writing the member.
  invertToggle = new ZCheckBox(colorsGroup, ZString("InvertColors"), ZContentRef(ZString("Invert"), 24),
                               ZCheckBox::Binding::Byte(&invertColors));
  invertToggle->SetHelp(ZString("<name>Invert</name> button toggles between the normal and inverted state, where "
                                "bright colors become dark and vice versa."));
  upperCaseToggle = new ZCheckBox(colorsGroup, ZString("EnableUpperCase"), ZContentRef(ZString("Upper-case"), 24),
                                  ZCheckBox::Binding::Byte(&enableUpperCase));
  upperCaseToggle->SetHelp(ZString("<name>Upper-case</name> button enables the upper-case transformation, which makes "
                                   "most labels displayed in upper-case."));
  grid->Add(invertToggle);
  grid->Add(upperCaseToggle);
  invertToggle->changeEvent.Subscribe(this, &ZColorSettingsPanel::OnSettingChanged);
  upperCaseToggle->changeEvent.Subscribe(this, &ZColorSettingsPanel::OnSettingChanged);
  // 9.
  okButton = new ZButton(this, ZString("ok"), ZContentRef(ZString("Ok"), 24));
  // No click handler is attached here, because OnChange has already written the changes into the
  // style.
  okButton->modalValue = 1;
  okButton->minClientSize.y = 24;
  okButton->SetHelp(ZString("<name><img icon=ok> Ok</name> button accepts the settings and closes the window."));
  cancelButton = new ZButton(this, ZString("cancel"), ZContentRef(ZString("Cancel"), 24));
  cancelButton->minClientSize.y = 24;
  cancelButton->SetHelp(ZString("<name><img icon=cancel> Cancel</name> button cancels any changes."));
  cancelButton->clickEvent.Subscribe(static_cast<ZBaseStyleConfiguration*>(this), &ZBaseStyleConfiguration::OnCancelClick);
  bottom->Add(okButton);
  bottom->Add(cancelButton);
  // 10.
  SyncPresetType();
}

ZString ZColorSettingsPanel::SelectedStyleName() const {
  if (styleNames.Count() == 0 || !stylesSelector) return ZString();
  // The clamp turns a selection of -1 into the first style and one past the end into the last, so
  // the index stays valid.
  return styleNames[std::clamp(stylesSelector->GetSelected(), 0, styleNames.Count() - 1)];
}

// Reads the style's values into the members the controls are bound to. Without a configured style
// they keep what they had.
void ZColorSettingsPanel::CopyFromStyle() {
  ZStyle* style = GetConfiguredStyle();
  if (!style) return;
  for (int32_t i = 0; i < 5; ++i) mainColors[i] = style->MainColorsAsSet[i];
  invertColors = style->InvertColors != 0;
  enableUpperCase = style->EnableUpperCase != 0;
}

void ZColorSettingsPanel::SyncPresetType() {
  // The name has to be set first, since the preset type follows from it: "Neon" gives
  // "StyleSettings_Neon".
  presets.SetStyleName(SelectedStyleName());
  if (schemeBar) schemeBar->SetPresetType(presets.GetPresetType());
}

void ZColorSettingsPanel::OnStyleSelected(const ZControlEventInfo&) { OnChange(true, false); }

void ZColorSettingsPanel::OnSettingChanged(const ZControlEventInfo&) { OnChange(false, false); }

// Has three cases. A colour, size or flag change writes all the panel's values. A style change
// writes the name, size and flags but no colours, and asks for the defaults. A loaded preset
// writes none of the panel's values, so the node goes back as the style stored it. In the last two
// cases the panel's members are then refreshed from the style. Without a configured style nothing
// happens.
void ZColorSettingsPanel::OnChange(bool styleChanged, bool fromPreset) {
  ZStyle* style = GetConfiguredStyle();
  if (!style) return;
  // 1.
  ZXMLNode settings(ZString("Style"));
  // Starting from the stored settings keeps the attributes this panel has no control for.
  style->StoreSettings(settings);
  // 2.
  if (!fromPreset) {
    settings.SetAttribute("Style", ZVariant::FromString(SelectedStyleName()));
    if (!styleChanged) {
      for (int32_t i = 0; i < 5; ++i) settings.SetAttribute(ColorKey(i), ZVariant::FromString(mainColors[i].ToString()));
    } else {
      // The new style brings its own colours: none of the old ones may reach it.
      for (int32_t i = 0; i < 5; ++i) settings.RemoveAttribute(ColorKey(i));
    }
    ZVariant resize;
    // Row 9 is 250, written as 2.5. The clamp keeps an absent selection from indexing outside the
    // table.
    resize.SetDouble(kSizePercents[std::clamp(sizeSelector->GetSelected(), 0, kSizeCount - 1)] * 0.01);
    settings.SetAttribute("Resize", resize);
    settings.SetAttribute("InvertColors", Flag(invertColors != 0));
    settings.SetAttribute("EnableUpperCase", Flag(enableUpperCase != 0));
    if (styleChanged) settings.SetAttribute("SetDefaultColors", Flag(true));
  }
  // 3.
  DetachModuleStyle();
  // Fetched again after the detach instead of reusing the earlier pointer, so the settings go to
  // the style that is configured now.
  style = GetConfiguredStyle();
  style->ApplySettings(settings);
  // 4.
  ApplyStyle(false);
  // 5.
  if (styleChanged || fromPreset) CopyFromStyle();
  // 6.
  SyncPresetType();
}
