// ZRichText.h
//
// A rich-text document: the "stml" mark-up of labels, menu rows, messages and help texts
// ("<control>Mouse wheel</control> modifies a <i>point width</i>.") made into blocks
// (paragraphs of formatted runs, table rows and list items, rules, rectangles,
// indicators) that are laid out at whatever size a content offers and painted with the
// current style. The document is the outermost block container and the handler of the
// event-mode XML reader, which interprets the tags as they come:
//
//   fonts    b i s l1 l2 l3 l4 normal          colours  cd cred cgreen cblue c(color=RRGGBB[AA])
//   inverse  ci                                alpha    alpha(value=)
//   blocks   p left center right justify header1 header2 (p: singleline, invert, fillalpha, fill)
//   tables   tr td li                          objects  img hline rectangle indicator spacer
//   macros   <tagset name="n">...</tagset>, then <n> and </n> replay the recorded tags
//
// Tags and attribute names are compared without case; unknown tags and attributes are
// ignored, unbalanced closing tags pop nothing below the defaults, and a self-closing tag
// is an opening and a closing. Texts from outside (file names, preset names, messages
// with a quoted name) are put into mark-up through EncodeXMLEntities
// (library/io/xml/ZXMLEntityTable.h) so that they show literally.
//
//   ZString markup(ZRichText::StandardTagSets());
//   markup.Append(help);
//   ZRichText document(false);
//   document.SetMarkup(markup);
//   document.Paint(drawer, 0, 0, 399, 299, false, -1, ZColor());
//
// GUI thread. Copying copies the blocks and the image table, not the parse state.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/containers/ZOwnedArray.h"
#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"
#include "library/gui/text/ZRichTextLine.h"
#include "library/gui/text/ZRichTextTagSet.h"
#include "library/io/xml/ZXMLEventHandler.h"

#include <cstdint>
#include <vector>

class ZAlphaMask;
class ZBitmap;
class ZDrawer;
class ZRichTextObject;
class ZRichTextParagraph;
class ZRichTextRun;
class ZRichTextTableRow;

class ZRichText : public ZRichTextLine, public ZXMLEventHandler {
public:
  // A picture registered under a key: drawn as it is, else tinted with the text colour.
  // Not owned.
  struct Image {
    int32_t Key = -1;
    ZBitmap* AsIs = nullptr;
    ZAlphaMask* Tinted = nullptr;
  };
  static constexpr int32_t kImageSlots = 64;
  // Tag sets replay inside one another at most this deep.
  static constexpr int32_t kMaxExpansionDepth = 16;
  // Tables and list items nest at most this deep; deeper ones (and their closing tags)
  // are ignored, so that layout and painting never recurse without bound.
  static constexpr int32_t kMaxTableDepth = 32;

  explicit ZRichText(bool singleLine = false);
  ZRichText(const ZRichText& other);
  ZRichText& operator=(const ZRichText&) = delete;
  ~ZRichText() override;

  ZRichTextElement* Clone() const override { return new ZRichText(*this); }

  // Resets the parse state and reads the mark-up into blocks, after those of earlier
  // calls. A syntax error throws the reader's ZException ("Invalid file contents. " and a
  // detail); the blocks built before it stay.
  void SetMarkup(const ZString& markup);
  // Stacks back to their defaults, the document current, no paragraph, alignment left,
  // no tag sets.
  void ResetParser();

  // The ten tag sets of help texts: name, shortcut, shortcutnop, control, value,
  // reference, symbol, example, range, module.
  static const ZString& StandardTagSets();
  // The key of an image id: its first four characters' low bytes, first lowest.
  static int32_t ImageId(const ZString& id);

  // Registers pictures for "<img number=n>" and "<img id=abcd>"; false when the table is
  // full (64 keys) or the key is -1. A key registered again is replaced.
  bool RegisterImage(int32_t key, ZBitmap* asIs, ZAlphaMask* tinted);
  const Image* FindImage(int32_t key) const;

  // The content drawing: lays the document out for the rectangle, paints its background
  // and its blocks from the top, with a default font index and colour (alpha 0: the
  // style's text colour).
  void Paint(ZDrawer* drawer, int32_t left, int32_t top, int32_t right, int32_t bottom, bool inverted,
             int32_t fontIndex, ZColor color);
  using ZRichTextLine::Paint;
  bool CanWrap() const { return IsWrapping(); }

  // The reader's events.
  int32_t OnElement(const ZString& name, ZXMLAttributeList* attributes, uint8_t closing) override;
  void OnText(const ZString& text) override;

  uint8_t SingleLine;

private:
  void Interpret(const ZString& name, const ZXMLAttributeList* attributes, uint8_t closing);
  void BuiltIn(int32_t tag, const ZXMLAttributeList* attributes, uint8_t closing);
  void Expand(const ZString& name, uint8_t closing);

  ZRichTextRun* NewParagraph();
  ZRichTextRun* UpdateRunFormat();
  void AddInlineObject(ZRichTextObject* object);
  void AddBlock(ZRichTextElement* block);
  void PushFontStyle(int32_t font, uint8_t closing);
  void PushColor(int32_t kind, uint8_t closing, ZColor color);
  void PushAlpha(const ZXMLAttributeList* attributes, uint8_t closing);
  void OnParagraphTag(const ZXMLAttributeList* attributes, uint8_t closing);
  void OnAlignmentTag(uint8_t alignment, const ZXMLAttributeList* attributes, uint8_t closing);
  void OnTableRow(const ZXMLAttributeList* attributes, uint8_t closing);
  void OnTableCell(const ZXMLAttributeList* attributes, uint8_t closing);
  void OnListItem(const ZXMLAttributeList* attributes, uint8_t closing);
  void CloseRow();
  bool IgnoreRow();

  Image images_[kImageSlots];
  ZAlignedArray<int32_t> fonts_;
  ZAlignedArray<int32_t> colorKinds_;
  ZAlignedArray<uint32_t> colors_;
  ZAlignedArray<uint8_t> alphas_;
  int32_t inversion_ = 0;
  ZRichTextLine* block_ = nullptr;
  ZRichTextParagraph* paragraph_ = nullptr;
  std::vector<ZRichTextTableRow*> rows_;
  int32_t ignoredRows_ = 0;
  uint8_t alignment_ = 0;
  ZOwnedArray<ZRichTextTagSet> tagSets_;
  ZRichTextTagSet* recording_ = nullptr;
  int32_t expansionDepth_ = 0;
  // Replayed elements left for this text: nested sets that each name another several
  // times would otherwise multiply without end.
  int64_t expansionBudget_ = 0;
};
