#include "library/io/ui/ZContentRef.h"

#include "library/io/variant/ZVariant.h"

#include <atomic>
#include <memory>
#include <utility>

struct ZContentRef::Content {
  std::atomic<int32_t> references{1};
  ZString text;
  uint8_t textFlags = 0;
  uint8_t checkState = 0;
};

ZContentRef::ZContentRef(const ZContentRef& other) noexcept : content_(other.content_) {
  if (content_) content_->references.fetch_add(1, std::memory_order_relaxed);
}

ZContentRef& ZContentRef::operator=(const ZContentRef& other) noexcept {
  Content* incoming = other.content_;  // read first: other may be this reference
  if (incoming) incoming->references.fetch_add(1, std::memory_order_relaxed);
  Release();
  content_ = incoming;
  return *this;
}

ZContentRef::ZContentRef(ZContentRef&& other) noexcept : content_(std::exchange(other.content_, nullptr)) {}

ZContentRef& ZContentRef::operator=(ZContentRef&& other) noexcept {
  if (this != &other) {
    Release();
    content_ = std::exchange(other.content_, nullptr);
  }
  return *this;
}

ZContentRef::~ZContentRef() { Release(); }

void ZContentRef::Release() noexcept {
  Content* content = std::exchange(content_, nullptr);
  if (content && content->references.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete content;
}

void ZContentRef::FromText(const ZString& text, uint8_t flags) {
  auto content = std::make_unique<Content>();
  content->text = text;
  content->textFlags = flags;
  Release();
  content_ = content.release();
}

void ZContentRef::FromVariant(const ZVariant& value, uint8_t flags) { FromText(value.ToString(), flags); }

ZString ZContentRef::GetText() const { return content_ ? content_->text : ZString(); }

uint8_t ZContentRef::GetTextFlags() const { return content_ ? content_->textFlags : 0; }

int32_t ZContentRef::GetReferenceCount() const {
  return content_ ? content_->references.load(std::memory_order_relaxed) : 0;
}

uint8_t ZContentRef::GetCheckState() const { return content_ ? content_->checkState : 0; }

void ZContentRef::SetCheckState(uint8_t state) {
  if (!content_) return;
  if (content_->references.load(std::memory_order_acquire) > 1) {
    auto copy = std::make_unique<Content>();
    copy->text = content_->text;
    copy->textFlags = content_->textFlags;
    copy->checkState = content_->checkState;
    Release();
    content_ = copy.release();
  }
  content_->checkState = state;
}
