/*
 * Builds a tree of blocks from mark-up and paints it. SetMarkup resets the parse state and passes
 * the document to the XML reader, which calls back OnElement and OnText. Interpret then records a
 * tag into an open tag set, runs it as a built-in, or replays the sets of that name. The handlers
 * share a cursor of non-owning pointers into the tree: block_ receives new blocks and is null
 * between cells, paragraph_ is the open paragraph, rows_ the open rows. UpdateRunFormat copies the
 * tops of the format stacks into the last run, where OnText appends.
 */
#include "library/gui/text/ZRichText.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/graphics/ZStandardIcons.h"
#include "library/gui/text/ZRichTextAttributes.h"
#include "library/gui/text/ZRichTextContext.h"
#include "library/gui/text/ZRichTextHLine.h"
#include "library/gui/text/ZRichTextImage.h"
#include "library/gui/text/ZRichTextIndicator.h"
#include "library/gui/text/ZRichTextParagraph.h"
#include "library/gui/text/ZRichTextRectangle.h"
#include "library/gui/text/ZRichTextRun.h"
#include "library/gui/text/ZRichTextTableRow.h"
#include "library/io/xml/ZXMLEventParser.h"
#include "library/io/xml/ZXMLNode.h"

#include <memory>

namespace {

// The order matters: FindTag returns positions in kTagNames as these values, and BuiltIn derives
// fonts from kL1 to kL4 and alignments from kLeft to kJustify by subtraction, so those two ranges
// must stay contiguous.
enum Tag : int32_t {
  kB,
  kI,
  kS,
  kL1,
  kL2,
  kL3,
  kL4,
  kNormal,
  kCd,
  kCred,
  kCgreen,
  kCblue,
  kC,
  kCi,
  kAlpha,
  kLeft,
  kCenter,
  kRight,
  kJustify,
  kP,
  kHeader1,
  kHeader2,
  kTr,
  kTd,
  kLi,
  kImg,
  kHline,
  kRectangle,
  kIndicator,
  kSpacer,
  kTagSet,
  kTagCount
};

const char* const kTagNames[kTagCount] = {
    "b",       "i",      "s",      "l1",    "l2",      "l3",    "l4", "normal",  "cd", "cred",
    "cgreen",  "cblue",  "c",      "ci",    "alpha",   "left",  "center", "right", "justify", "p",
    "header1", "header2", "tr",    "td",    "li",      "img",   "hline", "rectangle", "indicator", "spacer",
    "tagset"};

int32_t FindTag(const ZString& name) {
  static ZStringSwitch<kTagCount> tags(kTagNames);
  return tags.Find(name);
}

// Replayed tag-set elements allowed per text: far above what help texts use, and a
// bound on the work a hostile definition can cause.
constexpr int64_t kExpansionBudget = 1 << 16;

template <class T>
void Pop(ZAlignedArray<T>& stack) {
  // The storage stays: tags open and close all the time.
  if (stack.Count() > 1) stack.RemoveAt(stack.Count() - 1);
}

template <class T>
T Top(const ZAlignedArray<T>& stack) {
  return stack[stack.Count() - 1];
}

// Folds the four key bytes into a start position from 0 to 63; the unsigned copy makes the shifts
// of a negative key fill with zeros. The id "ab" has key 0x6261, and 0x61 ^ 0x62 = 3, so its
// search starts at slot 3.
int32_t Slot(int32_t key) {
  const uint32_t k = uint32_t(key);
  return int32_t((k ^ (k >> 8) ^ (k >> 16) ^ (k >> 24)) & 63);
}

} // namespace

ZRichText::ZRichText(bool singleLine) : SingleLine(singleLine ? 1 : 0) { ResetParser(); }

// The image pointers are shared with the source. ResetParser then aims block_ at this copy, so
// later mark-up lands in its own blocks.
ZRichText::ZRichText(const ZRichText& other) : ZRichTextLine(other), ZXMLEventHandler(), SingleLine(other.SingleLine) {
  for (int32_t i = 0; i < kImageSlots; ++i) images_[i] = other.images_[i];
  ResetParser();
}

ZRichText::~ZRichText() = default;

// Top reads the stacks without a check and relies on the default entry each one gets here.
// Dropping paragraph_ and rows_ deletes nothing, because the blocks own those objects.
void ZRichText::ResetParser() {
  fonts_.Forget();
  colorKinds_.Forget();
  colors_.Forget();
  alphas_.Forget();
  fonts_.Append(-1);
  colorKinds_.Append(-1);
  colors_.Append(0);
  alphas_.Append(255);
  inversion_ = 0;
  block_ = this;
  paragraph_ = nullptr;
  rows_.clear();
  ignoredRows_ = 0;
  alignment_ = 0;
  tagSets_.Clear();
  recording_ = nullptr;
  expansionDepth_ = 0;
  expansionBudget_ = kExpansionBudget;
}

// The reset also drops the tag sets of an earlier call, so the definitions a text uses must stand
// before it in the same string.
void ZRichText::SetMarkup(const ZString& markup) {
  ResetParser();
  const ZString text(markup);
  ZXMLEventParser::Parse(text, *this);
}

const ZString& ZRichText::StandardTagSets() {
  static const ZString kSets(
      "<tagset name=\"name\"><l1><cred></tagset>"
      "<tagset name=\"shortcut\"><p><cgreen></tagset>"
      "<tagset name=\"shortcutnop\"><cgreen></tagset>"
      "<tagset name=\"control\"><cgreen></tagset>"
      "<tagset name=\"value\"><cgreen></tagset>"
      "<tagset name=\"reference\"><cred><i></tagset>"
      "<tagset name=\"symbol\"><cgreen></tagset>"
      "<tagset name=\"example\"><i></tagset>"
      "<tagset name=\"range\"><cgreen></tagset>"
      "<tagset name=\"module\"><b><cred></tagset>");
  return kSets;
}

int32_t ZRichText::ImageId(const ZString& id) {
  uint32_t key = 0;
  for (int32_t i = 0; i < 4 && i < id.Length(); ++i) key |= uint32_t(id.At(i) & 0xFF) << (8 * i);
  return int32_t(key);
}

// Probes from Slot(key) and wraps with & 63, which needs kImageSlots to be 64. The loop goes on
// past a free slot because the key may sit further along, and stopping there could store it twice.
// -1 marks an empty slot and so cannot be a key.
bool ZRichText::RegisterImage(int32_t key, ZBitmap* asIs, ZAlphaMask* tinted) {
  if (key == -1) return false;
  const int32_t start = Slot(key);
  int32_t free = -1;
  for (int32_t n = 0; n < kImageSlots; ++n) {
    Image& slot = images_[(start + n) & 63];
    if (slot.Key == key) {
      slot.AsIs = asIs;
      slot.Tinted = tinted;
      return true;
    }
    if (slot.Key == -1 && free < 0) free = (start + n) & 63;
  }
  if (free < 0) return false;
  images_[free] = Image{key, asIs, tinted};
  return true;
}

const ZRichText::Image* ZRichText::FindImage(int32_t key) const {
  if (key == -1) return nullptr;
  const int32_t start = Slot(key);
  for (int32_t n = 0; n < kImageSlots; ++n) {
    const Image& slot = images_[(start + n) & 63];
    if (slot.Key == key) return &slot;
  }
  return nullptr;
}

// right and bottom are inclusive: 0 to 399 is a width of 400. The sizes are computed in 64 bits,
// so extreme coordinates saturate instead of overflowing.
void ZRichText::Paint(ZDrawer* drawer, int32_t left, int32_t top, int32_t right, int32_t bottom, bool inverted,
                      int32_t fontIndex, ZColor color) {
  if (!drawer) return;
  ZRichTextContext context(this, drawer, fontIndex, color);
  Layout(context, ZSaturate32(int64_t(right) - left + 1), ZSaturate32(int64_t(bottom) - top + 1));
  // The background decides whether the content over it is inverted, so its result goes to the
  // blocks in place of the argument.
  const bool state = PaintBackground(context, left, top, right, bottom, inverted, 0, 255);
  PaintBlocks(context, left, top, right, state);
}

// Parse state.

ZRichTextRun* ZRichText::NewParagraph() {
  // Needs a non-null block_. The one empty run gives UpdateRunFormat something to format and
  // OnText something to append to.
  auto paragraph = std::make_unique<ZRichTextParagraph>();
  paragraph->Flags = uint8_t(alignment_ | (SingleLine ? ZRichTextParagraph::kSingleLine : 0));
  paragraph_ = paragraph.get();
  block_->Blocks.Add(paragraph.release());
  paragraph_->Runs.Add(new ZRichTextRun);
  return UpdateRunFormat();
}

// Text already placed keeps its format: a non-empty last run is left alone and a new one is
// appended, while an empty one is reformatted in place. With text x, opening tags b and i, then
// text y, b adds a run and i rewrites it, giving two runs.
ZRichTextRun* ZRichText::UpdateRunFormat() {
  if (!paragraph_) return NewParagraph();
  ZRichTextRun* run = paragraph_->Runs[paragraph_->Runs.Count() - 1];
  if (!run->Text.IsEmpty()) run = paragraph_->Runs.Add(new ZRichTextRun);
  run->Font = Top(fonts_);
  run->ColorKind = Top(colorKinds_);
  run->Explicit = ZColor::FromValue(Top(colors_));
  run->Alpha = Top(alphas_);
  run->Inverted = inversion_ > 0 ? 1 : 0;
  return run;
}

// Owns the object at once, so it is freed when no block can take it. The space stands for the
// object in the text and makes its run non-empty, so the last UpdateRunFormat starts a fresh run
// and later text stays out of this one.
void ZRichText::AddInlineObject(ZRichTextObject* object) {
  std::unique_ptr<ZRichTextObject> owned(object);
  if (!block_) return;
  ZRichTextRun* run = UpdateRunFormat();
  run->Text = ZString(" ");
  run->Object = std::move(owned);
  UpdateRunFormat();
}

void ZRichText::AddBlock(ZRichTextElement* block) {
  std::unique_ptr<ZRichTextElement> owned(block);
  if (block_) block_->Blocks.Add(owned.release());
}

// The stack changes even while block_ is null, so a style opened between two table cells applies
// in the next cell.
void ZRichText::PushFontStyle(int32_t font, uint8_t closing) {
  if (closing) Pop(fonts_);
  else fonts_.Append(font);
  if (block_) UpdateRunFormat();
}

// Kind and colour are pushed and popped together, which keeps the two stacks at equal height.
void ZRichText::PushColor(int32_t kind, uint8_t closing, ZColor color) {
  if (closing) {
    Pop(colorKinds_);
    Pop(colors_);
  } else {
    colorKinds_.Append(kind);
    colors_.Append(color.GetValue());
  }
  if (block_) UpdateRunFormat();
}

void ZRichText::PushAlpha(const ZXMLAttributeList* attributes, uint8_t closing) {
  if (closing) {
    Pop(alphas_);
  } else {
    int32_t alpha = 255;
    for (const ZXMLAttribute* a = attributes ? attributes->First() : nullptr; a; a = a->next) {
      if (ZRichTextAttributes::Is(*a, "value")) alpha = ZRichTextAttributes::Int(*a) & 0xFF;
    }
    alphas_.Append(uint8_t(alpha));
  }
  if (block_) UpdateRunFormat();
}

// Closing only clears the cursor; the next text or format change opens a new paragraph on demand.
void ZRichText::OnParagraphTag(const ZXMLAttributeList* attributes, uint8_t closing) {
  if (closing) {
    paragraph_ = nullptr;
    return;
  }
  if (!block_) return;
  NewParagraph();
  paragraph_->LoadAttributes(attributes);
}

// alignment_ outlives the closing tag, so later paragraphs keep the alignment until another such
// tag changes it.
void ZRichText::OnAlignmentTag(uint8_t alignment, const ZXMLAttributeList* attributes, uint8_t closing) {
  if (closing) {
    paragraph_ = nullptr;
    return;
  }
  alignment_ = alignment;
  OnParagraphTag(attributes, 0);
}

// block_ stays null from here until a cell opens, and OnText drops any text that arrives in
// between.
void ZRichText::OnTableRow(const ZXMLAttributeList* attributes, uint8_t closing) {
  if (closing) {
    CloseRow();
    return;
  }
  if (!block_ || IgnoreRow()) return;
  auto row = std::make_unique<ZRichTextTableRow>();
  row->LoadAttributes(attributes);
  rows_.push_back(row.get());
  block_->Blocks.Add(row.release());
  block_ = nullptr;
  paragraph_ = nullptr;
}

// Counts each refused opening so that CloseRow can pair it with its closing tag and leave the real
// rows open.
bool ZRichText::IgnoreRow() {
  if (int32_t(rows_.size()) < kMaxTableDepth) return false;
  ++ignoredRows_;
  return true;
}

// Ignored rows are the innermost, so their closings are used up first. When a nested row ends,
// building resumes in the last cell of the row around it, which is the cell holding the nested
// row.
void ZRichText::CloseRow() {
  if (ignoredRows_ > 0) {
    --ignoredRows_;
    return;
  }
  if (rows_.empty()) return;
  rows_.pop_back();
  if (rows_.empty()) block_ = this;
  else {
    ZRichTextTableRow* row = rows_.back();
    block_ = row->Cells.Count() > 0 ? row->Cells[row->Cells.Count() - 1] : nullptr;
  }
  paragraph_ = nullptr;
}

void ZRichText::OnTableCell(const ZXMLAttributeList* attributes, uint8_t closing) {
  if (rows_.empty()) return;
  ZRichTextTableRow* row = rows_.back();
  if (closing) {
    if (row->Cells.Count() == 0) return;
    block_ = nullptr;
    paragraph_ = nullptr;
    return;
  }
  auto cell = std::make_unique<ZRichTextTableCell>();
  cell->LoadAttributes(attributes);
  block_ = row->Cells.Add(cell.release());
  paragraph_ = nullptr;
}

// A list item is a row of two cells, the bullet and the text, and the text cell becomes block_ at
// once, so no cell tag is needed. It counts towards the depth limit in rows_ like a table row.
void ZRichText::OnListItem(const ZXMLAttributeList* attributes, uint8_t closing) {
  if (closing) {
    CloseRow();
    return;
  }
  if (!block_ || IgnoreRow()) return;
  int32_t size = 2;
  for (const ZXMLAttribute* a = attributes ? attributes->First() : nullptr; a; a = a->next) {
    if (ZRichTextAttributes::Is(*a, "size")) size = ZRichTextAttributes::Int(*a);
  }
  auto row = std::make_unique<ZRichTextTableRow>();
  auto bullet = std::make_unique<ZRichTextTableCell>();
  bullet->AutoSize = 1;
  bullet->VAlign = 1;
  auto image = std::make_unique<ZRichTextImage>();
  image->Source = ZRichTextImage::kIcon;
  const char* name = size == 1 ? "bullet1" : size == 2 ? "bullet2" : "bullet3";
  image->Key = ZStandardIcons::FindByName(ZString(name));
  if (image->Key < 0) image->Key = 0;
  bullet->Blocks.Add(image.release());
  row->Cells.Add(bullet.release());
  ZRichTextTableCell* text = row->Cells.Add(new ZRichTextTableCell);
  rows_.push_back(row.get());
  block_->Blocks.Add(row.release());
  block_ = text;
  paragraph_ = nullptr;
}

// Interpretation.

int32_t ZRichText::OnElement(const ZString& name, ZXMLAttributeList* attributes, uint8_t closing) {
  Interpret(name, attributes, closing);
  return 0;
}

void ZRichText::Interpret(const ZString& name, const ZXMLAttributeList* attributes, uint8_t closing) {
  // "<img icon=presets />" arrives as a closing event with attributes: an opening and its
  // closing, so that the self-closing form places what it says.
  if (closing && attributes && attributes->Count() > 0) {
    // The second call passes no attributes, so it cannot enter this branch again.
    Interpret(name, attributes, 0);
    Interpret(name, nullptr, 1);
    return;
  }
  const int32_t tag = FindTag(name);
  // Tested before recording_, so a definition is never recorded into another set, and a replay
  // cannot change tagSets_ while Expand walks it.
  if (tag == kTagSet) {
    if (closing) {
      recording_ = nullptr;
      return;
    }
    auto set = std::make_unique<ZRichTextTagSet>();
    for (const ZXMLAttribute* a = attributes ? attributes->First() : nullptr; a; a = a->next) {
      if (ZRichTextAttributes::Is(*a, "name")) set->Name = ZRichTextAttributes::Text(*a);
    }
    recording_ = tagSets_.Add(set.release());
    return;
  }
  if (recording_) {
    recording_->Record(name, attributes, closing);
    return;
  }
  if (tag >= 0) BuiltIn(tag, attributes, closing);
  else Expand(name, closing);
}

// Opening replays the recorded tags in order; closing replays the opening ones backwards as
// closings. For shortcut, made of p and cgreen, closing pops the colour and then ends the
// paragraph; in the other order the colour change would open a stray empty paragraph. Expanding
// keeps a set from replaying itself, directly or through another set.
void ZRichText::Expand(const ZString& name, uint8_t closing) {
  if (expansionDepth_ >= kMaxExpansionDepth) return;
  ++expansionDepth_;
  for (int32_t s = 0; s < tagSets_.Count(); ++s) {
    ZRichTextTagSet* set = tagSets_[s];
    // Folding keeps the length, so texts of other lengths never match.
    if (set->Expanding || set->Name.Length() != name.Length() || CompareTextNoCase(set->Name, name) != 0) continue;
    set->Expanding = true;
    const int32_t n = int32_t(set->Elements.size());
    // All sets of a text draw on the same budget, so at zero the enclosing replays stop too.
    for (int32_t k = 0; k < n && expansionBudget_ > 0; ++k) {
      const ZRichTextTagSet::Element& e = *set->Elements[closing ? n - 1 - k : k];
      if (closing && e.Closing) continue;
      --expansionBudget_;
      Interpret(e.Name, &e.Attributes, closing ? 1 : e.Closing);
    }
    set->Expanding = false;
  }
  --expansionDepth_;
}

void ZRichText::BuiltIn(int32_t tag, const ZXMLAttributeList* attributes, uint8_t closing) {
  switch (tag) {
  case kB: PushFontStyle(1, closing); break;
  case kI: PushFontStyle(2, closing); break;
  case kS: PushFontStyle(3, closing); break;
  case kL1:
  case kL2:
  case kL3:
  // Gives l1 to l4 the fonts 4 to 7; header1 and header2 reuse 4 and 5.
  case kL4: PushFontStyle(4 + (tag - kL1), closing); break;
  case kNormal: PushFontStyle(0, closing); break;
  case kCd: PushColor(0, closing, ZColor()); break;
  case kCred: PushColor(2, closing, ZColor()); break;
  case kCgreen: PushColor(3, closing, ZColor()); break;
  case kCblue: PushColor(4, closing, ZColor()); break;
  case kC:
    if (closing) PushColor(0, 1, ZColor());
    else {
      for (const ZXMLAttribute* a = attributes ? attributes->First() : nullptr; a; a = a->next) {
        if (ZRichTextAttributes::Is(*a, "color")) PushColor(0, 0, ZColor::FromString(ZRichTextAttributes::Text(*a)));
      }
    }
    break;
  // A counter, so text in nested ci tags stays inverted until the outermost one closes.
  case kCi:
    if (closing) {
      if (inversion_ > 0) --inversion_;
    } else if (inversion_ < INT32_MAX) {
      ++inversion_;
    }
    if (block_) UpdateRunFormat();
    break;
  case kAlpha: PushAlpha(attributes, closing); break;
  case kLeft:
  case kCenter:
  case kRight:
  case kJustify: OnAlignmentTag(uint8_t(tag - kLeft), attributes, closing); break;
  case kP: OnParagraphTag(attributes, closing); break;
  case kHeader1:
  case kHeader2:
    if (closing) {
      PushFontStyle(0, 1);
      // The first paragraph stays empty and sets the heading apart; the second receives the text
      // that follows.
      OnParagraphTag(nullptr, 0);
      OnParagraphTag(nullptr, 0);
    } else {
      if (paragraph_) {
        OnParagraphTag(attributes, 0);
        OnParagraphTag(attributes, 0);
      }
      PushFontStyle(tag == kHeader1 ? 4 : 5, 0);
    }
    break;
  case kTr: OnTableRow(attributes, closing); break;
  case kTd: OnTableCell(attributes, closing); break;
  case kLi: OnListItem(attributes, closing); break;
  case kImg:
    if (!closing && block_) {
      auto image = std::make_unique<ZRichTextImage>();
      image->LoadAttributes(attributes);
      AddInlineObject(image.release());
    }
    break;
  case kHline:
    if (!closing && block_) {
      auto rule = std::make_unique<ZRichTextHLine>();
      rule->LoadAttributes(attributes);
      AddBlock(rule.release());
      // Text after a rule starts a new paragraph. Rectangles and indicators leave paragraph_
      // alone, so text after them joins the paragraph opened before them.
      paragraph_ = nullptr;
    }
    break;
  case kRectangle:
    if (!closing && block_) {
      auto box = std::make_unique<ZRichTextRectangle>();
      box->LoadAttributes(attributes);
      AddBlock(box.release());
    }
    break;
  case kIndicator:
    if (!closing && block_) {
      auto meter = std::make_unique<ZRichTextIndicator>();
      meter->LoadAttributes(attributes);
      AddBlock(meter.release());
    }
    break;
  case kSpacer: OnText(ZString(" ")); break;
  default: break;
  }
}

// At the start of a paragraph characters up to code 32 are skipped: "  Hi" is added as "Hi", and
// blank text adds nothing. Later runs keep their leading spaces, which separate words across tags.
void ZRichText::OnText(const ZString& text) {
  if (!block_) return;
  if (!paragraph_) NewParagraph();
  ZRichTextRun* run = paragraph_->Runs[paragraph_->Runs.Count() - 1];
  if (paragraph_->Runs.Count() == 1 && run->Text.IsEmpty()) {
    int32_t skip = 0;
    while (skip < text.Length() && text.At(skip) <= 32) ++skip;
    if (skip == text.Length()) return;
    if (skip > 0) {
      run->Text.Append(text.Mid(skip, text.Length() - skip));
      return;
    }
  }
  run->Text.Append(text);
}
