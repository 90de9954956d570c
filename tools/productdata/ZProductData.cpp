// productdata: the build step that makes the product's embedded data.
//
//   productdata definition <definition.xml> <out.cpp>
//     Reads the text XML definition with the framework's reader, checks its shape and
//     writes it as zlib-compressed ZBX, embedded as kEmbeddedDefinition.
//   productdata configuration <configuration.xml> <out.cpp>
//     The same for the engine configuration (root "Vexasettings" with a "Plugins" layout),
//     embedded as ZProductConfiguration. A link's "BankValues" (its target value per bank,
//     decimals in the C locale, as many as its multiparameter's "BankCount") becomes the
//     link element's value block of 64-bit little-endian values with "ExtRes" 1, the form
//     the engine stores.
//   productdata pictures <out.cpp>
//     Draws the skin pictures (placeholder artwork: a frame and the state number in each
//     state) and writes them as ZIMG in each picture's type, embedded as kSkinPictures.
//   productdata rotaryir <out.cpp>
//     Makes the rotary speaker's angle and cabinet impulse-response libraries from their
//     models (ZRotaryIRGenerator.h), embedded as ZRotaryIRData.
//
// Exits non-zero with a message on any failure, leaving no output file behind.
#include "library/core/string/ZException.h"
#include "library/io/picture/testing/ZIMGWriter.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/ZPlatformText.h"
#include "tools/productdata/ZRotaryIRGenerator.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string Utf8(const ZString& text) {
  std::u16string wide;
  for (int32_t i = 0; i < text.Length(); ++i) wide += text[i];
  return ZPlatformUtf16ToUtf8(wide);
}

// Bytes as a C++ string literal, in lines; printable characters stay readable.
void WriteLiteral(std::ostream& out, const uint8_t* data, size_t size) {
  static const char kHex[] = "0123456789abcdef";
  std::string line = "    \"";
  bool afterEscape = false;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t c = data[i];
    const bool hexDigit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?' && !(afterEscape && hexDigit)) {
      line += char(c);
      afterEscape = false;
    } else {
      line += "\\x";
      line += kHex[c >> 4];
      line += kHex[c & 15];
      afterEscape = true;
    }
    if (line.size() >= 120) {
      out << line << "\"\n";
      line = "    \"";
      afterEscape = false;
    }
  }
  out << line << "\"";
}

void WriteFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".part";
  {
    std::ofstream file(temporary, std::ios::binary);
    file << text;
    if (!file) throw std::runtime_error("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write " + path);
}

int Definition(const std::string& input, const std::string& output) {
  ZXMLNode root;
  const std::u16string wide = ZPlatformUtf8ToUtf16(input);
  const ZString path(wide.data(), int32_t(wide.size()));
  root.LoadFromFile(path);
  if (!ZXMLNode::SameName(root.GetName(), ZString("plugin"))) throw std::runtime_error("the root element is not plugin");
  int32_t controls = 0;
  for (ZXMLNode* child = root.GetFirstChild(); child; child = child->GetNext()) {
    if (!ZXMLNode::SameName(child->GetName(), ZString("control")))
      throw std::runtime_error("unexpected element " + Utf8(child->GetName()));
    ++controls;
  }
  ZMemoryStream packed;
  root.WriteZBX(packed, true);
  std::ostringstream out;
  out << "// Made by tools/productdata from product/definition: " << controls << " controls, "
      << packed.GetLength() << " bytes of compressed ZBX.\n"
      << "#include \"product/ZProductDefinition.h\"\n\n"
      << "const uint8_t* const ZProductDefinition::kData = reinterpret_cast<const uint8_t*>(\n";
  WriteLiteral(out, packed.GetData(), size_t(packed.GetLength()));
  out << ");\nconst int32_t ZProductDefinition::kSize = " << packed.GetLength() << ";\n";
  WriteFile(output, out.str());
  return 0;
}

// The decimals of `text`, separated by blanks; anything else throws.
std::vector<double> Decimals(const std::string& text) {
  std::vector<double> values;
  const char* at = text.data();
  const char* const end = at + text.size();
  while (true) {
    while (at < end && *at == ' ') ++at;
    if (at == end) return values;
    double value = 0.0;
    const auto [next, failure] = std::from_chars(at, end, value);
    if (failure != std::errc() || (next < end && *next != ' ')) throw std::runtime_error("not a decimal in \"" + text + "\"");
    values.push_back(value);
    at = next;
  }
}

// Turns every link's "BankValues" below `node` into its value block (see the top).
void PackBankValues(ZXMLNode& node, int32_t bankCount) {
  const ZHashedString banks("BankValues");
  for (ZXMLNode* child = node.GetFirstChild(); child; child = child->GetNext()) {
    int32_t count = bankCount;
    if (child->HasAttribute(ZHashedString("BankCount"))) count = child->GetCachedAttribute().GetInt32();
    PackBankValues(*child, count);
  }
  if (!node.HasAttribute(banks)) return;
  ZString text;
  node.GetCachedAttribute().GetString(text);
  const std::vector<double> values = Decimals(Utf8(text));
  ZString link;
  node.GetAttributeString(link, ZHashedString("ParameterName"), ZString());
  if (int32_t(values.size()) != bankCount)
    throw std::runtime_error("the link to " + Utf8(link) + " has " + std::to_string(values.size()) +
                             " bank values for " + std::to_string(bankCount) + " banks");
  std::vector<uint8_t> bytes;
  for (double value : values) {
    if (!(value >= 0.0 && value <= 1.0)) throw std::runtime_error("a bank value of " + Utf8(link) + " is outside 0..1");
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int b = 0; b < 8; ++b) bytes.push_back(uint8_t(bits >> (8 * b)));
  }
  node.RemoveAttribute(banks);
  ZVariant extended;
  extended.SetInt8(1);
  node.SetAttribute(ZHashedString("ExtRes"), extended);
  node.SetValueBuffer(bytes.data(), int32_t(bytes.size()), false);
}

int Configuration(const std::string& input, const std::string& output) {
  ZXMLNode root;
  const std::u16string wide = ZPlatformUtf8ToUtf16(input);
  root.LoadFromFile(ZString(wide.data(), int32_t(wide.size())));
  if (!ZXMLNode::SameName(root.GetName(), ZString("Vexasettings")))
    throw std::runtime_error("the root element is not Vexasettings");
  if (!root.HasSubItem(ZString("Plugins"))) throw std::runtime_error("no Plugins layout");
  // A multiparameter without "BankCount" has the engine's 4 banks.
  PackBankValues(root, 4);
  ZMemoryStream packed;
  root.WriteZBX(packed, true);
  std::ostringstream out;
  out << "// Made by tools/productdata from product/configuration: " << packed.GetLength()
      << " bytes of compressed ZBX.\n"
      << "#include \"product/ZProductDocuments.h\"\n\n"
      << "const uint8_t* const ZProductConfiguration::kData = reinterpret_cast<const uint8_t*>(\n";
  WriteLiteral(out, packed.GetData(), size_t(packed.GetLength()));
  out << ");\nconst int32_t ZProductConfiguration::kSize = " << packed.GetLength() << ";\n";
  WriteFile(output, out.str());
  return 0;
}

// A picture of the skin: name, size, type, frame height and the number of states stacked
// vertically.
struct PictureLayout {
  const char* name;
  int32_t width, height, type, frameHeight, states;
};

const PictureLayout kPictures[] = {
    {"A", 20, 60, 0, 0, 1},
    {"B", 20, 60, 0, 0, 1},
    {"Bypass", 86, 172, 0, 0, 2},
    {"ColourBG", 130, 130, 0, 0, 1},
    {"ColourROT", 130, 130, 0, 0, 1},
    {"COPY", 70, 60, 0, 0, 1},
    {"db", 26, 18, 0, 0, 1},
    {"Delay1BP", 96, 140, 0, 0, 2},
    {"Delay2BP", 96, 140, 0, 0, 2},
    {"Dispersion", 98, 4998, 2, 98, 51},
    {"DryWetOut", 132, 132, 0, 0, 1},
    {"DUALSWITCH", 525, 1076, 2, 0, 4},
    {"Feed", 98, 4998, 2, 98, 51},
    {"FeedbackFilter", 220, 92, 0, 0, 2},
    {"FeedbackGain", 214, 5136, 0, 0, 24},
    {"FeedbackGainROT", 214, 214, 0, 0, 1},
    {"Freeze", 220, 92, 0, 0, 2},
    {"HP", 42, 54, 0, 0, 1},
    {"L", 30, 40, 0, 0, 1},
    {"Level", 98, 4998, 2, 98, 51},
    {"Logo", 261, 442, 2, 0, 1},
    {"LP", 42, 54, 0, 0, 1},
    {"meterBG", 40, 1240, 1, 0, 1},
    {"meterHL", 40, 1240, 1, 0, 1},
    {"MeterSliderI", 52, 32, 0, 0, 1},
    {"MeterSliderO", 52, 32, 0, 0, 1},
    {"Modulation1BP", 176, 140, 0, 0, 2},
    {"Modulation2BP", 176, 140, 0, 0, 2},
    {"oversampling", 226, 240, 0, 0, 4},
    {"PANIC", 20, 60, 0, 0, 1},
    {"PanoramaBG", 132, 132, 0, 0, 1},
    {"PanoramaROT", 132, 132, 0, 0, 1},
    {"perc", 20, 18, 0, 0, 1},
    {"plugin", 2320, 1600, 1, 0, 1},
    {"R", 30, 40, 0, 0, 1},
    {"Rate", 98, 4998, 2, 0, 51},
    {"REDO", 70, 60, 0, 0, 1},
    {"Smile", 472, 12342, 2, 0, 51},
    {"Sync", 220, 92, 0, 0, 2},
    {"UNDO", 70, 60, 0, 0, 1},
};

// 3 x 5 digits, one row a byte (bit 2 leftmost).
const uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
                                {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

struct Canvas {
  int32_t width, height;
  std::vector<uint8_t> pixels;
  void Put(int32_t x, int32_t y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = uint8_t(argb);
    p[1] = uint8_t(argb >> 8);
    p[2] = uint8_t(argb >> 16);
    p[3] = uint8_t(argb >> 24);
  }
  void Fill(int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t argb) {
    for (int32_t y = y0; y < y0 + h; ++y)
      for (int32_t x = x0; x < x0 + w; ++x) Put(x, y, argb);
  }
};

// Each state: a translucent panel, a frame, and its number in the middle.
Canvas Draw(const PictureLayout& layout) {
  Canvas canvas{layout.width, layout.height, std::vector<uint8_t>(size_t(layout.width) * size_t(layout.height) * 4)};
  const int32_t stateHeight = layout.height / layout.states;
  const bool opaque = layout.type == 1;
  for (int32_t s = 0; s < layout.states; ++s) {
    const int32_t top = s * stateHeight;
    const uint8_t shade = uint8_t(40 + 150 * s / (layout.states > 1 ? layout.states - 1 : 1));
    canvas.Fill(0, top, layout.width, stateHeight, (opaque ? 0xFF000000u : 0x60000000u) | 0x0C1B24u);
    const int32_t border = std::max(1, std::min(layout.width, stateHeight) / 40);
    const uint32_t frame = 0xFF000000u | uint32_t(shade) << 16 | 0x9B54u;
    canvas.Fill(0, top, layout.width, border, frame);
    canvas.Fill(0, top + stateHeight - border, layout.width, border, frame);
    canvas.Fill(0, top, border, stateHeight, frame);
    canvas.Fill(layout.width - border, top, border, stateHeight, frame);
    const std::string number = std::to_string(s);
    const int32_t digits = int32_t(number.size());
    const int32_t scale = std::max(1, std::min((layout.width - 4 * border) / (4 * digits), (stateHeight - 4 * border) / 6));
    const int32_t x0 = (layout.width - (4 * digits - 1) * scale) / 2;
    const int32_t y0 = top + (stateHeight - 5 * scale) / 2;
    for (int32_t d = 0; d < digits; ++d)
      for (int32_t row = 0; row < 5; ++row)
        for (int32_t col = 0; col < 3; ++col)
          if (kDigits[number[size_t(d)] - '0'][row] & (4 >> col))
            canvas.Fill(x0 + (d * 4 + col) * scale, y0 + row * scale, scale, scale, 0xFFEEEEEEu);
  }
  return canvas;
}

int Pictures(const std::string& output) {
  std::ostringstream out;
  out << "// Made by tools/productdata: the skin pictures as ZIMG, placeholder artwork.\n"
      << "#include \"product/ZSkinPictures.h\"\n\nnamespace {\n\n";
  std::vector<size_t> sizes;
  for (size_t i = 0; i < std::size(kPictures); ++i) {
    const PictureLayout& layout = kPictures[i];
    const Canvas canvas = Draw(layout);
    std::vector<uint8_t> bytes;
    if (layout.type == 0) bytes = ZIMGWriter::Pixels(layout.width, layout.height, canvas.pixels.data());
    else if (layout.type == 1) bytes = ZIMGWriter::JPEG(layout.width, layout.height, canvas.pixels.data(), 75);
    else bytes = ZIMGWriter::JPEGWithAlpha(layout.width, layout.height, layout.frameHeight, canvas.pixels.data(), 75);
    sizes.push_back(bytes.size());
    out << "// " << layout.name << "\nconst char kPicture" << i << "[] =\n";
    WriteLiteral(out, bytes.data(), bytes.size());
    out << ";\n\n";
  }
  out << "} // namespace\n\nconst ZSkinPictures::Entry ZSkinPictures::kEntries[ZSkinPictures::kCount] = {\n";
  for (size_t i = 0; i < std::size(kPictures); ++i)
    out << "    {\"" << kPictures[i].name << "\", reinterpret_cast<const uint8_t*>(kPicture" << i << "), " << sizes[i]
        << "},\n";
  out << "};\n";
  WriteFile(output, out.str());
  return 0;
}

int RotaryIR(const std::string& output) {
  const std::vector<uint8_t> angles = MakeRotaryAngleLibrary();
  const std::vector<uint8_t> cabinet = MakeRotaryCabinetLibrary();
  std::ostringstream out;
  out << "// Made by tools/productdata: the rotary speaker's impulse-response libraries, generated from\n"
      << "// the models of tools/productdata/ZRotaryIRGenerator.h.\n"
      << "#include \"modules/rotary/ZRotaryIRData.h\"\n\n"
      << "const uint8_t* const ZRotaryIRData::kAngleLibrary = reinterpret_cast<const uint8_t*>(\n";
  WriteLiteral(out, angles.data(), angles.size());
  out << ");\nconst int32_t ZRotaryIRData::kAngleLibrarySize = " << angles.size() << ";\n\n"
      << "const uint8_t* const ZRotaryIRData::kCabinetLibrary = reinterpret_cast<const uint8_t*>(\n";
  WriteLiteral(out, cabinet.data(), cabinet.size());
  out << ");\nconst int32_t ZRotaryIRData::kCabinetLibrarySize = " << cabinet.size() << ";\n";
  WriteFile(output, out.str());
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::strcmp(argv[1], "definition") == 0) return Definition(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "configuration") == 0) return Configuration(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "pictures") == 0) return Pictures(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "rotaryir") == 0) return RotaryIR(argv[2]);
    std::cerr << "usage: productdata definition <definition.xml> <out.cpp> | configuration <configuration.xml> "
                 "<out.cpp> | pictures <out.cpp> | rotaryir <out.cpp>\n";
    return 2;
  } catch (const ZException& e) {
    std::cerr << "productdata: " << Utf8(e.GetMessage()) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "productdata: " << e.what() << "\n";
  }
  return 1;
}
