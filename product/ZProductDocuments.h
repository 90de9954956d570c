// ZProductDocuments.h
//
// The two documents the product plug-in is built from, both compiled into the library as
// zlib-compressed ZBX by tools/productdata: the product definition (ZProductDefinition)
// and the engine configuration, the patch the modular engine loads at every
// initialisation (product/configuration/Vexasettings.xml). Tests put other bytes in
// their place for a scope.
//
//   ZProductDocument configuration = ZProductDocuments::Configuration();
//   ZProductDocuments::Replace scoped(ZProductDocuments::kDefinition, bytes, size);
//
// Read on any thread; a replacement belongs to one test at a time.
#pragma once

#include <cstdint>

struct ZProductDocument {
  const uint8_t* data = nullptr;
  int32_t size = 0;
};

// The embedded engine configuration (made by the build step).
class ZProductConfiguration {
public:
  static const uint8_t* const kData;
  static const int32_t kSize;
};

class ZProductDocuments {
public:
  enum Kind : int32_t { kDefinition = 0, kConfiguration, kKinds };

  // The bytes in use: a replacement when one is in place, else the embedded document.
  static ZProductDocument Get(Kind kind);
  static ZProductDocument Definition() { return Get(kDefinition); }
  static ZProductDocument Configuration() { return Get(kConfiguration); }

  // Uses `data` (not copied; it must outlive the scope) in place of a document.
  class Replace {
  public:
    Replace(Kind kind, const void* data, int32_t size);
    ~Replace();
    Replace(const Replace&) = delete;
    Replace& operator=(const Replace&) = delete;

  private:
    Kind kind_;
    ZProductDocument previous_;
  };
};
