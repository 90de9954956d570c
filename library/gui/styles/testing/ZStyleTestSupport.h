// ZStyleTestSupport.h
//
// Test stand-ins for the style tests: a style that supplies the concrete style's borders
// and caption heights from plain tables, resource libraries built from text XML with
// entries, and a window with children to ask about.
//
//   ZFrameStyle style;
//   style.SetResources(StyleLibrary("<style><fonts>...</fonts></style>"));
//   style.LoadStyle(nullptr);
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/resource/testing/ZResourceLibraryBytes.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

// The seven font elements a definition must have.
inline const char* kRequiredFonts = "<normal/><bold/><italic/><small/><large1/><large2/><large3/>";

inline std::string MinimalDefinition(const std::string& rootAttributes = "", const std::string& more = "") {
  return "<style " + rootAttributes + "><fonts>" + kRequiredFonts + "</fonts>" + more + "</style>";
}

inline void ParseXML(ZXMLNode& node, const std::string& text) {
  ZMemoryStream stream;
  stream.Attach(static_cast<const void*>(text.data()), int32_t(text.size()));
  node.LoadTextXML(stream);
}

// The stream form of a library whose definition is the given text XML, with entries.
inline std::string StyleLibraryBytes(const std::string& definition,
                                     const std::map<std::string, std::string>& entries = {}) {
  ZResourceLibraryBytes bytes;
  ZXMLNode parsed;
  ParseXML(parsed, definition);
  for (const auto& [name, data] : entries) bytes.Add("resource", name.c_str(), data, false);
  // The library's root takes the definition's attributes and children beside "resources".
  bytes.definition_.Merge(parsed);
  return bytes.Build();
}

inline ZResourceLibrary* StyleLibrary(const std::string& definition,
                                      const std::map<std::string, std::string>& entries = {}) {
  const std::string bytes = StyleLibraryBytes(definition, entries);
  ZMemoryStream stream;
  stream.Attach(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  auto library = std::make_unique<ZResourceLibrary>();
  library->Load(stream);
  return library.release();
}

// A "MASK" stream of a w x h mask filled with v.
inline std::string MaskBytes(int32_t w, int32_t h, uint8_t v) {
  std::string s("MASK");
  const int32_t header[4] = {w, h, 0, 0};
  s.append(reinterpret_cast<const char*>(header), sizeof header);
  s.append(size_t(w) * h, char(v));
  return s;
}

// An uncompressed 32-bit TGA of w x h pixels of one colour (0xAARRGGBB).
inline std::string TgaBytes(int32_t w, int32_t h, uint32_t argb) {
  std::string s(18, '\0');
  s[2] = 2;
  s[12] = char(w & 0xFF), s[13] = char(w >> 8), s[14] = char(h & 0xFF), s[15] = char(h >> 8);
  s[16] = 32;
  s[17] = 0x28;
  for (int32_t i = 0; i < w * h; ++i) s.append(reinterpret_cast<const char*>(&argb), 4);
  return s;
}

// The concrete style's answers from tables: per-type outer and inner borders and one
// caption record (height and top border) for every captioned type.
class ZFrameStyle : public ZStyle {
public:
  using ZStyle::GetColor;

  ZPoint& GetControlBorders(ZPoint& out, int32_t type, bool inner) override {
    const auto& table = inner ? innerBorders : outerBorders;
    auto it = table.find(type);
    return out = it == table.end() ? ZPoint() : it->second;
  }
  int32_t GetCaptionHeight(int32_t type, int32_t kind, bool window) override {
    if (kind < 1 || kind > 3 || !(type == 2 || type == 3 || type == 4 || type == 17 || type == 23)) return 0;
    return captionHeight + (window ? 0 : topBorder);
  }

  std::map<int32_t, ZPoint> outerBorders, innerBorders;
  int32_t captionHeight = 0;
  int32_t topBorder = 0;
};

// A top-level window (type "window") with children, owning them.
class ZStyleTestWindow {
public:
  ZStyleTestWindow() : window(new ZControl(nullptr, "Window")) { window->controlType = 2; }
  ~ZStyleTestWindow() { delete window; }
  ZControl* Add(int32_t type, ZPoint size) {
    auto* c = new ZControl(window, "Child");
    c->controlType = type;
    c->size = size;
    return c;
  }
  ZControl* window;
};
