// ZEditorLinks.h
//
// The editor's ways out of the plug-in: the product page, the version check page, the
// documentation page (the definition's "wwwhelp", else its "www") and a new mail to
// support (the definition's "email", else the built-in address), with the plug-in's
// identity name as subject. Web addresses go to the system's opener only when they are
// "http:" or "https:" and hold no blank, control or shell character; anything else is
// refused with the opener's error, as is a start that fails.
//
//   ZEditorLinks::OpenDocumentation(plugin);   // nothing for a definition without both
//   ZEditorLinks::ContactSupport(plugin);      // "mailto:support@example.com?subject=Sorvelin"
//
// GUI thread. Failures throw ZException.
#pragma once

#include "library/core/string/ZString.h"

class ZAudioPlugin;

class ZEditorLinks {
public:
  // The publisher's web server, its support address and the product's version.
  static const char* const kPublisherAddress;
  static const char* const kSupportAddress;
  static const char* const kVersion;

  // "{publisher}/{identity}/".
  static void OpenProductPage(ZAudioPlugin& plugin);
  // "{publisher}/{identity}/version-check?v={version}".
  static void OpenVersionCheck(ZAudioPlugin& plugin);
  static void OpenDocumentation(ZAudioPlugin& plugin);
  static void ContactSupport(ZAudioPlugin& plugin);

  // The address in the system's opener; the empty text does nothing.
  static void OpenWebAddress(const ZString& address);
  // "http:" or "https:" (any case) followed only by letters, digits and "-._~:/?#[]@=%+,".
  static bool IsSafeWebAddress(const ZString& address);
  // The identity name as one percent-encoded path segment.
  static ZString ProductPath(ZAudioPlugin& plugin);
};
