/*
 * Moves raw blocks, text and XML trees between the toolkit and the X11 clipboard. Copying turns a
 * tree into text, the text into a UTF-16 block and hands that to ZX11Clipboard; pasting takes the
 * same path backwards, with a fallback to 8-bit text. Results other than kOk leave as a ZException
 * built by Fail, so callers need no status checks.
 */
#include "library/gui/window/ZClipboard.h"

#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/x11/ZX11Clipboard.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// The result picks the opening sentence, and the UTF-8 reason follows its trailing space. Any
// result besides kCannotOpen and kNoData counts as an access error.
[[noreturn]] void Fail(ZX11Clipboard::Result result, const std::string& reason) {
  const char* text = result == ZX11Clipboard::kCannotOpen ? "Error opening system clipboard. "
                     : result == ZX11Clipboard::kNoData   ? "No data present in clipboard. "
                                                          : "Error accessing system clipboard. ";
  ZString message(text);
  std::u16string units = ZPlatformUtf8ToUtf16(reason);
  message.Append(ZString(units.c_str(), int32_t(units.size())));
  throw ZException(ZString(), message, 0);
}

[[noreturn]] void FailMemory() {
  throw ZException(ZString(), ZString("System memory error occurred. Not enough memory."), 0);
}

ZString FromUtf8(const uint8_t* data, size_t size) {
  std::u16string units = ZPlatformUtf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  return ZString(units.c_str(), int32_t(units.size()));
}

} // namespace

void ClipboardSetData(uint32_t format, ZBuffer data) {
  if (data.GetSize() <= 0) return;
  std::vector<uint8_t> bytes;
  try {
    bytes.assign(data.GetData(), data.GetData() + data.GetSize());
  } catch (const std::bad_alloc&) {
    FailMemory();
  }
  std::string reason;
  ZX11Clipboard::Result result = ZX11Clipboard::Instance().Offer(format, bytes, reason);
  if (result != ZX11Clipboard::kOk) Fail(result, reason);
}

void ClipboardGetData(uint32_t format, ZBuffer& out) {
  std::vector<uint8_t> bytes;
  std::string reason;
  ZX11Clipboard::Result result = ZX11Clipboard::Instance().Read(format, bytes, reason);
  if (result != ZX11Clipboard::kOk) Fail(result, reason);
  // ZBuffer sizes are int32_t, so a larger block must be refused before the cast below.
  if (bytes.size() > size_t(INT32_MAX)) Fail(ZX11Clipboard::kAccessFailed, "The clipboard data is too large.");
  try {
    out.Resize(int32_t(bytes.size()));
  } catch (...) {
    FailMemory();
  }
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (!bytes.empty()) std::memcpy(out.GetData(), bytes.data(), std::min(size_t(out.GetSize()), bytes.size()));
}

// The zero unit makes even an empty text a two-byte block, so it passes the size check in
// ClipboardSetData and replaces the old content.
void ClipboardCopyText(const ZString& text) { ClipboardSetData(13, text.ToUTF16Buffer(true)); }

ZString ClipboardUnicodeBlockText(const ZBuffer& block) {
  const uint8_t* b = block.GetData();
  std::u16string units;
  // An odd last byte is ignored: 5 bytes give at most two units. The low byte comes first, so AC
  // 20 reads as U+20AC.
  for (int32_t i = 0; i + 1 < block.GetSize(); i += 2) {
    char16_t u = char16_t(b[i] | b[i + 1] << 8);
    if (u == 0) break;
    units += u;
  }
  return ZString(units.c_str(), int32_t(units.size()));
}

ZString ClipboardByteBlockText(const ZBuffer& block) {
  std::u16string units;
  for (int32_t i = 0; i < block.GetSize() && block.GetData()[i] != 0; ++i) units += char16_t(block.GetData()[i]);
  return ZString(units.c_str(), int32_t(units.size()));
}

ZString ClipboardLineFeeds(const ZString& text) {
  std::u16string units;
  units.reserve(size_t(text.Length()));
  // Each unit is replaced on its own, so the length stays the same and a CR LF pair becomes two
  // line feeds.
  for (int32_t i = 0; i < text.Length(); ++i) units += text.At(i) == 13 ? char16_t(10) : text.At(i);
  return ZString(units.c_str(), int32_t(units.size()));
}

ZString ClipboardGetText() {
  ZString text;
  try {
    ZBuffer block;
    // Any ZException here leads to the 8-bit attempt, not just missing data. If that fails too,
    // its exception is the one the caller sees.
    ClipboardGetData(13, block);
    text = ClipboardUnicodeBlockText(block);
  } catch (const ZException&) {
    ZBuffer bytes;
    ClipboardGetData(1, bytes);
    text = ClipboardByteBlockText(bytes);
  }
  return ClipboardLineFeeds(text);
}

ZString ClipboardXMLText(const ZXMLNode& node, bool compact) {
  ZString text;
  if (compact) {
    node.ToBase64Text(text);
  } else {
    ZMemoryStream memory;
    node.WriteTextXML(memory, false, false);
    // The stream holds UTF-8 without a terminator, so the size is passed along.
    text = FromUtf8(memory.GetData(), size_t(memory.GetSize()));
  }
  return text;
}

void ClipboardCopyXML(const ZXMLNode& node, bool compact) { ClipboardCopyText(ClipboardXMLText(node, compact)); }

void ClipboardLoadXMLText(ZXMLNode& node, const ZString& text) {
  if (text.IsEmpty()) {
    node.Clear();
    return;
  }
  ZMemoryStream memory;
  memory.WriteText(text);
  // Writing leaves the position at the end; without the rewind Load would find nothing to read.
  memory.Seek(0, ZStream::kBegin);
  // Read apart first: a text that does not load leaves the node as it was.
  ZXMLNode read;
  read.Load(memory);
  node.TakeContents(read);
}

void ClipboardPasteXML(ZXMLNode& node) { ClipboardLoadXMLText(node, ClipboardGetText()); }
