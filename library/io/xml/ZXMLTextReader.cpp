// Loading text XML into a node: ZXMLNode::LoadTextXML and ZXMLNode::ParseTextXML.
#include "library/core/string/ZException.h"
#include "library/io/codec/ZTextCodec.h"
#include "library/io/codec/ZTextReadContext.h"
#include "library/io/stream/ZZlibStream.h"
#include "library/io/xml/ZTextTokenizer.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLTreeBuilder.h"

#include <memory>
#include <optional>

namespace {

// Passes reads through. The codecs' line readers take any failure of the stream for the
// end of the data; this keeps the failure so that a damaged or cut-off source is reported
// as such instead of loading as a shorter document.
class ZReadFailureGuard : public ZStream {
public:
  explicit ZReadFailureGuard(ZStream& source) : source_(source) {}

  int32_t Read(void* buffer, int32_t size) override {
    if (failure_) return 0;
    try {
      return source_.Read(buffer, size);
    } catch (const ZException& e) {
      failure_ = e;
      return 0;
    }
  }
  void ThrowIfFailed() const {
    if (failure_) throw *failure_;
  }

private:
  ZStream& source_;
  std::optional<ZException> failure_;
};

// Passes reads through, keeping the first two bytes.
class ZHeaderProbe : public ZStream {
public:
  explicit ZHeaderProbe(ZStream& source) : source_(source) {}

  int32_t Read(void* buffer, int32_t size) override {
    const int32_t got = source_.Read(buffer, size);
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    for (int32_t i = 0; i < got && seen_ < 2; ++i) header_[seen_++] = bytes[i];
    return got;
  }
  // A zlib header (deflate, a valid window, check bits right, no preset dictionary). No
  // text XML document can start like that: its first byte would be text or a control
  // character outside any element.
  bool SawZlibHeader() const {
    if (seen_ < 2) return false;
    const uint32_t cmf = header_[0];
    const uint32_t flg = header_[1];
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0 && (flg & 0x20) == 0;
  }

private:
  ZStream& source_;
  uint8_t header_[2] = {};
  int32_t seen_ = 0;
};

// Reads the rest of the stream, so that the checksum at the end of compressed data is
// checked even when the document ended earlier.
void ReadToEnd(ZStream& stream) {
  uint8_t scrap[4096];
  while (stream.Read(scrap, sizeof(scrap)) > 0) {
  }
}

} // namespace

void ZXMLNode::LoadTextXML(ZStream& stream) {
  int64_t start = 0;
  try {
    start = stream.GetPosition();
  } catch (const ZException&) {
  }
  {
    ZHeaderProbe probe(stream);
    auto inflater = std::make_unique<ZZlibStream>();
    inflater->Open(&probe, false, 100);
    ZXMLNode loaded(name_);
    try {
      loaded.ParseTextXML(*inflater);
      ReadToEnd(*inflater);
      TakeContents(loaded);
      return;
    } catch (const ZException&) {
      // A compressed document that fails is damaged: reading its bytes as text would
      // only hide that.
      if (probe.SawZlibHeader()) throw;
    }
  }
  stream.Seek(start, ZStream::kBegin);
  ParseTextXML(stream);
}

void ZXMLNode::ParseTextXML(ZStream& stream) {
  // Built apart and taken over only when complete, so a failed load leaves this node
  // as it was.
  ZXMLNode built(name_);
  {
    ZReadFailureGuard guard(stream);
    ZTextReadContext reader(guard, FindCodec(ZString("utf-8")));
    reader.BeginReading();
    ZTextTokenizer tokenizer(&reader);
    ZXMLTreeBuilder builder(built);
    bool parsed;
    try {
      parsed = builder.Parse(tokenizer);
    } catch (const ZException&) {
      // The parse error of a cut-off source says less than the source's own failure.
      guard.ThrowIfFailed();
      throw;
    }
    // With an element read the document is complete (input that ends inside one
    // throws), and a failure of the source lay beyond it, in read-ahead.
    if (!builder.HasElement()) {
      guard.ThrowIfFailed();
      if (!parsed) throw ZException("Error parsing a XML file.");
      throw ZException("The XML does not contain any elements.");
    }
  }
  TakeContents(built);
}
