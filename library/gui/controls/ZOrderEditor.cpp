#include "library/gui/controls/ZOrderEditor.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/io/ui/ZValueBase.h"

#include <cmath>

ZOrderEditor::ZOrderEditor(ZControl* parent, const ZString& id, ZValueBase* bound) : ZValueControlBase(parent, id, bound, false, nullptr, false) {}

bool ZOrderEditor::IsItemActive(int32_t position) const {
  if (position < 0 || position >= model.GetItemCount()) return true;
  const int32_t item = model.Order(position);
  if (item >= itemSwitches.Count() || !itemSwitches[item]) return true;
  return itemSwitches[item]->GetNormalized() >= 0.5;
}

void ZOrderEditor::UpdateFromValue() {
  if (!value) return;
  const double last = double(ZOrderModel::Factorial(model.GetItemCount()) - 1);
  model.SetIndex(int64_t(std::llround(value->GetNormalized() * last)));
}

void ZOrderEditor::PaintItem(ZControlDrawer&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool) {}

void ZOrderEditor::Paint(ZControlDrawer& drawer) {
  const int32_t n = model.GetItemCount();
  if (n < 1) return;
  const bool vertical = IsVertical();
  const int64_t length = vertical ? GetHeight() : GetWidth();
  const int64_t across = vertical ? GetWidth() : GetHeight();
  const auto place = [&](int32_t p, int32_t& l, int32_t& t, int32_t& r, int32_t& b) {
    const int64_t start = p * (length + itemGap) / n;
    const int64_t end = (p + 1) * (length + itemGap) / n - itemGap - 1;
    if (vertical) {
      l = 0;
      r = int32_t(across - 1);
      t = int32_t(start);
      b = int32_t(end);
    } else {
      t = 0;
      b = int32_t(across - 1);
      l = int32_t(start);
      r = int32_t(end);
    }
  };
  for (int32_t p = 0; p < n; ++p) {
    if (p == draggedPosition) continue;
    int32_t l, t, r, b;
    place(p, l, t, r, b);
    PaintItem(drawer, p, model.Order(p), l, t, r, b, false);
  }
  if (draggedPosition >= 0 && draggedPosition < n) {
    int32_t l, t, r, b;
    place(draggedPosition, l, t, r, b);
    PaintItem(drawer, draggedPosition, model.Order(draggedPosition), l, t, r, b, true);
  }
}
