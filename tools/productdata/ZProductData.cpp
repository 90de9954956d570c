// productdata: the build step that makes the product's embedded data.
//
//   productdata definition <definition.xml> <out.cpp>
//     Reads the text XML definition with the framework's reader, checks its shape and
//     writes it as zlib-compressed ZBX, embedded as kEmbeddedDefinition. An
//     "analyzersettings" element (its "name", one child: an analyzer's settings written as
//     readable XML) gives its settings to every control whose "settings" names it, as the
//     control's text in the form the editor reads ("$" and base64 of compressed ZBX); the
//     settings elements and the "settings" attributes stay out of the embedded copy.
//   productdata configuration <configuration.xml> <out.cpp>
//     The same for the engine configuration (root "Vexasettings" with a "Plugins" layout),
//     embedded as ZProductConfiguration. A link's "BankValues" (its target value per bank,
//     decimals in the C locale, as many as its multiparameter's "BankCount") becomes the
//     link element's value block of 64-bit little-endian values with "ExtRes" 1, the form
//     the engine stores.
//   productdata pictures <definition.xml> <configuration.xml> <font folder> <out.cpp>
//     Draws the skin pictures (ZSkinArt.h) with the Roboto faces of the folder, the panel
//     background labelled from the definition's controls and the configuration's
//     multiparameter names, and writes them as ZIMG in each picture's type, embedded as
//     kSkinPictures.
//   productdata rotaryir <out.cpp>
//     Makes the rotary speaker's angle and cabinet impulse-response libraries from their
//     models (ZRotaryIRGenerator.h), embedded as ZRotaryIRData.
//
// Exits non-zero with a message on any failure, leaving no output file behind.
#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/picture/testing/ZIMGWriter.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/ZPlatformText.h"
#include "tools/productdata/ZRotaryIRGenerator.h"
#include "tools/productdata/ZSkinArt.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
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

// The named analyzer settings of the definition as control texts, given to the controls that
// name them; the settings elements go.
void EncodeAnalyzerSettings(ZXMLNode& root) {
  std::vector<std::pair<std::string, ZString>> named;
  for (ZXMLNode* child = root.GetFirstChild(); child;) {
    ZXMLNode* next = child->GetNext();
    if (ZXMLNode::SameName(child->GetName(), ZString("analyzersettings"))) {
      const std::string name = Utf8(child->GetRequiredAttribute(ZHashedString("name")).ToString());
      ZXMLNode* tree = child->GetFirstChild();
      if (!tree || tree->GetNext()) throw std::runtime_error("analyzersettings " + name + " must hold one element");
      for (const auto& [known, text] : named)
        if (known == name) throw std::runtime_error("analyzersettings " + name + " is named twice");
      ZString text;
      tree->ToBase64Text(text);
      named.emplace_back(name, text);
      child->Delete();
    }
    child = next;
  }
  for (ZXMLNode* control = root.GetFirstChild(); control; control = control->GetNext()) {
    if (!control->HasAttribute("settings")) continue;
    const std::string name = Utf8(control->GetCachedAttribute().ToString());
    const auto found = std::find_if(named.begin(), named.end(), [&](const auto& n) { return n.first == name; });
    if (found == named.end()) throw std::runtime_error("no analyzersettings named " + name);
    control->SetValue(ZVariant::FromString(found->second));
    control->RemoveAttribute(ZHashedString("settings"));
  }
}

int Definition(const std::string& input, const std::string& output) {
  ZXMLNode root;
  const std::u16string wide = ZPlatformUtf8ToUtf16(input);
  const ZString path(wide.data(), int32_t(wide.size()));
  root.LoadFromFile(path);
  if (!ZXMLNode::SameName(root.GetName(), ZString("plugin"))) throw std::runtime_error("the root element is not plugin");
  EncodeAnalyzerSettings(root);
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
    {"A", 20, 60, 0, 0, 2},
    {"B", 20, 60, 0, 0, 2},
    {"Bypass", 86, 172, 0, 0, 2},
    {"ColourBG", 130, 130, 0, 0, 1},
    {"ColourROT", 130, 130, 0, 0, 1},
    {"COPY", 70, 60, 0, 0, 2},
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
    {"L", 30, 40, 0, 0, 2},
    {"Level", 98, 4998, 2, 98, 51},
    {"Logo", 261, 442, 2, 0, 2},
    {"LP", 42, 54, 0, 0, 1},
    {"meterBG", 40, 1240, 1, 0, 1},
    {"meterHL", 40, 1240, 1, 0, 1},
    {"MeterSliderI", 52, 32, 0, 0, 1},
    {"MeterSliderO", 52, 32, 0, 0, 1},
    {"Modulation1BP", 176, 140, 0, 0, 2},
    {"Modulation2BP", 176, 140, 0, 0, 2},
    {"oversampling", 226, 240, 0, 0, 4},
    {"PANIC", 20, 60, 0, 0, 2},
    {"PanoramaBG", 132, 132, 0, 0, 1},
    {"PanoramaROT", 132, 132, 0, 0, 1},
    {"perc", 20, 18, 0, 0, 1},
    {"plugin", 2320, 1600, 1, 0, 1},
    {"R", 30, 40, 0, 0, 2},
    {"Rate", 98, 4998, 2, 0, 51},
    {"REDO", 70, 60, 0, 0, 2},
    {"Smile", 472, 12342, 2, 0, 51},
    {"Sync", 220, 92, 0, 0, 2},
    {"UNDO", 70, 60, 0, 0, 2},
};

void LoadXML(ZXMLNode& root, const std::string& file) {
  const std::u16string wide = ZPlatformUtf8ToUtf16(file);
  root.LoadFromFile(ZString(wide.data(), int32_t(wide.size())));
}

std::string Attribute(const ZXMLNode& node, const char* key) {
  ZString text;
  node.GetAttributeString(text, ZHashedString(key), ZString());
  return Utf8(text);
}

// "x,y" (or "x;y") as two integers; absent or malformed gives 0,0.
std::pair<int32_t, int32_t> Pair(const std::string& text) {
  int32_t a = 0, b = 0;
  const size_t split = text.find_first_of(",;");
  if (split == std::string::npos) return {0, 0};
  std::from_chars(text.data(), text.data() + split, a);
  std::from_chars(text.data() + split + 1, text.data() + text.size(), b);
  return {a, b};
}

const PictureLayout* FindLayout(const std::string& name) {
  for (const PictureLayout& layout : kPictures)
    if (name == layout.name) return &layout;
  return nullptr;
}

// Each control of the definition as the background's label placement sees it: the
// rectangle its template gives it, the multiparameter its numeric target names.
std::vector<ZSkinArt::Control> DefinitionControls(const ZXMLNode& definition, int32_t multiParameters) {
  std::vector<ZSkinArt::Control> controls;
  for (ZXMLNode* e = definition.GetFirstChild(); e; e = e->GetNext()) {
    const std::string type = Attribute(*e, "type"), target = Attribute(*e, "target");
    const auto [x, y] = Pair(Attribute(*e, "pos"));
    int32_t width = 0, height = 0;
    std::string picture;
    for (const char* key : {"image", "imagerotated", "imagearc", "imagebackground", "imagehighlight"})
      if (picture.empty()) picture = Attribute(*e, key);
    if (e->HasAttribute(ZHashedString("size"))) {
      std::tie(width, height) = Pair(Attribute(*e, "size"));
    } else {
      const PictureLayout* layout = FindLayout(picture);
      if (!layout) throw std::runtime_error("a control at " + Attribute(*e, "pos") + " names no known picture");
      const bool numeric = !target.empty() && target.find_first_not_of("0123456789") == std::string::npos;
      width = layout->width;
      height = layout->height;
      if (e->HasAttribute(ZHashedString("height"))) height = std::stoi(Attribute(*e, "height"));
      else if (e->HasAttribute(ZHashedString("count"))) height = layout->height / std::max(1, std::stoi(Attribute(*e, "count")));
      else if (type == "image" || type == "slider" || e->HasAttribute(ZHashedString("autofillery"))) height = layout->height;
      else if (numeric && type.empty()) height = std::min(layout->height, layout->width);  // square knob frames
      else height = layout->height / 2;                                                   // two-state buttons
      if (e->HasAttribute(ZHashedString("width"))) width = std::stoi(Attribute(*e, "width"));
    }
    ZSkinArt::Control control;
    control.rect = ZRect(x, y, x + width - 1, y + height - 1);
    control.analyzer = type == "analyzer";
    control.picture = picture;
    if (!control.analyzer && type != "lock" && type != "tuner" && !target.empty() &&
        target.find_first_not_of("0123456789") == std::string::npos) {
      const int32_t n = std::stoi(target);
      if (n >= 1 && n <= multiParameters) control.multiParameter = n - 1;
    }
    controls.push_back(control);
  }
  return controls;
}

// The "baseangle" of the first control that shows the picture (45 when none gives one): a
// knob's pictures are drawn for the travel the knob turns them over.
double BaseAngle(const ZXMLNode& definition, const char* picture) {
  for (ZXMLNode* e = definition.GetFirstChild(); e; e = e->GetNext()) {
    bool shows = false;
    for (const char* key : {"image", "imagerotated", "imagearc"}) shows |= Attribute(*e, key) == picture;
    if (shows && e->HasAttribute(ZHashedString("baseangle"))) return std::stod(Attribute(*e, "baseangle"));
  }
  return 45.0;
}

// The multiparameters' names from the engine configuration, by index.
std::vector<std::string> MultiParameterNames(const ZXMLNode& configuration) {
  std::vector<std::string> names;
  for (ZXMLNode* group = configuration.GetFirstChild(); group; group = group->GetNext()) {
    if (!ZXMLNode::SameName(group->GetName(), ZString("MultiParameters"))) continue;
    for (ZXMLNode* m = group->GetFirstChild(); m; m = m->GetNext()) {
      const std::string tag = Utf8(m->GetName());
      const std::string prefix = "MultiParameter";
      if (tag.rfind(prefix, 0) != 0) continue;
      const int32_t index = std::stoi(tag.substr(prefix.size()));
      if (index < 0 || index > 4096) throw std::runtime_error("multiparameter index out of range: " + tag);
      if (int32_t(names.size()) <= index) names.resize(size_t(index) + 1);
      names[size_t(index)] = Attribute(*m, "Name");
    }
  }
  if (names.empty()) throw std::runtime_error("the configuration has no multiparameters");
  return names;
}

void Preview(const ZXMLNode& definition, const std::vector<ZSkinArt::Control>& controls,
             std::vector<std::pair<std::string, ZBitmap>>& drawn, const std::string& path) {
  auto find = [&](const std::string& name) -> ZBitmap* {
    for (auto& [n, b] : drawn)
      if (n == name) return &b;
    return nullptr;
  };
  ZBitmap editor(*find("plugin"));
  ZDrawerToZBitmap d(&editor);
  size_t index = 0;
  for (ZXMLNode* e = definition.GetFirstChild(); e; e = e->GetNext(), ++index) {
    const ZRect r = controls[index].rect;
    bool any = false;
    for (const char* key : {"imagebackground", "image", "imagearc", "imagerotated", "imagehighlight"}) {
      ZBitmap* b = find(Attribute(*e, key));
      if (!b || (std::strcmp(key, "imagehighlight") == 0 && e->HasAttribute(ZHashedString("imagebackground")))) continue;
      const int32_t frames = std::max<int32_t>(1, b->Height / std::max<int64_t>(1, r.Height()));
      const int32_t top = frames > 8 ? (frames / 2) * int32_t(r.Height()) : 0;
      d.BitBlt(r.left, r.top, r.right, r.bottom, b, 0, top, 255, 1);
      any = true;
    }
    if (!any && !controls[index].analyzer) d.Rectangle(r.left, r.top, r.right, r.bottom, ZColor(238, 155, 84), 1);
  }
  editor.SavePNG(ZString(path.c_str()));
}

int Pictures(const std::string& definitionFile, const std::string& configurationFile, const std::string& fonts,
             const std::string& output) {
  ZXMLNode definition, configuration;
  LoadXML(definition, definitionFile);
  EncodeAnalyzerSettings(definition);
  LoadXML(configuration, configurationFile);
  const std::vector<std::string> names = MultiParameterNames(configuration);
  const std::vector<ZSkinArt::Control> controls = DefinitionControls(definition, int32_t(names.size()));
  ZSkinArt art(fonts);
  std::ostringstream out;
  out << "// Made by tools/productdata: the skin pictures as ZIMG, drawn by tools/productdata/ZSkinArt.\n"
      << "#include \"product/ZSkinPictures.h\"\n\nnamespace {\n\n";
  std::vector<size_t> sizes;
  // SORVELIN_SKIN_PREVIEW names a folder that gets every picture as PNG and the panel with
  // each control's first frame on it ("editor.png"), to look at.
  const char* preview = std::getenv("SORVELIN_SKIN_PREVIEW");
  std::vector<std::pair<std::string, ZBitmap>> drawn;
  for (size_t i = 0; i < std::size(kPictures); ++i) {
    const PictureLayout& layout = kPictures[i];
    const ZBitmap bitmap = std::strcmp(layout.name, "plugin") == 0
                               ? art.DrawBackground(layout.width, layout.height, controls, names)
                               : art.Draw({layout.name, layout.width, layout.height, layout.states,
                                           BaseAngle(definition, layout.name)});
    if (preview) {
      bitmap.SavePNG(ZString((std::string(preview) + "/" + layout.name + ".png").c_str()));
      drawn.emplace_back(layout.name, bitmap);
    }
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(bitmap.Pixels);
    std::vector<uint8_t> bytes;
    if (layout.type == 0) bytes = ZIMGWriter::Pixels(layout.width, layout.height, pixels);
    else if (layout.type == 1) bytes = ZIMGWriter::JPEG(layout.width, layout.height, pixels, 92);
    else bytes = ZIMGWriter::JPEGWithAlpha(layout.width, layout.height, layout.frameHeight, pixels, 92);
    sizes.push_back(bytes.size());
    out << "// " << layout.name << "\nconst char kPicture" << i << "[] =\n";
    WriteLiteral(out, bytes.data(), bytes.size());
    out << ";\n\n";
  }
  if (preview) Preview(definition, controls, drawn, std::string(preview) + "/editor.png");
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
    if (argc == 6 && std::strcmp(argv[1], "pictures") == 0) return Pictures(argv[2], argv[3], argv[4], argv[5]);
    if (argc == 3 && std::strcmp(argv[1], "rotaryir") == 0) return RotaryIR(argv[2]);
    std::cerr << "usage: productdata definition <definition.xml> <out.cpp> | configuration <configuration.xml> "
                 "<out.cpp> | pictures <definition.xml> <configuration.xml> <font folder> <out.cpp> | rotaryir <out.cpp>\n";
    return 2;
  } catch (const ZException& e) {
    std::cerr << "productdata: " << Utf8(e.GetMessage()) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "productdata: " << e.what() << "\n";
  }
  return 1;
}
