/*
 * Edits a 2D direction by mouse, from XML attributes or from saved state, and draws it as a line
 * from the centre of a circle. All access goes through vector_, which points either at the
 * editor's own vector or at the creator's variable. Loaded values take the path through SetVector,
 * which skips tiny changes, while mouse input writes the vector itself and also posts a change.
 * Both normalise before storing, so the painted line ends on the circle unless the vector is zero.
 */
#include "library/gui/files/ZVector2DEditor.h"

#include "library/core/string/ZFormatter.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/graphics/ZPen.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

// Scales to length 1: (3, 4) has the sum 25 and the scale 0.2, giving (0.6, 0.8). The zero vector
// has no direction and stays as it is, which also avoids dividing by zero.
void Normalise(double& x, double& y) {
  const double sum = x * x + y * y;
  if (sum == 0.0) return;
  const double scale = 1.0 / std::sqrt(sum);
  x *= scale;
  y *= scale;
}

void AddHelp(ZXMLNode& node, const char* element, const char* text) {
  ZXMLNode* item = ZXMLNode::NewPooled(ZString(element));
  item->SetValue(ZVariant::FromString(ZString(text)));
  node.AppendChild(item);
}

} // namespace

ZVector2DEditor::ZVector2DEditor(ZControl* parent, const ZString& editorId, const ZVector2DBinding& binding)
    : ZControl(parent, editorId) {
  // A target that points at binding.initial counts as none, because the binding may be a temporary
  // and the pointer would dangle after the constructor. With a real target its current value is
  // kept and binding.initial is not copied into it.
  const bool own = !binding.target || binding.target == &binding.initial;
  vector_ = own ? &own_ : binding.target;
  // Without an initial vector the editor starts at the zero vector.
  if (own && binding.hasInitial) own_ = binding.initial;
  isSet = binding.hasInitial;
  controlType = 5;
  layoutRatio = ZPoint(0, 0);
}

void ZVector2DEditor::Repaint() {
  ++paintRequests;
  Invalidate();
}

void ZVector2DEditor::SetVector(double x, double y) {
  // Compares the input before normalising, so (3, 4) on a stored (0.6, 0.8) still counts as a
  // change and repaints. The early return leaves isSet alone too.
  if (std::fabs(x - vector_->x) < 1e-10 && std::fabs(y - vector_->y) < 1e-10) return;
  Normalise(x, y);
  vector_->x = x;
  vector_->y = y;
  isSet = true;
  Repaint();
}

ZVector2D ZVector2DEditor::ParseValue(const ZString& text) {
  for (const char* format : {"{0},{1}", "{0};{1}"}) {
    ZFormatScanner scan{ZString(format), text};
    // An empty second part means this separator did not match: "3;4" fails the comma format and is
    // read by the semicolon one. Text that fits neither is read as a lone x, with y at 0.
    if (scan.GetPlaceholderCount() < 2 || scan.GetCaptured(1).IsEmpty()) continue;
    ZVector2D v;
    scan.GetDouble(v.x);
    scan.GetDouble(v.y);
    return v;
  }
  ZFormatScanner single{ZString("{0}"), text};
  ZVector2D v;
  single.GetDouble(v.x);
  return v;
}

void ZVector2DEditor::LoadAttributes(ZXMLNode& node) {
  ZControl::LoadAttributes(node);
  if (!node.HasAttribute("value")) return;
  // GetCachedAttribute gives the attribute that the HasAttribute call above has just found, so no
  // other lookup may come between them.
  const ZVector2D v = ParseValue(node.GetCachedAttribute().ToString());
  SetVector(v.x, v.y);
}

void ZVector2DEditor::GetPlasticBase(int32_t& width, int32_t& height) {
  ZStyle* style = GetStyle();
  width = style ? style->ScaleX(64) : 64;
  height = style ? style->ScaleY(64) : 64;
}

ZPoint ZVector2DEditor::Centre() const {
  return ZPoint((clientRect.left + clientRect.right) / 2, (clientRect.top + clientRect.bottom) / 2);
}

void ZVector2DEditor::Paint(ZControlDrawer& drawer) {
  ZColor colour;
  GetColor(colour, 1);
  const ZPoint c = Centre();
  // The edges of clientRect are inclusive, hence the + 1: edges 0 and 64 make a width of 65 and a
  // radius of 32.
  const int32_t r = std::min(clientRect.right - clientRect.left + 1, clientRect.bottom - clientRect.top + 1) / 2;
  ZColor faint = colour;
  // Dims to 120/256 of the alpha, so 255 becomes 120. The sum is done in 32 bits because 255 + 1
  // would not fit the byte.
  faint.alpha = uint8_t(((uint32_t(colour.alpha) + 1) * 120) / 256);
  drawer.FillCircle(c.x, c.y, 3, faint, 1);
  drawer.Circle(c.x, c.y, r, faint, 1);
  // The casts cut towards zero: a radius of 32 and (0.6, -0.8) give the offset (19, -25).
  const ZPoint end(c.x + int32_t(r * vector_->x), c.y + int32_t(r * vector_->y));
  drawer.Line(c, end, ZPen(colour, 1, 1));
}

void ZVector2DEditor::GetHelpText(ZXMLNode& node) {
  ZControl::GetHelpText(node);
  node.SetAttribute("controlname", ZVariant::FromString(ZString("Vector editor")));
  node.SetAttribute("control", ZVariant::FromString(ZString("Vector editor is a simple control used to specify a 2D vector.")));
  AddHelp(node, "controlitem", "<control>Click and drag using the left mouse button</control> to set the vector direction.");
}

int32_t ZVector2DEditor::ProcessEvent(ZInputEvent& event) {
  namespace K = ZInputEventKind;
  if (event.kind == K::MouseLeftUp) pressed_ = false;
  if (event.kind != K::MouseLeftDown && event.kind != K::MouseMove) return ZControl::ProcessEvent(event);
  Repaint();
  const int32_t x = event.x - windowPos.x, y = event.y - windowPos.y;
  if (event.kind == K::MouseLeftDown) {
    // Only the press has to lie inside the control. Once a drag has begun, moves outside it still
    // set the direction.
    if (x < 0 || y < 0 || x >= size.x || y >= size.y) return 1;
    pressed_ = true;
    CaptureMouse();
  } else if (!pressed_ || !(event.keyState & KeyStateLeft)) {
    return 1;
  }
  const ZPoint c = Centre();
  double dx = x - c.x, dy = y - c.y;
  // A point exactly on the centre gives the zero vector.
  Normalise(dx, dy);
  vector_->x = dx;
  vector_->y = dy;
  isSet = true;
  Repaint();
  PostOnChange();
  return 1;
}

bool ZVector2DEditor::SaveState(ZXMLNode& node) {
  ZControl::SaveState(node);
  ZVariant x, y;
  x.SetDouble(vector_->x);
  y.SetDouble(vector_->y);
  node.SetAttribute("x", x);
  node.SetAttribute("y", y);
  return true;
}

void ZVector2DEditor::LoadState(ZXMLNode& node) {
  ZControl::LoadState(node);
  // Each HasAttribute is paired at once with its own cached read. A missing component keeps its
  // present value, so a state with only x = 1 on (0, 1) becomes (1, 1) and is then normalised.
  const double y = node.HasAttribute("y") ? node.GetCachedAttribute().GetDouble() : vector_->y;
  const double x = node.HasAttribute("x") ? node.GetCachedAttribute().GetDouble() : vector_->x;
  SetVector(x, y);
}
