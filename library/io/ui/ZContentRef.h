// ZContentRef.h
//
// A shared reference to a content: what a list row, label or menu entry shows. This is
// the text core of it (a text and its layout flags), shared between references and freed
// with the last one; images, rich text and painting join it with the GUI.
//
//   ZContentRef row;
//   row.FromText("Unnamed preset", ZContentRef::kSingleLine | ZContentRef::kVCenter);
//   ZContentRef copy(row);          // same content, count 2
//   copy.GetText();                 // "Unnamed preset"
//
// The reference count is atomic, so references to one content may live on different
// threads; one reference object is used by one thread at a time. Making a content
// allocates.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZVariant;

class ZContentRef {
public:
  // Text layout flags.
  enum : uint8_t { kCenter = 1, kRight = 2, kJustify = 3, kBottom = 4, kVCenter = 8, kSingleLine = 0x10 };

  ZContentRef() = default;
  ZContentRef(const ZContentRef& other) noexcept;
  ZContentRef& operator=(const ZContentRef& other) noexcept;
  ZContentRef(ZContentRef&& other) noexcept;
  ZContentRef& operator=(ZContentRef&& other) noexcept;
  virtual ~ZContentRef();

  // Points this reference at a new content holding a copy of the text (or the value's
  // text form) and the layout flags; the previous content is released.
  void FromText(const ZString& text, uint8_t flags);
  void FromVariant(const ZVariant& value, uint8_t flags);
  // Releases the content; the reference then holds none.
  void Release() noexcept;

  bool IsNull() const { return content_ == nullptr; }
  // The content's text and layout flags; empty and 0 without a content.
  ZString GetText() const;
  uint8_t GetTextFlags() const;
  // How many references share the content (0 without one).
  int32_t GetReferenceCount() const;
  // The check state a row shows (2: the check mark is on); 0 without a content. Setting
  // it first copies a content that other references share; nothing without a content.
  enum : uint8_t { kChecked = 2 };
  uint8_t GetCheckState() const;
  void SetCheckState(uint8_t state);

private:
  struct Content;
  Content* content_ = nullptr;
};
