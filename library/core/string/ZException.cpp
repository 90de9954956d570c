/*
 * Builds exceptions from plain or formatted messages and sends report texts to the sink, which
 * takes UTF-16. Formatted messages are resolved in the constructor, so the exception holds
 * finished text.
 */
#include "library/core/string/ZException.h"

#include "library/core/string/ZFormatter.h"
#include "library/platform/ZReportSink.h"

#include <string>

ZException::ZException(const ZString& context, const ZString& message, int32_t code)
    : context(context), message(message), code(code) {}

ZException::ZException(const ZString& message, int32_t code) : message(message), code(code) {}

ZException::ZException(const ZString& context, const ZFormatter& message, int32_t code)
    : context(context), message(message.GetResult()), code(code) {}

ZException::ZException(const ZFormatter& message, int32_t code) : message(message.GetResult()), code(code) {}

ZException::~ZException() = default;

void ZReport(const ZString& text) {
  if (!text.IsAnsi()) {
    ZReportSink::Send(std::u16string_view(text.WideText(), size_t(text.Length())));
    return;
  }
  std::u16string wide(size_t(text.Length()), u'\0');
  // Each 8-bit unit becomes the UTF-16 unit of the same number, so byte E9 arrives as U+00E9.
  for (int32_t i = 0; i < text.Length(); ++i) wide[size_t(i)] = text.At(i);
  ZReportSink::Send(wide);
}

void ZReportSystemException(const char* label) {
  ZReport(Format("SYSTEM EXCEPTION! {0}").Arg(label).GetResult());
}
