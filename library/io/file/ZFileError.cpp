/*
 * Turns the system's last error and one or two paths into the text of a thrown ZException.
 */
#include "library/io/file/ZFileError.h"

#include "library/core/module/ZSystemServices.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"

void ThrowFileError(const char* text, const ZString& path, const ZString* second) {
  // Read before the formatting below, which could change the system's error.
  const ZString description = GetLastErrorDescription();
  ZFormatter formatter = Format(text);
  formatter.Arg(path);
  if (second) formatter.Arg(*second);
  ZString message = formatter.GetResult();
  if (!description.IsEmpty()) {
    message.Append(" ");
    message.Append(description);
  }
  throw ZException(message);
}
