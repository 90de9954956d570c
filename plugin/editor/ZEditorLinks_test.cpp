/*
 * Checks which addresses reach the system's opener, using a ZStartRecorder that collects each
 * start as a line "xdg-open|address". The cases cover the definition's attributes with their
 * fallbacks, the refusal of unsuitable web addresses and the encoding of the identity name.
 */
#include "plugin/editor/ZEditorLinks.h"

#include "library/core/string/ZException.h"
#include "plugin/editor/testing/ZEditorMenuTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A null member means the definition lacks that attribute, which is different from an empty value.
struct Attributes {
  const char* www;
  const char* wwwhelp;
  const char* email;
};

// Null values are skipped, so the code under test meets a missing attribute and has to take its
// fallback.
void Apply(ZMenuTestPlugin& plugin, const Attributes& a) {
  const std::pair<const char*, const char*> keys[] = {{"www", a.www}, {"wwwhelp", a.wwwhelp}, {"email", a.email}};
  for (const auto& [key, value] : keys)
    if (value) plugin.definition.SetAttribute(ZHashedString(key), ZVariant::FromString(ZString(value)));
}

TEST(ZEditorLinks, DocumentationAndSupportTakeTheDefinitionsAddressesOrTheirFallBacks) {
  const struct {
    Attributes attributes;
    std::vector<std::string> documentation, support;
  } cases[] = {
      {{"https://a.example/p", nullptr, nullptr},
       {"xdg-open|https://a.example/p"},
       {"xdg-open|mailto:support@example.com?subject=Sorvelin"}},
      {{"https://a.example/p", "https://a.example/manual#top", "help@a.example"},
       {"xdg-open|https://a.example/manual#top"},
       {"xdg-open|mailto:help@a.example?subject=Sorvelin"}},
      {{nullptr, nullptr, "x y;rm@a.example"}, {}, {"xdg-open|mailto:x%20y%3Brm@a.example?subject=Sorvelin"}},
  };
  // Each case gets its own plug-in, so attributes of one case cannot leak into the next.
  for (const auto& c : cases) {
    ZMenuTestPlugin plugin(0);
    Apply(plugin, c.attributes);
    ZStartRecorder recorder;
    ZEditorLinks::OpenDocumentation(plugin);
    EXPECT_EQ(recorder.lines, c.documentation);
    // Emptied so that the second comparison sees the mail start alone.
    recorder.lines.clear();
    ZEditorLinks::ContactSupport(plugin);
    EXPECT_EQ(recorder.lines, c.support);
  }
}

// Each address is tried both through the predicate and through the opener, so the two cannot drift
// apart: an accepted one is recorded unchanged, a refused one records nothing and throws.
TEST(ZEditorLinks, OnlyPlainWebAddressesReachTheOpener) {
  const struct {
    const char* address;
    bool safe;
  } cases[] = {
      {"https://www.example.com/Sorvelin/", true},
      {"HTTP://example.com/a?v=1.3#x", true},
      {"https://example.com/a%20b", true},
      {"ftp://example.com/", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://example.com/;reboot", false},
      {"https://example.com/$(id)", false},
      {"https://example.com/`id`", false},
      {"https://example.com/a b", false},
      {"https://example.com/a\nb", false},
      {"https://example.com/a&b", false},
      {"https://", false},
      {"--help", false},
  };
  for (const auto& c : cases) {
    ZStartRecorder recorder;
    std::string error;
    try {
      ZEditorLinks::OpenWebAddress(ZString(c.address));
    } catch (const ZException& e) {
      error = ZTestUtf8(e.GetMessage());
    }
    EXPECT_EQ(ZEditorLinks::IsSafeWebAddress(ZString(c.address)), c.safe) << c.address;
    if (c.safe) {
      EXPECT_EQ(recorder.lines, std::vector<std::string>{std::string("xdg-open|") + c.address});
      EXPECT_EQ(error, "");
    } else {
      EXPECT_TRUE(recorder.lines.empty()) << c.address;
      // Compares the start of the message only, because the refused address follows it.
      EXPECT_EQ(error.rfind("Could not execute file", 0), 0u) << c.address << ": " << error;
    }
  }
  ZStartRecorder recorder;
  ZEditorLinks::OpenWebAddress(ZString());
  EXPECT_TRUE(recorder.lines.empty()) << "the empty address opens nothing and reports nothing";
}

// The name holds a blank and a slash; both must be encoded, or the slash would split the name into
// two path segments.
TEST(ZEditorLinks, TheIdentityNameIsOneEncodedPathSegment) {
  ZMenuTestPlugin plugin(0);
  plugin.SetIdentity(ZString("My Delay/2"), ZString());
  ZStartRecorder recorder;
  ZEditorLinks::OpenProductPage(plugin);
  EXPECT_EQ(recorder.lines, std::vector<std::string>{"xdg-open|https://www.example.com/My%20Delay%2F2/"});
}

} // namespace
