// The product editor's build from the definition: the GUI variant, the background, one
// control per `control` element (bound to its multiparameter, a command, a lock or a
// display), the placements and the first size.

#include "plugin/editor/ZCustomEditorWindow.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZMeter.h"
#include "library/gui/controls/ZValueControl.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/templates/ZImageButton.h"
#include "library/gui/templates/ZImageControl.h"
#include "library/gui/templates/ZLineControl.h"
#include "library/gui/templates/ZOrderControl.h"
#include "library/gui/templates/ZRatioControl.h"
#include "library/gui/templates/ZTemplateMenu.h"
#include "library/gui/templates/ZTemplateText.h"
#include "library/gui/templates/ZTemplateValues.h"
#include "library/gui/templates/ZTemplateXYPad.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginConfiguration.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/editor/ZBypassValue.h"
#include "plugin/editor/ZCustomKnob.h"
#include "plugin/editor/ZCustomPresetDisplay.h"
#include "plugin/editor/ZCustomSlider.h"
#include "plugin/editor/ZCustomSwitch.h"
#include "plugin/editor/ZEditorAnalyzerView.h"
#include "plugin/editor/ZEditorDisplays.h"
#include "plugin/editor/ZInt8Value.h"
#include "plugin/editor/ZMultiParameterText.h"
#include "plugin/editor/ZEditorMeterLevel.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZMultiParameterChoiceValue.h"
#include "plugin/modulation/ZMultiParameterOrderLinks.h"

#include <algorithm>
#include <cmath>

namespace {

using V = ZTemplateValues;

// Editor modes of a multiparameter that the build looks at.
constexpr int32_t kFirstChoiceEditorMode = 9;
constexpr int32_t kLastChoiceEditorMode = 15;
constexpr int32_t kTitleEnableButton = 17;
constexpr int32_t kMeterDownHorizontal = 25;
constexpr int32_t kMeterDown = 27;

// Rounds to the nearest integer (halves to even in the default rounding mode, so 412.5 gives 412)
// and pins the result to the int32_t range first, since casting an out-of-range double is
// undefined: 3e9 gives 2147483647.
int32_t Round(double v) {
  const double r = std::nearbyint(v);
  return r >= 2147483647.0 ? 2147483647 : r <= -2147483648.0 ? int32_t(-2147483647 - 1) : int32_t(r);
}

bool Same(const ZString& a, const char* b) { return CompareTextNoCase(a, ZString(b)) == 0; }

// Digits and '-' only (an empty text counts).
bool IsNumberText(const ZString& text) {
  // Tests characters, not syntax: "-" and "1-2" pass as well, and the caller's ParseLeadingInt and
  // range check settle what they mean. An empty text passes because the loop has no rounds, which
  // is how a "text" element without a target reaches MultiParameterControl.
  for (int32_t i = 0; i < text.GetLength(); ++i)
    if ((text[i] < u'0' || text[i] > u'9') && text[i] != u'-') return false;
  return true;
}

bool IsChoiceEditor(const ZMultiParameter& m) {
  return m.EditorMode >= kFirstChoiceEditorMode && m.EditorMode <= kLastChoiceEditorMode;
}

bool IsMeterDown(const ZMultiParameter& m) { return m.EditorMode == kMeterDownHorizontal || m.EditorMode == kMeterDown; }

ZString PairText(ZPoint p) { return V::PairText(p); }

} // namespace

// One build pass over the elements of a variant.
class ZCustomEditorBuilder {
public:
  ZCustomEditorBuilder(ZCustomEditorWindow& editor, ZAudioPlugin& plugin, ZPluginDefinition& definition,
                       ZPictureMap* pictures)
      : editor_(editor), plugin_(plugin), definition_(definition), pictures_(pictures),
        count_(plugin.GetMultiParameterObjectCount()) {}

  void Element(ZXMLNode& e);
  int32_t displays = 0;

private:
  // What one kind built.
  struct Built {
    // Stays null for an unknown kind; Element then returns before it records a placement.
    ZControl* control = nullptr;
    // Point into the control at its own scale pair, or stay null for a kind that has none or does
    // not record it; the placement carries them on as they are.
    double* scaleX = nullptr;
    double* scaleY = nullptr;
    ZPoint size;
    ZMultiParameter* multi = nullptr;
    bool help = true;
    // Set by the analyzer and the tuner: Element then leaves out "static", "sortindex" and the
    // enable-group subscription.
    bool display = false;
  };

  void Kind(ZXMLNode& e, const ZString& type, const ZString& target, ZPoint pos, Built& b);
  void MultiParameterControl(ZXMLNode& e, const ZString& type, const ZString& target, ZPoint pos, Built& b);
  void Lock(ZXMLNode& e, const ZString& target, Built& b);
  void Command(ZXMLNode& e, const ZString& target, Built& b);
  void Analyzer(ZXMLNode& e, Built& b);
  void Tuner(ZXMLNode& e, Built& b);
  // The common set-up after construction: the template read, the size, the scale pair
  // and the binding to the multiparameter's parameter.
  template <class C>
  C* Attach(C* control, ZXMLNode& e, Built& b, bool bind = true) {
    b.control = control;
    control->LoadTemplate(e, pictures_);
    b.size = ZPoint(control->GetWidth(), control->GetHeight());
    // Resolved at compile time for each control class, so a class without scaleX still compiles
    // here and leaves both pointers null.
    if constexpr (requires { control->scaleX; }) {
      b.scaleX = &control->scaleX;
      b.scaleY = &control->scaleY;
    }
    // Commands have no multiparameter and so bind nothing here; callers pass `bind` false when
    // they decide on the attachment themselves, as the switch does for trigger mode.
    if (bind && b.multi) b.multi->Value.AttachControl(control);
    return control;
  }
  // Makes the text adapter for a multiparameter. The editor's texts_ owns it and the control gets
  // the bare pointer, which stays good when the vector grows because only the unique_ptr moves,
  // not the object. Clearing texts_ while such a control lives would leave that control with a
  // dangling pointer.
  ZControlParameter* Text(ZMultiParameter& m) {
    auto text = std::make_unique<ZMultiParameterText>(m);
    ZControlParameter* raw = text.get();
    editor_.texts_.push_back(std::move(text));
    return raw;
  }
  int32_t Source(ZXMLNode& e, const char* invalid);

  ZCustomEditorWindow& editor_;
  ZAudioPlugin& plugin_;
  ZPluginDefinition& definition_;
  ZPictureMap* pictures_;
  // The number of multiparameters, read once at construction; the 1-based numbers in the
  // definition are checked against it.
  int32_t count_;
  // The knob or slider built by the last element that built a control ("followprevctrl").
  ZValueControl* previous_ = nullptr;
};

// Builds one element in two stages: Kind makes the control and fills `b`, then the common part
// applies the shared attributes, ties the control to its multiparameter and records the placement.
// A failure in the first stage is rethrown with the target and type in front, so the message names
// the element at fault.
void ZCustomEditorBuilder::Element(ZXMLNode& e) {
  const ZString type = V::GetText(e, "type");
  const ZString target = V::GetText(e, "target");
  const ZPoint pos = V::GetPair(e, "pos", ZPoint());
  Built b;
  try {
    Kind(e, type, target, pos, b);
    if (!b.control) return;
    if (!b.display) {
      if (V::GetInt(e, "static", 0) != 0) b.control->SetFlag(kFlagMouseTransparent, true);
      if (V::HasAttribute(e, "sortindex")) b.control->sortKey = int8_t(V::GetInt(e, "sortindex", 0));
      if (b.multi && b.multi->EditorMode == kTitleEnableButton)
        b.multi->Value.DeferredChangeEvent().Subscribe(&editor_, &ZCustomEditorWindow::OnEnableGroupChanged);
    }
  } catch (const ZException& ex) {
    throw ZException(
        Format(ZString("Error loading control {0} of type {1}.\n\nError: {2}")).Arg(target).Arg(type).Arg(ex.GetMessage()));
  }
  // An explicit "size" wins over the size the template or the display gave.
  if (V::HasAttribute(e, "size")) b.size = V::GetPair(e, "size", ZPoint());
  if (b.multi) {
    // A change from elsewhere (host, another control) repaints the controls of this
    // multiparameter only.
    b.multi->Value.DeferredChangeEvent().SubscribeOnce(&editor_, &ZCustomEditorWindow::OnMultiParameterChanged);
    // The control joins the multiparameter's list and the editor's bindings before the update
    // call, so that the update finds the new control in them.
    b.multi->EditorControls.Append(b.control);
    editor_.bindings_.push_back({b.control, b.multi});
    editor_.UpdateMultiParameterControls(*b.multi);
  }
  // The right and bottom edges are inclusive, hence the -1: x = 10 with a width of 40 gives 10 to
  // 49. Positions are in the coordinates of the definition, with the scale pair passed along
  // beside them.
  editor_.placements.Append(ZEditorPlacement{b.control, b.scaleX, b.scaleY, pos.x, pos.y, pos.x + b.size.x - 1,
                                             pos.y + b.size.y - 1});
}

// Picks the builder, and the order of the tests matters. Displays come first because they take a
// source and need no target. Locks come before the number test, since a lock on one multiparameter
// has a plain number such as "3" as its target and would otherwise become an ordinary control.
// What remains is a word, which Command handles whatever the type says.
void ZCustomEditorBuilder::Kind(ZXMLNode& e, const ZString& type, const ZString& target, ZPoint pos, Built& b) {
  if (Same(type, "analyzer")) return Analyzer(e, b);
  if (Same(type, "tuner")) return Tuner(e, b);
  if (!Same(type, "text") && target.IsEmpty())
    throw ZException(Format(ZString("Control at position {0} has no target.")).Arg(PairText(pos)));
  if (Same(type, "lock")) return Lock(e, target, b);
  if (IsNumberText(target)) return MultiParameterControl(e, type, target, pos, b);
  Command(e, target, b);
}

void ZCustomEditorBuilder::MultiParameterControl(ZXMLNode& e, const ZString& type, const ZString& target, ZPoint pos,
                                                 Built& b) {
  // Targets count from 1 while GetMultiParameter takes an index from 0, hence the n - 1 here and
  // in the error texts; those widen to 64 bits first so that the subtraction cannot overflow.
  const int32_t n = V::ParseLeadingInt(target);
  const bool text = Same(type, "text");
  if (!text && (n < 1 || n > count_))
    throw ZException(Format(ZString("Control attached to multiparameter {0} by specifying '{2}' (mp count is {1})."))
                         .Arg(int64_t(n) - 1)
                         .Arg(count_)
                         .Arg(target));
  // Only a "text" element may go on without a multiparameter, being a plain label then. Past the
  // next check `m` is non-null for the other kinds, which is why their branches use it untested
  // while the common part at the end still tests it.
  ZMultiParameter* m = n >= 1 && n <= count_ && !target.IsEmpty() ? plugin_.GetMultiParameter(n - 1) : nullptr;
  if (!text && !m) throw ZException(ZString("Multiparameter is not available."));
  b.multi = m;
  const bool showHelp = V::GetInt(e, "ShowHelp", 1) != 0;
  ZValueBase* value = m ? &m->Value.Value() : nullptr;
  ZValueControl* valueControl = nullptr;
  bool help = true;

  // An element without a type is a knob.
  if (type.IsEmpty()) {
    auto* knob = Attach(new ZCustomKnob(&editor_, target, value), e, b);
    knob->boundParameter = Text(*m);
    if (IsMeterDown(*m)) knob->fillerInverted = true;
    const int32_t mode = m->Mode.load(std::memory_order_relaxed);
    // Two-state and trigger multiparameters, and banks edited as a choice (editor modes 9 to 15),
    // have few positions, so a click steps through them in addition to dragging.
    if (mode == ZMultiParameter::kSwitch || mode == ZMultiParameter::kTrigger ||
        (mode == ZMultiParameter::kBanks && IsChoiceEditor(*m)))
      knob->dragState = uint8_t(knob->dragState | ZValueControl::kClickCycles);
    // A meter shows a value the user does not set, so the mouse passes through it; "static" asks
    // the same for other modes.
    if (mode == ZMultiParameter::kMeter || V::GetInt(e, "static", 0) != 0) knob->SetFlag(kFlagMouseTransparent, true);
    // Links to the knob or slider built just before. The linked knob becomes previous_ in its
    // turn, so a run of such elements forms a chain, each linked to the one before it. It gets no
    // help of its own.
    if (V::GetInt(e, "followprevctrl", 0) != 0 && previous_) {
      knob->LinkAfter(previous_);
      help = false;
    }
    knob->changeEvent.Subscribe(&editor_, &ZCustomEditorWindow::OnControlChanged);
    valueControl = knob;
  } else if (Same(type, "switch")) {
    // Not bound by Attach, because the mode decides: a trigger reports clicks and stays detached
    // from the parameter, while the other modes attach to it and report changes.
    auto* s = Attach(new ZCustomSwitch(&editor_, target, value, false), e, b, false);
    if (m->Mode.load(std::memory_order_relaxed) == ZMultiParameter::kTrigger) {
      // The slot holds the multiparameter's number itself, cast to a pointer. It is not an
      // address: read it back with the reverse cast and do not dereference or free it.
      s->attachedData.Insert(0, 0, reinterpret_cast<void*>(intptr_t(m->GetNumber())));
      s->clickEvent.Subscribe(&editor_, &ZCustomEditorWindow::OnSwitchBank);
      s->clickOnly = true;
    } else {
      m->Value.AttachControl(s);
      s->changeEvent.Subscribe(&editor_, &ZCustomEditorWindow::OnControlChanged);
    }
    // Ends the chain: a "followprevctrl" knob after this element finds nothing to link to. The
    // other kinds that are neither knob nor slider do the same.
    previous_ = nullptr;
  } else if (Same(type, "menu")) {
    // A menu works on the choice value of the multiparameter, not on the plain value the other
    // controls take.
    auto* menu = Attach(new ZTemplateMenu(&editor_, target, &m->GetChoiceValue()), e, b);
    menu->changeEvent.Subscribe(&editor_, &ZCustomEditorWindow::OnMenuChanged);
    previous_ = nullptr;
  } else if (Same(type, "slider")) {
    auto* slider = Attach(new ZCustomSlider(&editor_, target, value), e, b);
    const int32_t mode = m->Mode.load(std::memory_order_relaxed);
    if (mode == ZMultiParameter::kSwitch || mode == ZMultiParameter::kTrigger ||
        (mode == ZMultiParameter::kBanks && IsChoiceEditor(*m)))
      slider->dragState = uint8_t(slider->dragState | ZValueControl::kClickCycles);
    if (mode == ZMultiParameter::kMeter) slider->SetFlag(kFlagMouseTransparent, true);
    slider->changeEvent.Subscribe(&editor_, &ZCustomEditorWindow::OnControlChanged);
    valueControl = slider;
  } else if (Same(type, "xypad")) {
    const ZString second = V::GetText(e, "target2");
    // The second axis has its own target and the same 1-based range check, made before the pad
    // exists so that a bad number leaves no half-built pad behind.
    const int32_t k = V::ParseLeadingInt(second);
    if (k < 1 || k > count_)
      throw ZException(Format(ZString("XY pad attached to multiparameter {0} by specifying '{2}' (mp count is {1})."))
                           .Arg(int64_t(k) - 1)
                           .Arg(count_)
                           .Arg(second));
    ZMultiParameter* m2 = plugin_.GetMultiParameter(k - 1);
    auto* pad = new ZTemplateXYPad(&editor_, target, value, &m2->Value.Value());
    b.control = pad;
    // A bank pad: one anchor per bank (the corners for four), weighted with the
    // multiparameter's ratio power, each labelled with its bank's name or letter.
    if (m->Mode.load(std::memory_order_relaxed) == ZMultiParameter::kBanks && m->BankCount >= 3 && m->XYPad4Banks &&
        m->GetNumber() + 1 < count_) {
      // The count is set before the labels are filled and then read back from the pad, so the loop
      // follows what the pad accepted; it also stops at the end of the label array.
      pad->SetPointCount(m->BankCount);
      pad->MarkBankPad(&m->XYRatioPower);
      const int32_t banks = pad->GetPointCount();
      for (int32_t t = 0; t < banks && t < int32_t(pad->labels.size()); ++t) {
        // A bank without a name, or beyond the end of the name list, gets a letter: t = 2 gives C,
        // and after Z the letters start again, so t = 27 gives B.
        ZString name = t < int32_t(m->BankNames.size()) ? m->BankNames[size_t(t)] : ZString();
        const char16_t letter = char16_t(u'A' + t % 26);
        if (name.IsEmpty()) name = ZString(&letter, 1);
        pad->labels[size_t(t)] = ZContentRef(name, 0);
      }
    }
    Attach(pad, e, b);
    // Attach bound the pad to the first multiparameter; the second needs its own attachment, or
    // changes to it would not be tied to the pad.
    m2->Value.AttachControl(pad);
    pad->changeEvent.Subscribe(&editor_, &ZCustomEditorWindow::OnControlChanged);
    previous_ = nullptr;
  } else if (Same(type, "order")) {
    auto* order = new ZOrderControl(&editor_, target, value);
    b.control = order;
    // The multiparameter's "Info" names, colours and links the items when the element
    // gives none of its own (the template keeps items it finds).
    auto links = std::make_unique<ZMultiParameterOrderLinks>(*order, m);
    if (!V::HasAttribute(e, "items") && !V::HasAttribute(e, "image")) m->FillOrderEditor(*links);
    // The template is read after the fill above and before "enableparams" below, whose count is
    // compared with the items the control ends up with.
    Attach(order, e, b);
    // "enableparams": one multiparameter per item that switches it on and off, in item
    // order ("," and ";" both separate the numbers); they replace the links of "Info".
    const ZString enable = V::GetText(e, "enableparams");
    const auto separator = [&](int32_t i) { return enable[i] == u';' || enable[i] == u','; };
    if (!enable.IsEmpty()) {
      // Pieces are separators plus one: "3;4,5" has two separators and so three pieces, which
      // needs an order of exactly three items.
      int32_t parts = 1;
      for (int32_t i = 0; i < enable.GetLength(); ++i) parts += separator(i);
      if (parts != order->GetItemCount()) throw ZException(ZString("Order has incorrect number of enableparams."));
      std::vector<ZMultiParameter*> switches;
      int32_t start = 0;
      // Runs one step past the last character so that the end of the text closes the last piece;
      // the length test comes first and keeps the separator test inside the text. For "3;4,5" the
      // pieces end at 1, 3 and 5.
      for (int32_t i = 0; i <= enable.GetLength(); ++i) {
        if (i < enable.GetLength() && !separator(i)) continue;
        const int32_t p = V::ParseLeadingInt(enable.Mid(start, i - start));
        start = i + 1;
        if (p < 1 || p > count_)
          throw ZException(
              Format(ZString("Control attached to multiparameter {0} (mp count is {1}).")).Arg(int64_t(p) - 1).Arg(count_));
        switches.push_back(plugin_.GetMultiParameter(p - 1));
      }
      // Replaced once the whole list has parsed, so the new object starts without the links
      // FillOrderEditor may have added, and the switches are linked in item order.
      links = std::make_unique<ZMultiParameterOrderLinks>(*order, m);
      for (ZMultiParameter* s : switches) links->AddLink(&s->Value);
    }
    // The editor keeps the links object, which refers to the order control, after this function
    // returns.
    editor_.orderLinks_.push_back(std::move(links));
    order->changeEvent.Subscribe(&editor_, &ZCustomEditorWindow::OnControlChanged);
    previous_ = nullptr;
  } else if (Same(type, "image")) {
    // Goes without Attach: the template is read and the size taken in the same way, but no scale
    // pair is recorded, so the placement carries null pointers for it.
    auto* image = new ZImageControl(&editor_, target);
    b.control = image;
    image->LoadTemplate(e, pictures_);
    b.size = ZPoint(image->GetWidth(), image->GetHeight());
    m->Value.AttachControl(image);
    help = false;
    previous_ = nullptr;
  } else if (Same(type, "needle")) {
    auto* needle = new ZLineControl(&editor_, target, value);
    needle->pos = pos;
    Attach(needle, e, b);
    previous_ = nullptr;
  } else if (Same(type, "meter")) {
    auto* meter = new ZMeter(&editor_, target, false, false, 3, 40, 16);
    b.control = meter;
    // The level follows the value: the editor repaints the multiparameter's controls on
    // its changes (the audio side's meter updates included).
    auto* level = new ZEditorMeterLevel(value, IsMeterDown(*m));
    meter->AddIndicator(level);
    level->color[0] = V::GetColor(e, "color1", ZColor::FromString(ZString("000000FF"))).GetValue();
    level->color[1] = V::GetColor(e, "color2", ZColor::FromString(ZString("000000FF"))).GetValue();
    meter->segmentSize = V::GetInt(e, "linesize", 0);
    // No template is read for a meter, so the element has to state the size itself.
    b.size = V::GetRequiredPair(e, "size");
    meter->size = b.size;
    m->Value.AttachControl(meter);
    previous_ = nullptr;
  } else if (Same(type, "units")) {
    // Takes both the text adapter and the value: the first supplies the wording, the second is
    // what the button works on.
    auto* units = Attach(new ZImageButton(&editor_, target, Text(*m), value), e, b);
    units->changeEvent.Subscribe(&editor_, &ZCustomEditorWindow::OnControlChanged);
    help = false;
    previous_ = nullptr;
  } else if (text) {
    // Works with and without a multiparameter: with a null b.multi Attach skips the binding and
    // Element adds no subscription. The mouse passes through to what lies beneath.
    auto* label = Attach(new ZTemplateText(&editor_, target), e, b);
    label->SetFlag(kFlagMouseTransparent, true);
    help = false;
    previous_ = nullptr;
  } else if (Same(type, "set")) {
    Attach(new ZRatioControl(&editor_, target, Text(*m)), e, b);
    help = false;
    previous_ = nullptr;
  } else {
    // A kind no one knows: skipped, the build goes on.
    b.multi = nullptr;
    return;
  }
  // Set after the branch, so that "followprevctrl" above still saw the control before this one.
  if (valueControl) previous_ = valueControl;
  if (m) {
    if (help && showHelp) {
      b.control->SetHelp(m->GetHelpText());
      b.control->SetFlag(kFlagHelpOnParentPage, !m->GenerateDoc);
    }
    // Marked by multiparameter here; the displays, which have none, are marked by control instead.
    if (V::GetInt(e, "hideonbypass", 0) != 0) {
      editor_.MarkHiddenOnBypass(m, nullptr);
    }
  }
}

// One switch that locks several multiparameters together: they all point at the lock byte of the
// first one listed. With "4,7,9" the EditorLock of 4, 7 and 9 is the LockByte of 4, and the switch
// edits that byte.
void ZCustomEditorBuilder::Lock(ZXMLNode& e, const ZString& target, Built& b) {
  // Written into the element before Attach reads the template from it. This changes the
  // definition's own tree, so a later build finds the attribute already set to 2.
  e.SetAttribute(ZHashedString("count"), ZVariant::FromString(ZString("2")));
  std::vector<int32_t> numbers;
  int32_t start = 0;
  for (int32_t i = 0; i <= target.GetLength(); ++i) {
    if (i < target.GetLength() && target[i] != u',') continue;
    const ZString part = target.Mid(start, i - start);
    start = i + 1;
    // An empty last piece is dropped, so "4,7," means 4 and 7; an empty piece followed by a comma
    // is kept and goes through the number check like the others.
    if (!part.IsEmpty() || i < target.GetLength()) numbers.push_back(V::ParseLeadingInt(part));
  }
  if (numbers.empty()) throw ZException(ZString("Lock doesn't have any targets."));
  // The whole list is checked before the first EditorLock changes, so a bad number leaves the
  // multiparameters as they were.
  for (int32_t t : numbers)
    if (t < 1 || t > count_) throw ZException(Format(ZString("Invalid lock multiparameter number {0}.")).Arg(t));
  ZMultiParameter* first = plugin_.GetMultiParameter(numbers[0] - 1);
  for (int32_t t : numbers) plugin_.GetMultiParameter(t - 1)->EditorLock = &first->LockByte;
  // The switch shows and sets the flag itself.
  auto* value = new ZInt8Value(ZByteValueStorage::Bind(&first->LockByte), 0, 1);
  // The last argument is true for a value made here with new, and false where the value belongs to
  // someone else; BindValue below follows the same pattern with the members of the definition.
  auto* s = new ZCustomSwitch(&editor_, target, value, true);
  Attach(s, e, b, false);
  s->changeEvent.Subscribe(&editor_, &ZCustomEditorWindow::OnLockChanged);
  previous_ = nullptr;
}

// Builds the elements whose target is a word. Apart from "presets", which has its own display,
// each is the same switch picture, made without a value; the chain below then gives it a click
// handler, or a value to bind and a change handler. These controls have no multiparameter, so
// Element adds no bindings for them.
void ZCustomEditorBuilder::Command(ZXMLNode& e, const ZString& target, Built& b) {
  previous_ = nullptr;
  using E = ZCustomEditorWindow;
  if (Same(target, "presets")) {
    Attach(new ZCustomPresetDisplay(&editor_, target, &plugin_), e, b);
    return;
  }
  auto* s = new ZCustomSwitch(&editor_, target, nullptr, false);
  Attach(s, e, b);
  auto click = [&](void (E::*handler)(const ZControlEventInfo&)) { s->clickEvent.Subscribe(&editor_, handler); };
  if (Same(target, "a") || Same(target, "b")) {
    // Every left click toggles the slot, the lit button's too (the switch alone would
    // only report clicks that light it): the switches then show the slot that is active.
    s->BindValue(Same(target, "a") ? &definition_.switchA : &definition_.switchB, false);
    s->clickOnly = true;
    click(&E::OnAB);
  } else if (Same(target, "copyab")) {
    click(&E::OnCopyAB);
  } else if (Same(target, "undo")) {
    click(&E::OnUndo);
  } else if (Same(target, "redo")) {
    click(&E::OnRedo);
  } else if (Same(target, "www")) {
    click(&E::OnWeb);
  } else if (Same(target, "help")) {
    click(&E::OnHelp);
  } else if (Same(target, "email")) {
    click(&E::OnEmail);
  } else if (Same(target, "random")) {
    click(&E::OnRandom);
  } else if (Same(target, "presetprev") || Same(target, "presetnext")) {
    // The handler serves both directions and gets its arguments from the control: slot 0 holds the
    // preset display's index, slot 1 the step of -1 or 1, both as integers cast to pointers.
    const int32_t index = definition_.GetPresetIdIndex(V::GetText(e, "presetid"));
    s->attachedData.Insert(0, 0, reinterpret_cast<void*>(intptr_t(index)));
    s->attachedData.Insert(1, 0, reinterpret_cast<void*>(intptr_t(Same(target, "presetprev") ? -1 : 1)));
    click(&E::OnPresetStep);
  } else if (Same(target, "panic")) {
    click(&E::OnPanic);
  } else if (Same(target, "menu")) {
    click(&E::OnMenuButton);
  } else if (Same(target, "bypass")) {
    // The button shows the plug-in's bypass itself: host automation, a state or a preset
    // that changes it shows at the next paint, and a click toggles what is there.
    s->BindValue(new ZBypassValue(plugin_), true);
    s->changeEvent.Subscribe(&editor_, &E::OnBypassChanged);
    // Attached to the bypass parameter itself, as the other controls are attached to the value of
    // their multiparameter.
    plugin_.Bypass().AttachControl(s);
  } else if (Same(target, "oversampling")) {
    // Bound to a value in the definition, so the handler listens for changes of that value and not
    // for clicks.
    s->BindValue(&definition_.oversampling, false);
    s->changeEvent.Subscribe(&editor_, &E::OnOversampling);
  } else if (Same(target, "gui")) {
    click(&E::OnSwitchGUI);
  }
  // Any other word: a passive picture.
}

// Reads the 1-based source of a display, 1 to 16. The attribute is required, and the caller
// supplies the message for a number out of range so that it names the kind of display.
int32_t ZCustomEditorBuilder::Source(ZXMLNode& e, const char* invalid) {
  const int32_t s = e.GetRequiredAttribute("source").GetInt32();
  if (s < 1 || s > 16) throw ZException(ZString(invalid));
  return s;
}

void ZCustomEditorBuilder::Analyzer(ZXMLNode& e, Built& b) {
  const int32_t s = Source(e, "Analyzer has invalid source.");
  b.display = true;
  b.control = ZEditorDisplays::BuildAnalyzer(editor_, definition_, e, s);
  // Its texts and margins scale with the picture, as the other controls' do.
  if (auto* view = dynamic_cast<ZEditorAnalyzerView*>(b.control)) {
    b.scaleX = &view->scaleX;
    b.scaleY = &view->scaleY;
  }
  // Displays are kept in a list of their own, since without a multiparameter they do not appear in
  // bindings_.
  editor_.displays_.push_back(b.control);
  b.size = V::GetPair(e, "size", ZPoint(b.control->GetWidth(), b.control->GetHeight()));
  if (V::GetInt(e, "hideonbypass", 0) != 0) editor_.MarkHiddenOnBypass(nullptr, b.control);
  // A count above zero is what makes the end of Build set up the displays and switch them on.
  ++displays;
  previous_ = nullptr;
}

void ZCustomEditorBuilder::Tuner(ZXMLNode& e, Built& b) {
  const int32_t s = Source(e, "Tuner has invalid source.");
  b.display = true;
  // Same steps as the analyzer, except that no scale pair is recorded for a tuner.
  b.control = ZEditorDisplays::BuildTuner(editor_, definition_, e, s);
  editor_.displays_.push_back(b.control);
  b.size = V::GetPair(e, "size", ZPoint(b.control->GetWidth(), b.control->GetHeight()));
  if (V::GetInt(e, "hideonbypass", 0) != 0) editor_.MarkHiddenOnBypass(nullptr, b.control);
  ++displays;
  previous_ = nullptr;
}

// ---- The build ------------------------------------------------------------------------------

void ZCustomEditorWindow::Build() {
  // Lets one build run at a time: a call that arrives while another is under way, nested or from
  // another thread, returns without doing anything. The Release object clears the flag on the
  // early returns and on exceptions as well; without it one failed build would block later ones.
  int32_t idle = 0;
  if (!building_.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) return;
  struct Release {
    std::atomic<int32_t>& flag;
    ~Release() { flag.store(0, std::memory_order_release); }
  } release{building_};
  ZAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  ZPluginDefinition* definition = plugin->GetPluginDefinition();
  if (!definition) {
    // The window owns this definition and the plug-in gets the bare pointer, so the plug-in must
    // not use it after ownDefinition_ is gone.
    ownDefinition_ = std::make_unique<ZPluginDefinition>();
    definition = ownDefinition_.get();
    plugin->SetPluginDefinition(definition);
  }
  ZXMLNode* root = definition->GetRoot();

  // The GUI variant: the stored choice modulo "GUICount" (a count below 1 counts as 1).
  ZXMLNode configuration{ZString(ZPluginConfiguration::kRootName)};
  ZPluginConfiguration().LoadGlobalConfiguration(configuration);
  const int32_t stored = configuration.HasAttribute("GUI") ? configuration.GetCachedAttribute().GetInt32() : 0;
  const int32_t count = std::max(1, definition->GetRootInt("GUICount", 1));
  // Adding the count before the second modulo brings negative choices into range: with a count of
  // 3, 5 gives 2, and -1 gives -1, then 2. The 64-bit step keeps the sum from overflowing for a
  // large count.
  guiIndex = int32_t(((int64_t(stored) % count) + count) % count);
  ZString variantName("GUI");
  variantName.Append(ZString::Int(guiIndex));
  // The root itself serves as the variant when it has no child of that name, so a definition with
  // a single GUI can list its controls directly under the root.
  ZXMLNode* variant = root;
  for (ZXMLNode* child = root->GetFirstChild(); child; child = child->GetNext())
    if (ZXMLNode::SameName(child->GetName(), variantName)) {
      variant = child;
      break;
    }

  ownBackground_.Clear();
  background = &ownBackground_;
  referenceSize = ZPoint();
  ZString name = V::GetText(*variant, "Background");
  // Tests for the attribute, not for an empty name: "plugin" stands in when "Background" is
  // absent, while a present but empty one is used as it is.
  if (!V::HasAttribute(*variant, "Background")) name = ZString("plugin");
  ZPictureMap* table = pictures ? pictures : &ZSharedResources::Instance().Pictures();
  ownBackground_.LoadWithVariants(ZPictureRequest{name, table, nullptr, nullptr});
  // The last picture loaded is the reference: its pixel size is the size of the editor at scale 1,
  // from which the first window size below is worked out.
  ZBitmap* reference = ownBackground_.Count() > 0 ? ownBackground_[ownBackground_.Count() - 1]->GetBitmap() : nullptr;
  if (!reference || reference->Width <= 0 || reference->Height <= 0) {
    // Cleared before the throw so that no unusable pictures stay behind; referenceSize is still
    // zero at this point.
    ownBackground_.Clear();
    throw ZException(ZString("Main image is not available."));
  }
  referenceSize = ZPoint(reference->Width, reference->Height);

  bottomStretch = V::GetInt(*variant, "BottomStretch", 0);
  bottomColour = V::HasAttribute(*variant, "BottomColor") ? V::GetColor(*variant, "BottomColor", ZColor()).GetValue() : 0;
  // Looked up on the root, so it holds for all variants, and the current border stays when it is
  // missing.
  if (V::HasAttribute(*root, "ResizingBorderSize")) resizeBorder = int8_t(V::GetInt(*root, "ResizingBorderSize", 24));

  controlType = 1;
  SetFlag(kFlagSaveStateBelowCancel, false);
  // True until a build has got far enough to set the scale. Later builds, such as one after a
  // change of variant, keep the scale and window size in use.
  const bool first = !scaled_;
  if (first) {
    ZWindows* gui = ZWindows::Get();
    ZWindowSystem* service = gui ? gui->GetWindowSystem() : nullptr;
    const double s = service ? service->GetScale(this) : 1.0;
    // The reference picture is shown at half its pixels on a system scale of 1: a width of 1600
    // opens at 800, and at a system scale of 1.5 at 1200. A missing or non-positive system scale
    // counts as 1.
    scale[0] = scale[1] = 0.5 * (s > 0 ? s : 1.0);
    scaled_ = true;
  }
  LinkEnableGroups(*plugin);
  // Subscribed once for the life of the window; a rebuild would otherwise add a second handler and
  // redraw twice for one change.
  if (!bypassSubscribed_) {
    plugin->Bypass().DeferredChangeEvent().Subscribe(this, &ZCustomEditorWindow::OnBypassRedraw);
    bypassSubscribed_ = true;
  }

  ZCustomEditorBuilder builder(*this, *plugin, *definition, table);
  displayCount_ = 0;
  // Copies the display count out of the builder even when an element throws part of the way
  // through, so the window knows of the displays already made. It is declared after the builder
  // and therefore destroyed before it, while the count can still be read.
  struct Count {
    ZCustomEditorBuilder& builder;
    int32_t& displays;
    ~Count() { displays = builder.displays; }
  } counted{builder, displayCount_};
  for (ZXMLNode* e = variant->GetFirstChild(); e; e = e->GetNext())
    if (ZXMLNode::SameName(e->GetName(), ZString("control"))) builder.Element(*e);
  // Has to wait for the loop to finish, since "sortindex" sets the sort keys while the elements
  // are built.
  SortChildren();

  if (first && plugin->IsEditorResizable()) {
    const int32_t w0 = Round(referenceSize.x * scale[0]), h0 = Round(referenceSize.y * scale[1]);
    int32_t w = w0, h = h0;
    // A width below 1 means no size is remembered, and the first size worked out above stands.
    if (plugin->GetEditorWidth() >= 1) {
      const ZPoint area = GetWorkAreaSizeUnscaled();
      // The remembered size is unscaled, as is the work area it is limited to, so a size saved on
      // a larger screen still fits. The adjusted size is stored back before the style's scale
      // turns it into pixels: 800 at 1.5 gives 1200.
      int32_t sw = plugin->GetEditorWidth(), sh = plugin->GetEditorHeight();
      if (area.x > 0) sw = std::min(sw, area.x);
      if (area.y > 0) sh = std::min(sh, area.y);
      AdjustSize(sw, sh);
      plugin->SetEditorSize(sw, sh);
      ZStyle* style = GetStyle();
      const double s = style && style->GetScale() > 0 ? style->GetScale() : 1.0;
      w = Round(sw * s);
      h = Round(sh * s);
    }
    SetFixedSize(w, h);
    // Resizable both ways again (the fixed size cleared that) down to half the first size.
    SetFlag(kFlagResizableX, true);
    SetFlag(kFlagResizableY, true);
    // Taken from the default size and not from the remembered one, so the lower limit stays the
    // same whatever size the user left the window at.
    minSize = ZPoint(w0 / 2, h0 / 2);
  }
  if (builder.displays > 0) {
    // The rate is kept in displayRate_ along with the set-up made for it.
    displayRate_ = plugin->GetSampleRate();
    ZEditorDisplays::SetupDisplays(*definition, displayRate_);
    // Set last and with release order: a thread that reads the flag as true with acquire order
    // also sees the finished set-up.
    definition->displaysActive.store(true, std::memory_order_release);
  }
}

// Points the members of a group at the multiparameter whose title carries the enable button.
// Membership goes by position: from each such title the links spread down and up the list and stop
// at the first neighbour of another group.
void ZCustomEditorWindow::LinkEnableGroups(ZAudioPlugin& plugin) {
  const int32_t n = plugin.GetMultiParameterObjectCount();
  // Cleared first, so that a link from an earlier build does not survive where a title has since
  // changed its mode or group.
  for (int32_t i = 0; i < n; ++i) plugin.GetMultiParameter(i)->GroupSwitch = nullptr;
  // A multiparameter without a group name joins whichever title reaches it; names compare without
  // regard to case.
  const auto joins = [](ZMultiParameter& m, const ZString& group) {
    return m.Group.IsEmpty() || CompareTextNoCase(m.Group, group) == 0;
  };
  for (int32_t t = 0; t < n; ++t) {
    ZMultiParameter* title = plugin.GetMultiParameter(t);
    if (title->EditorMode != kTitleEnableButton) continue;
    // Goes back as well as forward, as a title may stand in the middle of its group. Where two
    // titles reach the same entry, the later one overwrites the link: with title "A" at 2, title
    // "B" at 5 and unnamed entries at 3 and 4, both entries first point at 2 and end up pointing
    // at 5.
    for (int32_t i = t - 1; i >= 0 && joins(*plugin.GetMultiParameter(i), title->Group); --i)
      plugin.GetMultiParameter(i)->GroupSwitch = title;
    for (int32_t i = t + 1; i < n && joins(*plugin.GetMultiParameter(i), title->Group); ++i)
      plugin.GetMultiParameter(i)->GroupSwitch = title;
  }
}
