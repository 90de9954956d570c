// Painting a list of 10,000 rows against one of 100 rows in the same client: only the
// visible rows may cost anything, wherever the list is scrolled to.
#include "library/gui/controls/ZListBox.h"
#include "library/gui/controls/ZListItemArray.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/ZTextListItem.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct Scene {
  explicit Scene(int32_t rows) {
    static bool styled = (ZStyle::SetFactory(&ZControlTestStyle::Make), true);
    (void)styled;
    ZWindowsModule& module = ZHeadlessGUI::Module();
    window = std::make_unique<ZTestWindow>(module.GetRootControl(), 300, 400);
    painter = new ZBitmapPaintService(300, 400);
    window->paintDispatcher = painter;
    list = new ZListBox(window.get(), ZString("List"));
    auto* items = new ZListItemArray;
    for (int32_t i = 0; i < rows; ++i) {
      const std::string title = "Row " + std::to_string(i);
      std::u16string units(title.begin(), title.end());
      items->Append(new ZTextListItem(ZString(units.c_str(), int32_t(units.size()))));
    }
    list->SetItemSource(items, true);
    list->SetFlag(kFlagAutomaticSize, false);
    list->size = ZPoint(280, 380);
    window->Layout();
    list->UpdateDisplay();
    // Both lists show rows from the middle of what they hold.
    list->ScrollIntoView(rows / 2);
  }
  ~Scene() { window.reset(); }
  void Paint() {
    window->SetFlag(kFlagFullRepaint, true);
    window->PaintTree();
  }
  std::unique_ptr<ZTestWindow> window;
  ZBitmapPaintService* painter = nullptr;
  ZListBox* list = nullptr;
};

void BM_ListPaint10000Rows(benchmark::State& state) {
  Scene scene(10000);
  for (auto _ : state) scene.Paint();
}
BENCHMARK(BM_ListPaint10000Rows);

void BM_ListPaint100Rows(benchmark::State& state) {
  Scene scene(100);
  for (auto _ : state) scene.Paint();
}
BENCHMARK(BM_ListPaint100Rows);

} // namespace
