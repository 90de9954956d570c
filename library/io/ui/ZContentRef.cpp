#include "library/io/ui/ZContentRef.h"

#include "library/core/string/ZFormatter.h"
#include "library/io/variant/ZVariant.h"

#include <atomic>
#include <memory>
#include <utility>

struct ZContentRef::Block {
  Block() = default;
  explicit Block(const ZContent& other) : content(other) {}
  std::atomic<int32_t> references{1};
  ZContent content;
};

ZContentRef::ZContentRef(const ZString& text, uint8_t flags) { FromText(text, flags); }

ZContentRef::ZContentRef(const char* text, int32_t icon, int32_t imagePosition) {
  ZContent* content = MakePrivate();
  content->SetText(ZString(text));
  content->SetIcon(icon);
  content->ImagePosition = imagePosition;
}

ZContentRef::ZContentRef(const ZContentRef& other) noexcept : block_(other.block_) {
  if (block_) block_->references.fetch_add(1, std::memory_order_relaxed);
}

ZContentRef& ZContentRef::operator=(const ZContentRef& other) noexcept {
  Block* incoming = other.block_;  // read first: other may be this reference
  if (incoming) incoming->references.fetch_add(1, std::memory_order_relaxed);
  Release();
  block_ = incoming;
  return *this;
}

ZContentRef::ZContentRef(ZContentRef&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}

ZContentRef& ZContentRef::operator=(ZContentRef&& other) noexcept {
  if (this != &other) {
    Release();
    block_ = std::exchange(other.block_, nullptr);
  }
  return *this;
}

ZContentRef::~ZContentRef() { Release(); }

void ZContentRef::Release() noexcept {
  Block* block = std::exchange(block_, nullptr);
  if (block && block->references.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete block;
}

const ZContent* ZContentRef::Get() const { return block_ ? &block_->content : nullptr; }

ZContent* ZContentRef::MakePrivate() {
  if (!block_) {
    block_ = new Block;
  } else if (block_->references.load(std::memory_order_acquire) > 1) {
    auto copy = std::make_unique<Block>(block_->content);
    Release();
    block_ = copy.release();
  }
  return &block_->content;
}

void ZContentRef::FromText(const ZString& text, uint8_t flags) {
  auto block = std::make_unique<Block>();
  block->content.SetText(text);
  block->content.TextFlags = flags;
  Release();
  block_ = block.release();
}

void ZContentRef::FromVariant(const ZVariant& value, uint8_t flags) { FromText(value.ToString(), flags); }

ZContentRef ZContentRef::FromFormattedText(const ZFormatter& text, uint8_t flags) {
  return ZContentRef(text.GetResult(), flags);
}

ZContentRef ZContentRef::FromImage(ZAlphaMask* mask, int32_t colorIndex, uint8_t fitFlags) {
  ZContentRef ref;
  ZContent* content = ref.MakePrivate();
  content->SetAlphaMask(mask, colorIndex);
  content->ImageFitFlags = fitFlags;
  return ref;
}

ZContentRef CreateIconContent(int32_t icon, uint8_t fitFlags) {
  ZContentRef ref;
  ZContent* content = ref.MakePrivate();
  content->SetIcon(icon);
  content->ImageFitFlags = fitFlags;
  return ref;
}

ZString ZContentRef::GetText() const {
  if (!block_) return ZString();
  const ZContent& content = block_->content;
  if (!content.Provider) return content.Text;
  ZString text;
  content.Provider(text, *this);
  return text;
}

void ZContentRef::SetText(const ZString& text) {
  ZContent* content = MakePrivate();
  content->Text = text;
  content->Flags |= ZContent::kHasText;
}

uint8_t ZContentRef::GetTextFlags() const { return block_ ? block_->content.TextFlags : 0; }

int32_t ZContentRef::GetReferenceCount() const {
  return block_ ? block_->references.load(std::memory_order_relaxed) : 0;
}

uint8_t ZContentRef::GetCheckState() const { return block_ ? block_->content.CheckState : 0; }

void ZContentRef::SetCheckState(uint8_t state) {
  if (!block_) return;
  MakePrivate()->CheckState = state;
}
