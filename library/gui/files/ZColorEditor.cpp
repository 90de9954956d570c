/*
 * Builds the colour editor's controls and keeps them in step with one colour. Control events
 * arrive at OnRandomItem, OnButton or OnChildChange, which find the sender and call the matching
 * operation; that operation works out a colour, passes it to SetColor and then posts the change.
 * SetColor is the one place that writes the colour through color_ and spreads it to the values,
 * sliders, plane, text and boxes. The sliders work directly on the shared values array, so
 * handlers read the numbers there and not from the controls.
 */
#include "library/gui/files/ZColorEditor.h"

#include "library/core/math/ZRandom.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZCheckBoxGroup.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZLabel.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/ZTracker.h"
#include "library/gui/files/ZColorPicker.h"
#include "library/gui/files/ZColorPresetHost.h"
#include "library/gui/layout/ZGridLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZPlainIntValue.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

namespace {

constexpr const char* kNames[ZColorEditor::kComponents] = {"Red", "Green", "Blue", "Alpha", "Hue", "Saturation", "Value"};

// The arguments are cut to bytes, so callers keep them in 0 to 255. Alpha is written last and is
// the caller's, whatever SetHSV does with it.
ZColor HSV(int32_t h, int32_t s, int32_t v, uint8_t alpha) {
  ZColor c;
  c.SetHSV(uint8_t(h), uint8_t(s), uint8_t(v));
  c.alpha = alpha;
  return c;
}

} // namespace

ZColorEditor::ZColorEditor(ZControl* parent, const ZString& editorId, const ZColorBinding& binding)
    : ZPanel(parent, editorId, false), own_(ZColor::FromValue(0xFFFFFFFFu)) {
  // As in ZColorButton, a pointer to the binding's own initial colour is not kept, because the
  // binding may be a temporary. With a real target, binding.initial is ignored and the variable
  // keeps its value.
  const bool own = !binding.target || binding.target == &binding.initial;
  color_ = own ? &own_ : binding.target;
  if (own && binding.hasInitial) own_ = binding.initial;
  // Created before the sliders, which take raw pointers to these objects.
  for (auto& v : values) v = std::make_unique<ZPlainIntValue>(0, 255, 128, 255);
  // 1. The random buttons: items of the caption bar.
  const char* const random[2][3] = {
      {"Random", "Random",
       "<name><img icon=randomize> Random</name> button generates a random color, it does not change the alpha "
       "channel."},
      {"RandomizeWithAlpha", "Random with alpha",
       "<name><img icon=randomize> Random</name> button generates a random color, it modifies alpha channel as well "
       "as all color components."}};
  for (const auto& r : random) {
    ZSubControlDescription description;
    description.caption = ZString(r[0]);
    description.icon = ZContentRef(ZString(r[1]), 24);
    auto* item = new ZSubControl(description);
    item->id = ZString(r[0]);
    item->help = ZString(r[2]);
    item->actionEvent.Subscribe(this, &ZColorEditor::OnRandomItem);
    AddSubControl(item);
  }
  // 2. The "zcolor" presets, when the product provides them; a loaded preset is a change.
  presets_ = ZColorPresetHost::AttachTo(*this, [this] { PostOnChange(); });
  // 3. Grey swatches.
  auto* greys = new ZSideLayout(this, ZSideLayout::kTop);
  // The swatches share one id and one handler; OnButton tells them apart by the sender's pointer
  // and takes the colour from it.
  auto addSwatch = [&](ZLayout* layout, ZColor c) {
    auto* swatch = new ZColorButton(this, ZString("swatch"), {c, nullptr, true});
    swatch->minClientSize.y = 32;
    swatch->clickEvent.Subscribe(this, &ZColorEditor::OnButton);
    layout->Add(swatch);
  };
  for (int32_t i = 0; i <= 8; ++i) {
    // Integer division gives the greys 0, 31, 63, 95, 127, 159, 191, 223 and 255, so both ends are
    // exact.
    const uint8_t g = uint8_t(i * 255 / 8);
    addSwatch(greys, ZColor(g, g, g, 255));
  }
  // 4. The hue palette: four value rows, saturated and half saturated groups.
  auto* palette = new ZGridLayout(this, 21);
  for (int32_t v = 4; v >= 1; --v) {
    for (int32_t n = 2; n >= 1; --n) {
      // Hue runs 0, 25, 51 up to 229; saturation is 255 for n = 2 and 127 for n = 1; value falls
      // by row through 255, 191, 127 and 63.
      for (int32_t i = 0; i < 10; ++i) addSwatch(palette, HSV(i * 255 / 10, 255 * n / 2, v * 255 / 4, 255));
      // Ten swatches, this spacer and ten more fill the 21 columns of a row. Without it the
      // following swatches would slip into the wrong rows.
      if (n == 2) {
        auto* spacer = new ZPanel(this, ZString(), false);
        spacer->minClientSize = ZPoint(20, 1);
        spacer->layoutRatio = ZPoint(0, 0);
        palette->Add(spacer);
      }
    }
  }
  // 5. The plane.
  plane = new ZColorPicker(this, ZString("field"));
  plane->changeEvent.Subscribe(this, &ZColorEditor::OnChildChange);
  (new ZSideLayout(this, ZSideLayout::kLeft))->Add(plane);
  // 6. The components.
  auto* grid = new ZGridLayout(this, 2);
  modes_ = std::make_unique<ZCheckBoxGroup>();
  for (int32_t c = 0; c < kComponents; ++c) {
    ZString labelId(kNames[c]);
    labelId.Append("label");
    if (c < kHue) {
      grid->Add(new ZLabel(this, labelId, ZString(kNames[c])));
    } else {
      // The box is bound to its mode byte: Hue to index 0, Saturation to 1 and Value to 2, the
      // same numbers SetMode takes.
      auto* box = new ZCheckBox(this, labelId, ZContentRef(ZString(kNames[c]), 24),
                                ZCheckBox::Binding::Byte(&modeBytes_[c - kHue]));
      box->changeEvent.Subscribe(this, &ZColorEditor::OnChildChange);
      modes_->Add(box);
      modeBoxes[c - kHue] = box;
      grid->Add(box);
    }
    sliders[c] = new ZTracker(this, ZString(kNames[c]), values[c].get(), false, nullptr, false);
    sliders[c]->minClientSize.x = 64;
    sliders[c]->changeEvent.Subscribe(this, &ZColorEditor::OnChildChange);
    grid->Add(sliders[c]);
  }
  // 7. The text.
  hex = new ZEdit(this, ZString("hex"), ZString(), false);
  hex->changeEvent.Subscribe(this, &ZColorEditor::OnChildChange);
  AddLabel(ZString("Hex"), hex);
  // 8. The current and the previous colour.
  auto* boxes = new ZSideLayout(this, ZSideLayout::kBottom);
  // Both boxes get a copy of the colour with no target. Bound to color_, the previous box would
  // follow each edit and have nothing to restore.
  colorBox = new ZColorButton(this, ZString("ColorBox"), {*color_, nullptr, true});
  previousBox = new ZColorButton(this, ZString("ColorBoxPrevious"), {*color_, nullptr, true});
  previousBox->clickEvent.Subscribe(this, &ZColorEditor::OnButton);
  boxes->Add(colorBox);
  boxes->Add(previousBox);
  // Comes last because SetColor uses the sliders, plane, text and both boxes without null checks.
  SetColor(*color_, true, true);
}

ZColorEditor::~ZColorEditor() {
  // Hiding stores the sliders' state, which reads the values: hide while they live.
  if (HasNativeWindow()) HideWindow();
  presets_.reset();
  // The sliders point into values, a member that is destroyed before the ZPanel base is. They are
  // deleted here so that none outlives the value it refers to.
  for (ZTracker*& slider : sliders) {
    delete slider;
    slider = nullptr;
  }
}

int32_t ZColorEditor::GetComponent(Component c) const { return values[c]->Get(); }

ZColor ZColorEditor::ComponentColor() const {
  return ZColor(uint8_t(values[kRed]->Get()), uint8_t(values[kGreen]->Get()), uint8_t(values[kBlue]->Get()),
                uint8_t(values[kAlpha]->Get()));
}

// Pass updatePlane as false when the plane itself is the source, so its position is not recomputed
// from rounded RGB. Pass updatePrevious as true when the colour is a new starting point, as on
// construction or loading, and false for edits, so the previous box keeps the colour to go back
// to.
void ZColorEditor::SetColor(ZColor color, bool updatePlane, bool updatePrevious) {
  // 1.-2.
  *color_ = color;
  values[kRed]->Set(color.red);
  values[kGreen]->Set(color.green);
  values[kBlue]->Set(color.blue);
  values[kAlpha]->Set(color.alpha);
  // 3. Black keeps hue and saturation, a grey keeps the hue.
  uint8_t h = 0, s = 0, v = 0;
  color.GetHSV(h, s, v);
  values[kValue]->Set(v);
  // Black and grey have no usable hue, so the old numbers stay. Example: from red, with saturation
  // 255, dragging Value to 0 gives black; saturation is still 255, so dragging Value back up gives
  // red again and not grey.
  if (v != 0) values[kSaturation]->Set(s);
  if (v != 0 && s != 0) values[kHue]->Set(h);
  // 4.
  for (ZTracker* slider : sliders) slider->Refresh();
  // 5.
  if (updatePlane) {
    // Hue and saturation come from the values and not straight from the conversion, so the plane
    // also keeps its place for black and grey.
    plane->hue = uint8_t(values[kHue]->Get());
    plane->saturation = uint8_t(values[kSaturation]->Get());
    plane->value = v;
    if (v != 0) plane->saturation = s;
    if (v != 0 && s != 0) plane->hue = h;
    plane->RenderStrip();
    plane->RenderPlane();
    plane->Invalidate();
  }
  // 6.-8.
  hex->SetText(color.ToString());
  colorBox->SetColor(color);
  if (updatePrevious) previousBox->SetColor(color);
  Invalidate();
}

void ZColorEditor::Changed() { PostOnChange(); }

void ZColorEditor::Randomize(bool withAlpha) {
  // Four steps are taken even when alpha is kept, so both buttons advance the shared generator
  // equally. They are named first because the evaluation order of call arguments is unspecified;
  // s1 is for alpha, s2 blue, s3 green and s4 red.
  const uint64_t s1 = ZRandom::Step(), s2 = ZRandom::Step(), s3 = ZRandom::Step(), s4 = ZRandom::Step();
  auto byte = [](uint64_t s) { return uint8_t(s >> 16); };
  const uint8_t alpha = withAlpha ? byte(s1) : uint8_t(values[kAlpha]->Get());
  SetColor(ZColor(byte(s4), byte(s3), byte(s2), alpha), true, false);
  Changed();
}

void ZColorEditor::OnSwatch(ZColor swatch) {
  // A swatch click also resets a translucent colour to opaque.
  swatch.alpha = 255;
  SetColor(swatch, true, false);
  Changed();
}

void ZColorEditor::OnSlider(Component moved) {
  // Relies on the enum order, with Red to Alpha before Hue. Alpha takes the RGB path, so moving it
  // does not send the colour through an HSV conversion. On the other path SetColor converts the
  // RGB result back, so rounding may shift the HSV numbers slightly.
  if (moved <= kAlpha) {
    SetColor(ComponentColor(), true, false);
  } else {
    SetColor(HSV(values[kHue]->Get(), values[kSaturation]->Get(), values[kValue]->Get(), uint8_t(values[kAlpha]->Get())),
             true, false);
  }
  Changed();
}

void ZColorEditor::OnHexEdited() {
  // No text is refused: whatever FromString makes of it becomes the colour, and SetColor then
  // rewrites the field from that colour.
  SetColor(ZColor::FromString(hex->GetText()), true, false);
  Changed();
}

void ZColorEditor::OnPrevious() {
  SetColor(previousBox->GetColor(), true, false);
  Changed();
}

void ZColorEditor::OnPlaneChanged() {
  // Stored before SetColor, which leaves hue and saturation alone for black. If the plane is at
  // hue 170 and value 0, the sliders would otherwise go on showing the former hue.
  values[kHue]->Set(plane->hue);
  values[kSaturation]->Set(plane->saturation);
  values[kValue]->Set(plane->value);
  SetColor(HSV(plane->hue, plane->saturation, plane->value, uint8_t(values[kAlpha]->Get())), false, false);
  Changed();
}

void ZColorEditor::SetMode(int32_t mode) {
  if (mode < 0 || mode > 2) return;
  // Keeps exactly one byte set, also when the mode was not chosen through a check box.
  for (int32_t i = 0; i < 3; ++i) modeBytes_[i] = i == mode ? 1 : 0;
  plane->mode = mode;
  plane->RenderStrip();
  plane->RenderPlane();
  plane->Invalidate();
}

void ZColorEditor::OnRandomItem(const ZSubControlEventInfo& info) {
  if (!info.subControl) return;
  // The ids must match those in the constructor's table; an unknown id is ignored.
  if (info.subControl->id == "Random") return Randomize(false);
  if (info.subControl->id == "RandomizeWithAlpha") return Randomize(true);
}

void ZColorEditor::OnButton(const ZClickEventInfo& info) {
  if (!info.control) return;
  // Tested before the cast, since the previous box is a ZColorButton too. As a swatch it would
  // lose its alpha: an opening alpha of 40 would come back as 255.
  if (info.control == previousBox) return OnPrevious();
  if (auto* swatch = dynamic_cast<ZColorButton*>(info.control)) OnSwatch(swatch->GetColor());
}

void ZColorEditor::OnChildChange(const ZControlEventInfo& info) {
  if (info.control == plane) return OnPlaneChanged();
  if (info.control == hex) return OnHexEdited();
  for (int32_t c = 0; c < kComponents; ++c)
    if (info.control == sliders[c]) return OnSlider(Component(c));
  // A box that was just switched off may report a change as well; its byte is then 0 and it
  // selects nothing.
  for (int32_t m = 0; m < 3; ++m)
    if (info.control == modeBoxes[m] && modeBytes_[m]) return SetMode(m);
}

bool ZColorEditor::GetPresetName(ZXMLNode& preset, ZContentRef& name, ZControl* parent) {
  const bool named = ZPanel::GetPresetName(preset, name, parent);
  // The preset shows its colour as a swatch beside its name.
  const ZString text = preset.HasAttribute("value") ? preset.GetCachedAttribute().ToString() : ZString();
  ZStyle* style = GetStyle();
  auto* swatch = new ZBitmap(style ? style->ScaleX(48) : 48, style ? style->ScaleY(24) : 24);
  swatch->Fill(ZColor::FromString(text));
  // With no name content from the base class there is nothing to carry the bitmap, so an empty one
  // is made.
  if (name.IsNull()) name = ZContentRef(ZString(), 24);
  name.MakePrivate()->SetOwnedBitmap(swatch);
  return named;
}

bool ZColorEditor::SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) {
  // When the base class fails, the preset is left without a colour value.
  if (!ZPanel::SavePreset(preset, index, owner, silent, name)) return false;
  preset.SetAttribute("value", ZVariant::FromString(color_->ToString()));
  return true;
}

bool ZColorEditor::LoadPreset(ZXMLNode& preset, ZControl*) {
  const ZString text = preset.HasAttribute("value") ? preset.GetCachedAttribute().ToString() : ZString();
  // Posts nothing itself; the callback given to AttachTo does that. A preset without a value loads
  // as opaque black and does not keep the current colour.
  SetColor(ZColor::FromString(text), true, false);
  return true;
}

void ZColorEditor::LoadAttributes(ZXMLNode& node) {
  ZPanel::LoadAttributes(node);
  // A colour from attributes is a starting point, so the previous box takes it too.
  if (node.HasAttribute("color")) SetColor(ZColor::FromString(node.GetCachedAttribute().ToString()), true, true);
}

bool ZColorEditor::SaveState(ZXMLNode& node) {
  ZPanel::SaveState(node);
  node.SetAttribute("color", ZVariant::FromString(color_->ToString()));
  return true;
}

void ZColorEditor::LoadState(ZXMLNode& node) {
  ZPanel::LoadState(node);
  // SaveState writes the colour regardless of this flag; only restoring depends on it.
  if (!HasFlag(kFlagSaveSubControlState)) return;
  const ZString text = node.HasAttribute("color") ? node.GetCachedAttribute().ToString() : color_->ToString();
  SetColor(ZColor::FromString(text), true, true);
  // Brings the plane in line with the mode bytes. SetMode clears the others, so if two were set
  // the lower index wins: 0, 1, 1 becomes 0, 1, 0.
  for (int32_t m = 0; m < 3; ++m)
    if (modeBytes_[m]) SetMode(m);
}
