/*
 * Feeds a paragraph's runs to the layout as one stream of characters and objects. AtEnd is what
 * moves on to the next run, so it has to be asked before each item is read; the read calls only
 * advance Position. LoadFormat then brings the run, its text pointers, font and colour up to date
 * together.
 */
#include "library/gui/text/ZRichTextRunSource.h"

#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/text/ZRichTextContext.h"
#include "library/gui/text/ZRichTextObject.h"
#include "library/gui/text/ZRichTextParagraph.h"

#include <algorithm>

namespace {

int32_t Largest(ZColor c) { return std::max({int32_t(c.red), int32_t(c.green), int32_t(c.blue)}); }

} // namespace

ZRichTextRunSource::ZRichTextRunSource(const ZRichTextContext& context, const ZRichTextParagraph& paragraph)
    : Context(context), Paragraph(paragraph) {
  // Set first, since LoadFormat leaves Font alone when there is no run or the first one is an
  // object.
  Font = context.Font;
  LoadFormat();
}

ZRichTextRun* ZRichTextRunSource::CurrentRun() const { return run_; }

bool ZRichTextRunSource::AtEnd() {
  if (Position < runLength_) return false;
  const int32_t count = Paragraph.Runs.Count();
  for (int32_t i = RunIndex + 1; i < count; ++i) {
    if (Paragraph.Runs[i]->Text.IsEmpty()) continue;
    RunIndex = i;
    Position = 0;
    LoadFormat();
    return false;
  }
  // A position past a zero length keeps later calls at the end until Seek.
  Position = 0x7FFFFFFF;
  runLength_ = 0;
  return true;
}

bool ZRichTextRunSource::IsCharacter() { return !run_ || !run_->Object; }

ZFont* ZRichTextRunSource::GetCharacter(uint16_t* code) {
  if (Position < runLength_) *code = ansi_ ? uint8_t(ansi_[Position]) : wide_[Position];
  else *code = 0;
  ++Position;
  return Font;
}

void ZRichTextRunSource::GetObject(int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  const ZRichTextRun* run = CurrentRun();
  if (run && run->Object) run->Object->GetNaturalSize(Context, width, height);
  ++Position;
}

void ZRichTextRunSource::Seek(int32_t position) {
  RunIndex = 0;
  const int32_t last = Paragraph.Runs.Count() - 1;
  // A position at a run's end stays in that run, and AtEnd steps on: with runs of 4 and 6
  // characters, 4 gives run 0 at 4, and 5 gives run 1 at 1.
  while (RunIndex < last && Paragraph.Runs[RunIndex]->Text.Length() < position) {
    position -= Paragraph.Runs[RunIndex]->Text.Length();
    ++RunIndex;
  }
  Position = position;
  LoadFormat();
}

ZColor ZRichTextRunSource::RunColor(const ZRichTextContext& context, const ZRichTextRun& run) {
  ZColor base = run.ColorKind < 0 ? context.Color : context.StdColor(run.ColorKind);
  // The + 1 lets full alpha pass unchanged: 256 x 255 >> 8 = 255.
  base.alpha = uint8_t(((base.alpha + 1) * run.Alpha) >> 8);
  if (run.Explicit.alpha == 0 || !context.Drawer) return base;
  ZColor c = run.Explicit;
  c.alpha = uint8_t(((c.alpha + 1) * run.Alpha) >> 8);
  const ZColor adapted = context.Drawer->AdjustColor(c);
  // The explicit colour's hue at the brightness of the base colour.
  const int32_t baseMax = Largest(base), adaptedMax = Largest(adapted);
  // Black has no hue to scale and would divide by 0, so it becomes grey. Otherwise (255, 128, 0)
  // at brightness 200 gives (200, 100, 0).
  if (adaptedMax == 0) return ZColor(uint8_t(baseMax), uint8_t(baseMax), uint8_t(baseMax), adapted.alpha);
  return ZColor(uint8_t(adapted.red * baseMax / adaptedMax), uint8_t(adapted.green * baseMax / adaptedMax),
                uint8_t(adapted.blue * baseMax / adaptedMax), adapted.alpha);
}

void ZRichTextRunSource::LoadFormat() {
  run_ = RunIndex < Paragraph.Runs.Count() ? Paragraph.Runs[RunIndex] : nullptr;
  runLength_ = run_ ? run_->Text.Length() : 0;
  ansi_ = run_ && run_->Text.IsAnsi() ? run_->Text.AnsiText() : nullptr;
  wide_ = run_ && !ansi_ ? run_->Text.WideText() : nullptr;
  const ZRichTextRun* run = run_;
  if (!run) return;
  Inverted = run->Inverted != 0;
  // An object leaves the font and colour as the run before it set them.
  if (run->Object) return;
  Color = RunColor(Context, *run);
  Font = Context.GetFont(run->Font);
}
