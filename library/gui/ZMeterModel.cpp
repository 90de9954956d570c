/*
 * Builds a panel of level meters and keeps it in step with a values provider and the set's display
 * flags. CreatePanel makes the panel and FillPanel puts in the title, the value button and one
 * meter per slot, with level records that the meters are given by address. After that UpdateLayout
 * changes only size and visibility, and UpdateValues writes ranges into the records and texts into
 * the controls. Flags that shape the controls are read while filling, so they must be set before
 * the panel is created. When the panel is destroyed the model drops its pointers, and later
 * updates find nothing to reach.
 */
#include "library/gui/ZMeterModel.h"

#include "library/core/string/ZFormatter.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZMeter.h"
#include "library/gui/controls/ZStatic.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/modulation/ZMeters.h"

#include <algorithm>

namespace {
constexpr ZControlFlag kPanelFlag{0, 0x10};
constexpr int32_t kPerChannel = 50, kLeastPanel = 100;
} // namespace

ZMeterModel::ZMeterModel(const ZString& title) : ZMeterModelBase(title) {}

ZMeterModel::~ZMeterModel() = default;

ZControl* ZMeterModel::CreatePanel(ZControl* parent) {
  panel = new ZControl(parent, name);
  panel->SetFlag(kPanelFlag, true);
  // The parent owns the panel and may delete it at any time; this event is how the model learns
  // that its pointers are dead.
  panel->destroyEvent.Subscribe(this, &ZMeterModel::OnPanelDestroyed);
  FillPanel(name);
  return panel;
}

void ZMeterModel::OnPanelDestroyed(const ZControlEventInfo&) {
  // The controls went with the panel.
  panel = nullptr;
  valueLabel = nullptr;
  // The level records keep their size, so UpdateValues has to check them and the controls
  // separately.
  meterControls.clear();
}

void ZMeterModel::FillPanel(const ZString& title) {
  if (!panel) return;
  // A single value needs one slot. Otherwise the set's block count decides, or 8 without a set,
  // whatever the number of values.
  const int32_t slots = values && values->GetValueCount() == 1 ? 1 : (meters ? meters->GetMaxBlockCount() : 8);
  const uint8_t display = meters ? meters->GetDisplayFlags() : uint8_t(ZMeters::kValueTexts);
  const bool side = (display & ZMeters::kSideBySide) != 0;
  const int32_t font = meters ? meters->GetLayoutValue(1) : 0;
  const int32_t meterSize = meters ? meters->GetLayoutValue(2) : 40;
  const int32_t titleWidth = meters ? meters->GetLayoutValue(3) : 80;
  const bool perMeterTexts = slots > 1 && (display & ZMeters::kPerMeterTexts);
  if (!title.IsEmpty()) {
    auto* text = new ZStatic(panel, ZString("name"), title);
    text->SetContent(ZContentRef(title, 25));
    auto* layout = new ZSideLayout(panel, side ? ZSideLayout::kLeft : ZSideLayout::kTop);
    if (side) text->minClientSize.x = titleWidth;
    layout->Add(text);
  }
  // One shared button shows the text unless each meter has its own: with 8 slots and both flags
  // set there is no button, with one slot there is.
  if ((display & ZMeters::kValueTexts) && (slots < 2 || !(display & ZMeters::kPerMeterTexts))) {
    valueLabel = new ZButton(panel, ZString("Content"), ZContentRef(ZString(" "), 24), this, &ZMeterModel::OnClickEvent);
    valueLabel->SetType(false);
    valueLabel->SetFontIndex(font);
    valueLabel->minClientSize = ZPoint(meterSize, 16);
    if (!side) valueLabel->minClientSize.x = 100;
    auto* layout = new ZSideLayout(panel, side ? ZSideLayout::kRight : ZSideLayout::kBottom);
    layout->Add(valueLabel);
  }
  auto* row = new ZLinearLayout(panel, side ? ZLinearLayout::kColumn : ZLinearLayout::kRow);
  // The meters below receive addresses of these elements, so the records get their full size
  // first. Assigning them again while meters are attached would invalidate those addresses.
  for (auto* records : {firstRecords, secondRecords})
    for (int32_t k = 0; k < 2; ++k) records[k].assign(size_t(slots), ZMeterIndicator2());
  meterControls.assign(size_t(slots), nullptr);
  for (int32_t u = 0; u < slots; ++u) {
    ZString id("Channel");
    id.Append(ZString::Int(u));
    auto* meter = new ZMeter(panel, id, perMeterTexts, side, font, meterSize, 16);
    meter->orientation = side ? 1 : 2;
    if (perMeterTexts) meter->clickEvent.Subscribe(this, &ZMeterModel::OnClickEvent);
    row->Add(meter);
    // Slots beyond the active channels are built but hidden, so channelCount can grow later
    // without refilling the panel.
    meter->SetVisible(u < channelCount);
    if (firstRecordsOn)
      for (int32_t k = 0; k < 2; ++k) meter->AttachIndicator(&firstRecords[k][size_t(u)]);
    if (secondRecordsOn)
      for (int32_t k = 0; k < 2; ++k) meter->AttachIndicator(&secondRecords[k][size_t(u)]);
    meterControls[size_t(u)] = meter;
  }
}

void ZMeterModel::UpdateLayout() {
  if (!panel) return;
  panel->SetVisible(switches[0] != 0);
  const int32_t count = values ? values->GetValueCount() : 0;
  // With 8 values, 3 channels give 150, while 2 give 100; a single channel, or no values at all,
  // is raised to 100.
  const int32_t extent = std::max(kLeastPanel, std::min(count, channelCount) * kPerChannel);
  const bool side = meters && (meters->GetDisplayFlags() & ZMeters::kSideBySide);
  if (side)
    panel->minClientSize.y = extent;
  else
    panel->minClientSize.x = extent;
  for (size_t u = 0; u < meterControls.size(); ++u) meterControls[u]->SetVisible(int32_t(u) < channelCount);
}

// Needs values to be set; UpdateValues calls it only after its count check, which also rules out
// null.
ZString ZMeterModel::FormatValue(int32_t i) const {
  const bool precise = meters && (meters->GetDisplayFlags() & ZMeters::kPreciseTexts);
  return values->GetValueText(i, precise);
}

void ZMeterModel::UpdateValues() {
  const int32_t count = values ? values->GetValueCount() : 0;
  if (count <= 0) return;
  // Writes the range of value i, not its position, through the provider's mapping and then the
  // model's own. A meter without a record is skipped, and one whose control is gone still gets its
  // record.
  const auto span = [&](int32_t meter, int32_t i) {
    if (meter >= int32_t(firstRecords[0].size())) return;
    firstRecords[0][size_t(meter)].from.Write(Map(values->ToDisplay(values->GetMinimum(i))));
    firstRecords[0][size_t(meter)].to.Write(Map(values->ToDisplay(values->GetMaximum(i))));
    if (size_t(meter) < meterControls.size()) meterControls[size_t(meter)]->Invalidate();
  };
  // A lone value goes to meter 0 whatever channelCount says; several values stop at the active
  // channels, so 8 values with 3 channels fill meters 0 to 2.
  if (count == 1) span(0, 0);
  const uint8_t display = meters ? meters->GetDisplayFlags() : uint8_t(ZMeters::kValueTexts);
  if ((display & ZMeters::kValueTexts) && valueLabel) valueLabel->SetContent(ZContentRef(FormatValue(0), 24));
  if (count >= 2)
    for (int32_t i = 0; i < std::min(count, channelCount); ++i) span(i, i);
  if (display & ZMeters::kPerMeterTexts)
    for (size_t u = 0; u < meterControls.size() && int32_t(u) < count; ++u)
      meterControls[u]->SetCaptionText(FormatValue(int32_t(u)), 24);
}

void ZMeterModel::OnClickEvent(const ZClickEventInfo& info) {
  // A click without a control counts as one without keys.
  OnClick(info.control, info.control ? info.control->GetMouseKeyState() : 0);
}

void ZMeterModel::OnClick(ZControl*, uint8_t keys) {
  // Without a set there is nothing to reset, so a plain click goes to OnControlClick too.
  if (!(keys & KeyStateCtrl) && meters)
    meters->Reset();
  else
    OnControlClick();
}
