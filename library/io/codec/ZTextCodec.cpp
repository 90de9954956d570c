#include "library/io/codec/ZTextCodec.h"

#include "library/core/codecs/ZCodecTable.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/codec/ZAnsiCodec.h"
#include "library/io/codec/ZCodePageCodec.h"
#include "library/io/codec/ZTextWriteContext.h"
#include "library/io/codec/ZUtf16Codec.h"
#include "library/io/codec/ZUtf8Codec.h"

void ZTextCodec::BeginReading(ZStream&) const {}

void ZTextCodec::BeginWriting(ZStream&) const {}

void ZTextCodec::WriteLine(ZTextWriteContext& context, const ZString& text) const {
  WriteText(context, text);
  WriteText(context, ZString("\n"));
}

const ZTextCodec& FindCodec(const ZString& name) {
  if (name.IsEmpty()) return ZAnsiCodec::Get();
  if (CompareTextNoCase(name, ZString("utf8")) == 0 || CompareTextNoCase(name, ZString("utf-8")) == 0) {
    return ZUtf8Codec::Get();
  }
  if (CompareTextNoCase(name, ZString("utf16")) == 0 || CompareTextNoCase(name, ZString("utf-16")) == 0) {
    return ZUtf16Codec::Get();
  }
  if (const ZCodePage* page = ZCodecTable::Find(name)) return ZCodePageCodec::Get(*page);
  throw ZException(Format("No codec found for encoding {0}.").Arg(name));
}
