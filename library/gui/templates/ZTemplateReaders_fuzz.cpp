// Random template elements for every skinned control's reader, with a small picture
// source (strips of one, two and five frames and a size variant), then one paint of the
// control into a 64 x 64 bitmap, enabled or not. Readers may refuse an element only with
// a ZException; painting never throws and stays inside the bitmap (the sanitizer's).
//
// Input: byte 0 chooses the control and the enabled state; then records of a key byte,
// a length byte and that many bytes of value text (an "item" or "colorize" child when the
// key byte's top bit is set).
#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControlParameter.h"
#include "library/io/ui/ZValueBase.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/templates/testing/ZFakeValue.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/templates/ZImageButton.h"
#include "library/gui/templates/ZImageControl.h"
#include "library/gui/templates/ZKnobButton.h"
#include "library/gui/templates/ZLineControl.h"
#include "library/gui/templates/ZOrderControl.h"
#include "library/gui/templates/ZRatioControl.h"
#include "library/gui/templates/ZTemplateText.h"
#include "library/gui/templates/ZTemplateXYPad.h"
#include "library/gui/templates/ZTemplateMenu.h"
#include "library/gui/templates/ZTemplateSlider.h"
#include "library/gui/templates/ZTemplateSwitch.h"
#include "library/gui/templates/ZTemplateKnob.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Key bytes 0 to 127 index this table modulo its size, so an entry beyond the first 128 could not
// be chosen. Adding or moving an entry changes which attribute a stored input sets.
const char* const kKeys[] = {
    "image", "imagedisabled", "imagearc", "imagerotated", "imagehighlight", "imageshadow", "imagebg", "count",
    "height", "size", "corner", "baseangle", "blend", "fillerx", "fillery", "autofillerx", "autofillery",
    "fillerinverted", "alwaysshowarc", "unitsinside", "unitsinsidewhendragging", "unitsinsidecolor",
    "unitsinsidebgcolor", "unitsinsideborder", "bitmapalpha", "disabledalpha", "fonttemplate", "fontheight",
    "fontwidth", "fontshift", "fontlayout", "color", "removeunits", "removedecimals", "uppercase", "spaceisnewline",
    "spacechars", "rectenable", "rectcolor0", "rectfilled1", "rectround", "spacing", "clickswitch", "arrows",
    "vertical", "minclickalpha", "pos0", "pos1", "pos2", "border", "start", "bgcorner", "bgsmaller", "colorbg",
    "subpixel", "arrowwidth", "arrowheight", "showarrows", "arrowcolor", "arrowfillcolor", "arroww", "arrowh",
    "hidecategory", "contentcorner", "resize", "hl", "hlcolor", "hlround", "hlborder", "hloffset", "alpha",
    "verticaldragging", "fontspacebetweenchars", "width", "items", "itemcolors", "center", "min", "max", "linewidth",
    "value", "ratio", "text", "circle", "handlesize", "colorlines", "paintlines", "bgalpha", "round", "resizebg",
    "imagebgdisabled", "border"};
// Attributes for child elements, picked with key % 5, so the literal 5 in the loop must follow
// this table's length. The choice ignores the child's kind: key 0x80 (128) makes an "item" with
// ColorizeEnable, and 0xC0 (192) a "colorize" with size.
const char* const kChildKeys[] = {"value", "pos", "size", "ColorizeEnable", "Colorize"};
constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

// Value text: bytes mapped onto the characters the forms read, picture names included.
std::string Text(const uint8_t* at, size_t n) {
  // The modulo uses sizeof minus one to keep the terminating zero out of the text. That leaves 23
  // characters, so byte 48 becomes '2' and byte 22 becomes 'p', which alone is a picture name.
  static const char kChars[] = "0123456789,;-.AFaf x#^p";
  std::string s;
  for (size_t i = 0; i < n; ++i) s += kChars[at[i] % (sizeof(kChars) - 1)];
  // These two picture names need letters that kChars lacks, so a first byte of 0xF0 or more
  // replaces the whole text: 0xF1 gives "strip", 0xF0 gives "one". The other bytes are then
  // ignored.
  if (n > 0 && at[0] >= 0xF0) return at[0] & 1 ? "strip" : "one";
  return s;
}

// The unsigned product wraps by definition, which spreads the colours without signed overflow. The
// OR keeps the top byte, the alpha, at 16 or more, so no pixel is fully transparent.
ZBitmap Strip(int32_t w, int32_t h) {
  ZBitmap b;
  b.SetSize(w, h);
  for (int32_t i = 0; i < w * h; ++i) b.Pixels[i] = uint32_t(i * 2654435761u) | 0x10000000u;
  return b;
}

// Built on the first call and then shared by all inputs of the process. It is held by pointer and
// never deleted, so no destructor runs at exit while something may still refer to a picture.
ZPictureTable& Pictures() {
  static ZPictureTable* table = [] {
    auto* t = new ZPictureTable;
    const struct {
      const char* name;
      int32_t w, h;
    } kPictures[] = {{"one", 16, 16}, {"one2", 8, 8}, {"strip", 20, 100}, {"p", 30, 60}, {"p2", 1, 1}};
    for (const auto& p : kPictures) {
      auto* picture = new ZPicture;
      picture->SetBitmap(Strip(p.w, p.h));
      AddPictureToTable(*t, ZString(p.name), picture);
    }
    return t;
  }();
  return *table;
}

// A parameter with one fixed text that ignores writes and change notices, so a control bound to it
// starts each input from the same state.
class ZFuzzText : public ZControlParameter {
public:
  ZString GetText() const override { return ZString("12.5 dB"); }
  double ValueFromText(const ZString& text) const override { return text.ToDouble(); }
  void SetFromValue(double) override {}
  void Changed(bool, bool, bool) override {}
};

} // namespace

// Builds the element from the records, loads it into the chosen control, then forces the size into
// the bitmap and paints. The steps depend on this order, because loading is what may set a size
// from the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ZWindowsModule& module = ZHeadlessGUI::Module();
  ZPictureTable& pictures = Pictures();
  ZXMLNode parent(ZString("panel"));
  auto* element = new ZXMLNode(ZString("control"));
  parent.AppendChild(new ZXMLNode(ZString("font1")));
  parent.AppendChild(element);
  // A record needs its two header bytes, so a single byte left at the end is ignored. The same
  // condition keeps size - at - 2 from wrapping below zero.
  for (size_t at = 1; at + 2 <= size;) {
    const uint8_t key = data[at];
    // The length is at most 23 and is cut to the bytes that remain: a length byte of 30 asks for
    // 6, but gets 2 if only two are left.
    const size_t n = std::min<size_t>(data[at + 1] % 24, size - at - 2);
    const std::string value = Text(data + at + 2, n);
    at += 2 + n;
    ZXMLNode* into = element;
    // Each record of this kind adds a new child holding one attribute, while the other records all
    // write to the same control element.
    if (key & 0x80) {
      into = new ZXMLNode(ZString(key & 0x40 ? "colorize" : "item"));
      element->AppendChild(into);
    }
    const char* name = (key & 0x80) ? kChildKeys[key % 5] : kKeys[key % kKeyCount];
    // The text is plain ASCII, so widening it character by character gives correct UTF-16.
    const std::u16string units(value.begin(), value.end());
    into->SetAttribute(ZHashedString(name), ZVariant::FromString(ZString(units.data(), int32_t(units.size()))));
  }

  ZTestWindow window(module.GetRootControl(), 64, 64);
  ZFakeValue value;
  value.position = 0.6;
  value.origin = 0.25;
  value.steps = 3;
  value.text = "Cat # 1.25 ms";
  ZFuzzText text;
  // Declared after the window, the value and the text, so it is destroyed before them; the
  // controls are given pointers to these objects.
  std::unique_ptr<ZControl> control;
  // The whole byte is reduced, so its two top bits take part in the choice as well as carrying
  // flags. Byte 0x40 (64) gives kind 12, an image control that is disabled; kinds 11 and 12 both
  // reach the default case.
  const int32_t kind = data[0] % 13;
  try {
    switch (kind) {
    case 0: {
      auto* c = new ZTemplateKnob(&window, ZString("k"), &value);
      // In each case the control is handed over before LoadTemplate, so a refused template neither
      // leaks it nor prevents the paint below.
      control.reset(c);
      c->boundParameter = &text;
      c->LoadTemplate(*element, &pictures);
      break;
    }
    case 1: {
      // Byte 0x83 (131) is kind 1 with the top bit set. It builds a switch without a value, which
      // then has to paint from its draw state.
      auto* c = new ZTemplateSwitch(&window, ZString("s"), data[0] & 0x80 ? nullptr : &value);
      control.reset(c);
      c->LoadTemplate(*element, &pictures);
      break;
    }
    case 2: {
      auto* c = new ZTemplateSlider(&window, ZString("l"), &value);
      control.reset(c);
      c->LoadTemplate(*element, &pictures);
      break;
    }
    case 3: {
      auto* c = new ZTemplateMenu(&window, ZString("m"), &value);
      control.reset(c);
      c->LoadTemplate(*element, &pictures);
      break;
    }
    case 4: {
      auto* c = new ZImageButton(&window, ZString("u"), &text, &value);
      control.reset(c);
      c->LoadTemplate(*element, &pictures);
      break;
    }
    case 5: {
      auto* c = new ZTemplateText(&window, ZString("t"));
      control.reset(c);
      c->LoadTemplate(*element, &pictures);
      break;
    }
    case 6: {
      auto* c = new ZLineControl(&window, ZString("n"), &value);
      control.reset(c);
      c->pos = ZPoint(3, 4);
      c->LoadTemplate(*element, &pictures);
      break;
    }
    case 7: {
      auto* c = new ZRatioControl(&window, ZString("r"), &text);
      control.reset(c);
      c->LoadTemplate(*element, &pictures);
      break;
    }
    case 8: {
      auto* c = new ZKnobButton(&window, ZString("b"), &value);
      control.reset(c);
      c->caption = ZString(data[0] & 0x80 ? "" : "Presets");
      c->LoadTemplate(*element, &pictures);
      // Runs after the reader, so a refused template leaves this set unloaded.
      c->offPictures.LoadWithVariants(ZPictureRequest{ZString("one"), &pictures, nullptr, nullptr});
      break;
    }
    case 9: {
      auto* c = new ZTemplateXYPad(&window, ZString("x"), &value, data[0] & 0x80 ? nullptr : &value);
      control.reset(c);
      c->LoadTemplate(*element, &pictures);
      // Gives one to five points: byte 9 gives 1 + 9 % 5 = 5.
      c->SetPointCount(1 + data[0] % 5);
      break;
    }
    case 10: {
      auto* c = new ZOrderControl(&window, ZString("o"), &value);
      control.reset(c);
      c->LoadTemplate(*element, &pictures);
      break;
    }
    default: {
      auto* c = new ZImageControl(&window, ZString("i"));
      control.reset(c);
      c->LoadTemplate(*element, &pictures);
      break;
    }
    }
  } catch (const ZException&) {
    // A refused template keeps what it read; the control still paints.
  }
  // Empty only when a ZException came before the hand-over, for example from a constructor.
  if (!control) return 0;
  window.SetFlag(kFlagEnabled, (data[0] & 0x40) == 0);
  // The input can ask for a negative or huge size: "500,-3" becomes 64 by 0. Zero is kept on
  // purpose within the range, so the painters also meet empty controls.
  control->size = ZPoint(std::clamp(control->size.x, 0, 64), std::clamp(control->size.y, 0, 64));
  window.Layout();
  ZBitmap target;
  target.SetSize(64, 64);
  target.Fill(ZColor(0, 0, 0, 255));
  ZDrawerToZBitmap inner(&target);
  ZControlDrawer drawer(&inner, control.get());
  drawer.SetOrigin(ZPoint(0, 0), control->GetWidth(), control->GetHeight());
  // Both paint calls stand outside the try block, so an exception that escapes them ends the run
  // as a failure.
  control->PaintBackground(drawer);
  control->Paint(drawer);
  return 0;
}
