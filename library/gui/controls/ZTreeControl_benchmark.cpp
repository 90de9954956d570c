// Painting a tree of 1,000 rows of which 30 are visible, against painting a tree that
// holds those 30 rows alone: only visible rows may cost anything.
#include "library/gui/controls/ZTreeControl.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The titles are built once, on first use, and handed out by reference, so both benchmarks draw
// the same texts. The scene indexes the vector without a check, so its row count must not exceed
// 1000.
std::vector<std::string>& Titles() {
  static std::vector<std::string> titles = [] {
    std::vector<std::string> t;
    for (int i = 0; i < 1000; ++i) t.push_back("Row " + std::to_string(i));
    return t;
  }();
  return titles;
}

struct Scene {
  explicit Scene(int32_t rows) {
    // The static's initializer runs the factory registration once per process, however many scenes
    // are made; the comma expression only gives the variable a value.
    static bool styled = (ZStyle::SetFactory(&ZControlTestStyle::Make), true);
    (void)styled;
    ZWindowsModule& module = ZHeadlessGUI::Module();
    window = std::make_unique<ZTestWindow>(module.GetRootControl(), 300, 600);
    painter = new ZBitmapPaintService(300, 600);
    window->paintDispatcher = painter;
    tree = new ZTreeControl(window.get(), ZString("Tree"));
    tree->SetFlag(kFlagAutomaticSize, false);
    // A hidden root takes no row, so Scene(30) gives 30 rows and not 31.
    tree->treeFlags = uint8_t((tree->treeFlags | ZTreeControl::kOwnsRoot) & ~ZTreeControl::kShowRoot);
    ZTreeItem* root = tree->CreateRoot();
    // Ten branches of a hundred rows, or the first 30 rows alone.
    for (int32_t i = 0; i < rows;) {
      // The branch itself uses up one title, so a full branch is one row plus 99 children. A count
      // of 1000 gives ten such branches, a count of 30 one branch with 29 children.
      ZTreeItem* branch = root->AddChild(ZContentRef(ZString(Titles()[size_t(i++)].c_str()), 24));
      for (int32_t k = 1; k < 100 && i < rows; ++k)
        branch->AddChild(ZContentRef(ZString(Titles()[size_t(i++)].c_str()), 24));
    }
    tree->pos = ZPoint(0, 0);
    tree->size = ZPoint(280, 30 * 20);
    window->Layout();
    tree->RebuildRows();
  }
  // The window deletes its paint service.
  ~Scene() { window.reset(); }
  void Paint() {
    // The flag is set again before each paint so that every iteration asks for the whole window.
    window->SetFlag(kFlagFullRepaint, true);
    window->PaintTree();
  }
  std::unique_ptr<ZTestWindow> window;
  ZBitmapPaintService* painter = nullptr;
  ZTreeControl* tree = nullptr;
};

void BM_TreePaint1000Rows(benchmark::State& state) {
  Scene scene(1000);
  for (auto _ : state) scene.Paint();
  // Reporting the row count beside the time shows which tree size a result belongs to.
  state.counters["rows"] = scene.tree->RowCount();
}
BENCHMARK(BM_TreePaint1000Rows);

void BM_ReferenceTreePaint30Rows(benchmark::State& state) {
  Scene scene(30);
  for (auto _ : state) scene.Paint();
  state.counters["rows"] = scene.tree->RowCount();
}
BENCHMARK(BM_ReferenceTreePaint30Rows);

} // namespace
