#include "library/gui/ZGraphEditor.h"

#include "library/gui/ZGraphItem.h"

#include <algorithm>

ZGraphEditor::~ZGraphEditor() {
  for (ZGraphItem* item : items_) item->graph_ = nullptr;
}

void ZGraphEditor::AddGraph(ZGraphItem& item, bool /*giveRanges*/) {
  if (item.graph_ == this) return;
  items_.reserve(items_.size() + 1);
  if (item.graph_) item.graph_->RemoveGraph(item);
  items_.push_back(&item);
  item.graph_ = this;
}

void ZGraphEditor::RemoveGraph(ZGraphItem& item) {
  if (item.graph_ != this) return;
  items_.erase(std::find(items_.begin(), items_.end(), &item));
  item.graph_ = nullptr;
}
