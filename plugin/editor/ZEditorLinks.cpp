/*
 * Builds addresses from the plug-in's identity name and the root attributes of its definition,
 * then hands them to the system's opener. Web pages go through OpenWebAddress, which ignores an
 * empty text and throws for one that IsSafeWebAddress refuses. The support mail goes straight to
 * Launch once MailAddress has encoded it.
 */
#include "plugin/editor/ZEditorLinks.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZFileError.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginDefinition.h"

#include <cerrno>

const char* const ZEditorLinks::kPublisherAddress = "https://www.example.com";
const char* const ZEditorLinks::kSupportAddress = "support@example.com";
const char* const ZEditorLinks::kVersion = "1.3";

namespace {

// The fallback stands when there is no definition or no root; otherwise it also serves as the
// default of the attribute read.
ZString RootText(ZAudioPlugin& plugin, const char* key, const ZString& fallback) {
  ZString text = fallback;
  ZPluginDefinition* definition = plugin.GetPluginDefinition();
  if (definition && definition->GetRoot()) definition->GetRoot()->GetAttributeString(text, ZHashedString(key), fallback);
  return text;
}

bool StartsWithNoCase(const ZString& text, const char* prefix) {
  const ZString start(prefix);
  return text.Length() > start.Length() && CompareTextNoCase(text, 0, start, 0, start.Length()) == 0;
}

// Launches the opener with the address as its one argument; a failed start throws.
void Launch(const ZString& address) {
  ZExecuteFileInfo info;
  info.file = address;
  info.shellOnly = true;
  ZFile::ExecuteFile(info);
}

} // namespace

bool ZEditorLinks::IsSafeWebAddress(const ZString& address) {
  if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://")) return false;
  // "&" and ";" are not in the list, so a query that joins two parameters with "&" is refused.
  // Letters outside ASCII must arrive percent-encoded.
  static const char16_t kAllowed[] = u"-._~:/?#[]@=%+,";
  for (int32_t i = 0; i < address.Length(); ++i) {
    const char16_t c = address.At(i);
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) continue;
    bool allowed = false;
    for (const char16_t* a = kAllowed; *a; ++a) allowed = allowed || *a == c;
    if (!allowed) return false;
  }
  return true;
}

void ZEditorLinks::OpenWebAddress(const ZString& address) {
  if (address.IsEmpty()) return;
  if (!IsSafeWebAddress(address)) {
    // No system call has failed at this point, so errno is set by hand; otherwise it would still
    // hold whatever an earlier call left there.
    errno = EINVAL;
    ThrowFileError("Could not execute file \"{0}\".", address);
  }
  Launch(address);
}

// A "/" in the name is encoded too: "My Delay/2" becomes "My%20Delay%2F2" and adds no path level.
ZString ZEditorLinks::ProductPath(ZAudioPlugin& plugin) { return ZFile::PercentEncode(plugin.GetPluginName(), false); }

void ZEditorLinks::OpenProductPage(ZAudioPlugin& plugin) {
  OpenWebAddress(Format("{0}/{1}/").Arg(ZString(kPublisherAddress)).Arg(ProductPath(plugin)).GetResult());
}

void ZEditorLinks::OpenVersionCheck(ZAudioPlugin& plugin) {
  OpenWebAddress(Format("{0}/{1}/version-check?v={2}")
                     .Arg(ZString(kPublisherAddress))
                     .Arg(ProductPath(plugin))
                     .Arg(ZFile::PercentEncode(ZString(kVersion), false))
                     .GetResult());
}

// "www" is read first because it is the fallback for "wwwhelp". With neither set the text is empty
// and OpenWebAddress returns without starting anything.
void ZEditorLinks::OpenDocumentation(ZAudioPlugin& plugin) {
  const ZString www = RootText(plugin, "www", ZString());
  OpenWebAddress(RootText(plugin, "wwwhelp", www));
}

void ZEditorLinks::ContactSupport(ZAudioPlugin& plugin) {
  const ZString address = RootText(plugin, "email", ZString(kSupportAddress));
  // The address is percent-encoded into the mailto: URL, so it cannot carry anything else.
  Launch(ZFile::MailAddress(address, plugin.GetPluginName()));
}
