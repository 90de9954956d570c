#include "library/gui/ZGraphItem.h"

#include "library/gui/ZGraphEditor.h"

ZGraphItem::~ZGraphItem() {
  if (graph_) graph_->RemoveGraph(*this);
}
