// One keystroke in a 100,000-character multi-line wrapped edit (line rebuild and paint of
// the visible lines) against a plain loop that finds the line breaks and sums the same
// advance widths over the same text.
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

namespace {

// Advances of a proportional font, by character code.
const std::array<int32_t, 128>& Advances() {
  static const std::array<int32_t, 128> table = [] {
    std::array<int32_t, 128> t{};
    for (int32_t c = 0; c < 128; ++c) t[size_t(c)] = c < 32 ? 0 : 4 + (c * 7) % 6;
    return t;
  }();
  return table;
}

class TableEdit : public ZEdit {
public:
  using ZEdit::ZEdit;
  int32_t CharAdvance(char16_t c) override { return c < 128 ? Advances()[c] : 8; }
};

std::u16string Text() {
  std::u16string text;
  const char* words[] = {"delay ", "feedback ", "time ", "mod ", "width ", "tone\n"};
  for (int32_t i = 0; text.size() < 100000; ++i)
    for (const char* w = words[i % 6]; *w; ++w) text += char16_t(*w);
  text.resize(100000);
  return text;
}

struct Scene {
  Scene() {
    static bool styled = (ZStyle::SetFactory(&ZControlTestStyle::Make), true);
    (void)styled;
    ZWindowsModule& module = ZHeadlessGUI::Module();
    window = std::make_unique<ZTestWindow>(module.GetRootControl(), 400, 300);
    painter = new ZBitmapPaintService(400, 300);
    window->paintDispatcher = painter;
    const std::u16string text = Text();
    edit = new TableEdit(window.get(), ZString("Edit"), ZString(text.c_str(), int32_t(text.size())), false);
    edit->options |= ZEdit::kMultiLine;
    edit->SetFlag(kFlagAutomaticSize, false);
    edit->size = ZPoint(380, 280);
    window->Layout();
    edit->SetCursorPos(50000);
  }
  ~Scene() { window.reset(); }
  std::unique_ptr<ZTestWindow> window;
  ZBitmapPaintService* painter = nullptr;
  TableEdit* edit = nullptr;
};

void BM_EditKeystroke100k(benchmark::State& state) {
  Scene scene;
  bool insert = true;
  for (auto _ : state) {
    // A character in, then out again, so the text stays the same size.
    if (insert)
      scene.edit->InsertChar(u'x');
    else
      scene.edit->ProcessEvent(*[] {
        static ZInputEvent back;
        back.kind = ZInputEventKind::KeyDown;
        back.key = 8;
        return &back;
      }());
    insert = !insert;
    scene.window->SetFlag(kFlagFullRepaint, true);
    scene.window->PaintTree();
  }
}
BENCHMARK(BM_EditKeystroke100k);

// The reference: line breaks at line feeds and the width sum of every character.
void BM_EditReferenceLoop100k(benchmark::State& state) {
  const std::u16string text = Text();
  const std::array<int32_t, 128>& advances = Advances();
  for (auto _ : state) {
    int64_t width = 0, breaks = 0;
    for (char16_t c : text) {
      breaks += c == 10;
      width += c < 128 ? advances[c] : 8;
    }
    benchmark::DoNotOptimize(width);
    benchmark::DoNotOptimize(breaks);
  }
}
BENCHMARK(BM_EditReferenceLoop100k);

} // namespace
