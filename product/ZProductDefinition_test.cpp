/*
 * Pins the content of the embedded definition as literal text, so a change to the definition data
 * must be matched by a change here. Two tests load the block through ZProductDefinition::Load and
 * compare the root's attributes, its text and its child elements with the expected tables, using
 * helpers that flatten values and nodes into strings a failure message can show. The third copies
 * the raw block, damages the copies and loads them directly from memory, expecting an exception
 * and an empty definition. Each test builds its own ZPluginDefinition, so none depends on what
 * another loaded.
 */
#include "product/ZProductDefinition.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/core/ZPluginDefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Goes through the variant's own text form, so expected values can be written as plain strings
// whatever type the attribute is held in.
std::string Text(const ZVariant& value) {
  ZString text;
  value.GetString(text);
  return Utf8Of(text);
}

// Every attribute of an element, in document order: "key=value | key=value".
std::string Attributes(const ZXMLNode& node) {
  // A node with target 18, pos 227,1362 and image Level gives "target=18 | pos=227,1362 |
  // image=Level". The separator is added only once something has been written, so there is none at
  // either end, and a node without attributes gives an empty string.
  std::string out;
  for (const ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next) {
    if (!out.empty()) out += " | ";
    out += Utf8Of(a->name.GetKey()) + "=" + Text(a->value);
  }
  return out;
}

// The editor panel, control by control.
const char* const kControls[] = {
    "target=www | pos=1030,1280 | image=Logo",
    "target=presetprev | pos=360,80 | image=L",
    "target=presets | pos=439,72 | size=300,30 | font=roboto medium | color=ffffff | fontheight=22 | fontbold=0 | fontlayout=left",
    "target=presetnext | pos=400,80 | image=R",
    "target=a | pos=252,115 | image=A",
    "target=b | pos=312,115 | image=B",
    "target=copyab | pos=365,115 | image=COPY",
    "target=undo | pos=471,115 | image=UNDO",
    "target=redo | pos=580,115 | image=REDO",
    "target=panic | pos=713,115 | image=PANIC",
    "target=bypass | pos=2022,69 | image=Bypass",
    "target=oversampling | type=switch | pos=1716,82 | image=oversampling | count=4 | clickswitch=0",
    "type=analyzer | pos=222,946 | size=600,192 | source=1 | hideonbypass=1",
    "type=analyzer | pos=222,946 | size=600,192 | source=2 | hideonbypass=1",
    "type=analyzer | pos=1510,946 | size=600,192 | source=3 | hideonbypass=1",
    "type=analyzer | pos=1510,946 | size=600,192 | source=4 | hideonbypass=1",
    "target=1 | pos=932,1020 | imagerotated=DryWetOut | baseangle=45",
    "target=1 | type=units | pos=932,1020 | size=132,132 | color=ee9b54 | font=roboto | fontheight=30 | fontbold=0 | fontlayout=center | hl=0",
    "target=2 | pos=1094,1020 | imagerotated=DryWetOut | baseangle=45",
    "target=2 | type=units | pos=1094,1020 | size=132,132 | color=ee9b54 | font=roboto | fontheight=30 | fontbold=0 | fontlayout=center | hl=0",
    "target=4 | type=units | pos=900,688 | size=450,116 | color=ee9b54 | font=roboto light | fontheight=80 | fontbold=0 | fontlayout=right | hl=0",
    "target=4 | pos=924,654 | image=Smile | height=242",
    "target=3 | type=switch | pos=898,398 | image=DUALSWITCH | count=4 | clickswitch=0 | vertical=0",
    "target=5 | type=switch | pos=468,185 | image=Delay1BP | count=2",
    "target=6 | type=switch | pos=226,288 | image=Sync | count=2",
    "target=7 | type=switch | pos=226,340 | image=Freeze | count=2",
    "target=8 | type=menu | pos=480,326 | size=300,80 | color=ee9b54 | font=roboto light | fontheight=50 | fontbold=0 | fontlayout=right | hl=0",
    "target=9 | type=units | pos=480,326 | size=300,80 | color=ee9b54 | font=roboto light | fontheight=50 | fontbold=0 | fontlayout=right | hl=0",
    "target=10 | pos=230,440 | image=FeedbackGain | imagerotated=FeedbackGainROT | baseangle=48",
    "target=10 | type=units | pos=274,538 | size=96,40 | color=ee9b54 | font=roboto | fontheight=40 | fontbold=0 | fontlayout=right | hl=0",
    "target=10 | type=image | pos=374,546 | image=db | static=1",
    "target=11 | pos=589,440 | image=FeedbackGain | imagerotated=FeedbackGainROT | baseangle=48",
    "target=11 | type=units | pos=634,538 | size=96,40 | color=ee9b54 | font=roboto | fontheight=40 | fontbold=0 | fontlayout=right | hl=0",
    "target=11 | type=image | pos=735,546 | image=perc | static=1",
    "target=12 | type=switch | pos=226,392 | image=FeedbackFilter | count=2",
    "target=13 | pos=272,698 | image=ColourBG | imagearc=ColourROT | baseangle=48",
    "target=13 | type=units | pos=272,698 | size=130,130 | color=ee9b54 | font=roboto | fontheight=32 | fontbold=0 | fontlayout=center | hl=0",
    "target=14 | pos=631,697 | image=PanoramaBG | imagerotated=PanoramaROT | baseangle=38",
    "target=14 | type=units | pos=631,697 | size=130,130 | color=ee9b54 | font=roboto | fontheight=32 | fontbold=0 | fontlayout=center | hl=0",
    "target=15 | type=slider | pos=211,1046 | image=HP | width=525 | vertical=0 | verticaldragging=0",
    "target=15 | type=units | pos=695,1148 | size=120,24 | color=ee9b54 | font=roboto | fontheight=24 | fontbold=0 | fontlayout=right | hl=0",
    "target=16 | type=slider | pos=211,898 | image=LP | width=525 | vertical=0 | verticaldragging=0",
    "target=16 | type=units | pos=695,870 | size=120,24 | color=ee9b54 | font=roboto | fontheight=24 | fontbold=0 | fontlayout=right | hl=0",
    "target=17 | type=switch | pos=428,1223 | image=Modulation1BP | count=2",
    "target=18 | pos=227,1362 | image=Level",
    "target=19 | pos=387,1362 | image=Rate",
    "target=20 | pos=547,1362 | image=Feed",
    "target=21 | pos=707,1362 | image=Dispersion",
    "target=22 | type=switch | pos=1756,185 | image=Delay2BP | count=2",
    "target=23 | type=switch | pos=1514,288 | image=Sync | count=2",
    "target=24 | type=switch | pos=1514,340 | image=Freeze | count=2",
    "target=25 | type=menu | pos=1770,326 | size=300,80 | color=ee9b54 | font=roboto light | fontheight=50 | fontbold=0 | fontlayout=right | hl=0",
    "target=26 | type=units | pos=1770,326 | size=300,80 | color=ee9b54 | font=roboto light | fontheight=50 | fontbold=0 | fontlayout=right | hl=0",
    "target=27 | pos=1518,440 | image=FeedbackGain | imagerotated=FeedbackGainROT | baseangle=48",
    "target=27 | type=units | pos=1564,538 | size=96,40 | color=ee9b54 | font=roboto | fontheight=40 | fontbold=0 | fontlayout=right | hl=0",
    "target=27 | type=image | pos=1663,546 | image=db | static=1",
    "target=28 | pos=1877,440 | image=FeedbackGain | imagerotated=FeedbackGainROT | baseangle=48",
    "target=28 | type=units | pos=1924,538 | size=96,40 | color=ee9b54 | font=roboto | fontheight=40 | fontbold=0 | fontlayout=right | hl=0",
    "target=28 | type=image | pos=2024,546 | image=perc | static=1",
    "target=29 | type=switch | pos=1514,392 | image=FeedbackFilter | count=2",
    "target=30 | pos=1560,698 | image=ColourBG | imagearc=ColourROT | baseangle=48",
    "target=30 | type=units | pos=1560,698 | size=130,130 | color=ee9b54 | font=roboto | fontheight=32 | fontbold=0 | fontlayout=center | hl=0",
    "target=31 | pos=1918,697 | image=PanoramaBG | imagerotated=PanoramaROT | baseangle=38",
    "target=31 | type=units | pos=1918,697 | size=130,130 | color=ee9b54 | font=roboto | fontheight=32 | fontbold=0 | fontlayout=center | hl=0",
    "target=32 | type=slider | pos=1499,1046 | image=HP | width=525 | vertical=0 | verticaldragging=0",
    "target=32 | type=units | pos=1984,1148 | size=120,24 | color=ee9b54 | font=roboto | fontheight=24 | fontbold=0 | fontlayout=right | hl=0",
    "target=33 | type=slider | pos=1499,898 | image=LP | width=525 | vertical=0 | verticaldragging=0",
    "target=33 | type=units | pos=1984,870 | size=120,24 | color=ee9b54 | font=roboto | fontheight=24 | fontbold=0 | fontlayout=right | hl=0",
    "target=34 | type=switch | pos=1716,1223 | image=Modulation2BP | count=2",
    "target=35 | pos=1515,1362 | image=Level",
    "target=36 | pos=1675,1362 | image=Rate",
    "target=37 | pos=1835,1362 | image=Feed",
    "target=38 | pos=1995,1362 | image=Dispersion",
    "target=39 | pos=1256,1020 | imagerotated=DryWetOut | baseangle=45",
    "target=39 | type=units | pos=1256,1020 | size=132,132 | color=ee9b54 | font=roboto | fontheight=30 | fontbold=0 | fontlayout=center | hl=0",
    "target=40 | type=units | pos=299,1146 | size=120,24 | color=ee9b54 | font=roboto | fontheight=24 | fontbold=0 | fontlayout=right | hl=0",
    "target=41 | type=units | pos=1586,1146 | size=120,24 | color=ee9b54 | font=roboto | fontheight=24 | fontbold=0 | fontlayout=right | hl=0",
    "target=42 | type=units | pos=482,1146 | size=120,24 | color=ee9b54 | font=roboto | fontheight=24 | fontbold=0 | fontlayout=right | hl=0",
    "target=43 | type=units | pos=1769,1146 | size=120,24 | color=ee9b54 | font=roboto | fontheight=24 | fontbold=0 | fontlayout=right | hl=0",
    "target=44 | type=image | pos=92,228 | image=meterBG | static=1",
    "target=44 | pos=92,228 | imagebackground=meterBG | imagehighlight=meterHL | autofillery=1 | hideonbypass=1",
    "target=45 | type=image | pos=2188,228 | image=meterBG | static=1",
    "target=45 | pos=2188,228 | imagehighlight=meterHL | autofillery=1 | hideonbypass=1",
};

TEST(ZProductDefinition, RootAttributesAndText) {
  ZPluginDefinition definition;
  ZProductDefinition::Load(definition);
  EXPECT_EQ(Utf8Of(definition.GetName()), "plugin");
  struct Case {
    const char* key;
    const char* value;
  };
  // Values are compared as exact text: 495d66FF must keep its mixed letter case, and a 1 must not
  // come back as 1.0.
  const Case cases[] = {{"name", "Sorvelin"},        {"company", "VeltraneDigital"}, {"publicmulti", "43"},
                        {"multi", "45"},             {"mod", "1"},                   {"midi", "0"},
                        {"sidechain", "0"},          {"maxoversampling", "8"},       {"smartinterpolation", "256"},
                        {"presetfolders", "1"},      {"color0", "495d66FF"},         {"color1", "0C1B24FF"},
                        {"color2", "575D60FF"},      {"color3", "0C1B24FF"}};
  for (const Case& c : cases) {
    // The order matters: the lookup leaves the attribute it found for GetCachedAttribute on the
    // next line. ASSERT ends the test on a missing key, so the cached value is never read after a
    // failed lookup.
    ASSERT_TRUE(definition.HasAttribute(ZHashedString(c.key))) << c.key;
    EXPECT_EQ(Text(definition.GetCachedAttribute()), c.value) << c.key;
  }
  // Setting reads its own tree rather than the definition loaded above, so this loop covers the
  // second way into the block. Only a fragment of each address is checked; a missing attribute
  // comes back as empty text, in which find returns npos, and so fails too.
  for (const char* key : {"www", "wwwhelp", "email"}) {
    const std::string value = Utf8Of(ZProductDefinition::Setting(key));
    EXPECT_NE(value.find("example.com"), std::string::npos) << key;
  }
  // The root's text is one run of parameter numbers and names with section headings such as DELAY
  // ONE between them. Its order is part of the check and is not strictly numeric: 4 comes before
  // 3, and 42 before 41. The compiler joins the adjacent literals without adding anything, so the
  // space that ends each piece is needed.
  EXPECT_EQ(Text(definition.GetValue()),
            "1 Dry 2 Wet 4 Crossover 3 Mode DELAY ONE 5 Delay 1 6 Sync 7 Freeze 8 Length 9 Time 10 Gain 11 Feedback "
            "12 Feedback Filter 13 Colour 14 Panorama 15 HP 16 LP MOD 1 17 Modulation 18 Mod Level 19 Mod Rate 20 Mod "
            "Feedback 21 Dispersion DELAY TWO 22 Delay 2 23 Sync 24 Freeze 25 Length 26 Time 27 Gain 28 Feedback 29 "
            "Feedback Filter 30 Colour 31 Panorama 32 HP 33 LP MOD 2 34 Modulation 35 Mod Level 36 Mod Rate 37 Mod "
            "Feedback 38 Dispersion 39 Output 40 Ducking 1 42 Ducking 2 41 Ducking 1 time 43 Ducking 2 time METRY 44 "
            "Input 45 Output");

  // The checks below read fields of the definition, not attributes, so this call has to come
  // first.
  definition.ConfigureFromRoot();
  // The 43 equals the publicmulti attribute checked above, not the 45 of multi.
  EXPECT_EQ(definition.slotValues[0].size(), 43u);
  // The attribute maxoversampling is 8 while the maximum here is 3, which fits a power of two: 2^3
  // = 8.
  EXPECT_EQ(definition.oversampling.GetMax(), 3);
}

TEST(ZProductDefinition, ControlsInDocumentOrder) {
  ZPluginDefinition definition;
  ZProductDefinition::Load(definition);
  // Both counts are asserted before the loop because kControls is indexed by row with no bound of
  // its own; a tree with an 84th child would read past the array. Adding or removing a control
  // means changing the table and both numbers.
  ASSERT_EQ(definition.GetChildCount(), 83);
  ASSERT_EQ(std::size(kControls), 83u);
  int row = 0;
  for (ZXMLNode* control = definition.GetFirstChild(); control; control = control->GetNext(), ++row) {
    EXPECT_EQ(Utf8Of(control->GetName()), "control") << "row " << row + 1;
    // One string holds all the attributes, so a missing, extra, renamed or reordered attribute
    // fails just as a changed value does.
    EXPECT_EQ(Attributes(*control), kControls[row]) << "row " << row + 1;
    EXPECT_EQ(control->GetChildCount(), 0) << "row " << row + 1;
  }
}

TEST(ZProductDefinition, DamagedBlobsThrowAndLeaveNoTree) {
  // The embedded block is constant data, so the damage is done to copies of it.
  const std::vector<uint8_t> whole(ZProductDefinition::kData, ZProductDefinition::kData + ZProductDefinition::kSize);
  std::vector<std::vector<uint8_t>> damaged;
  // Truncated copies, from a single byte to all but the last five. A zlib stream ends in a
  // four-byte checksum, so losing five bytes costs more than the checksum alone. Every length has
  // to stay within the block, since begin() + keep is not checked.
  for (int32_t keep : {1, 2, 10, ZProductDefinition::kSize / 2, ZProductDefinition::kSize - 5})
    damaged.emplace_back(whole.begin(), whole.begin() + keep);
  std::vector<uint8_t> garbled = whole;
  // Changes the bytes at 100, 107, 114 and so on, leaving the length and the first 100 bytes
  // intact, so the start still looks right and the failure has to be found further in. XOR with a
  // nonzero value changes every byte it touches: 0x00 becomes 0xA5. A block of 100 bytes or fewer
  // would pass through unchanged and the case would test nothing.
  for (size_t i = 100; i < garbled.size(); i += 7) garbled[i] ^= 0xA5;
  damaged.push_back(garbled);
  // The index printed on failure names the case: 0 to 4 are the truncated copies in the order
  // listed, 5 is the garbled one.
  for (size_t i = 0; i < damaged.size(); ++i) {
    // A new definition for each case, so leftovers of one failed load cannot hide or cause a
    // failure in the next.
    ZPluginDefinition definition;
    ZMemoryStream in;
    in.Attach(damaged[i].data(), int32_t(damaged[i].size()));
    // Compares against the text expected from the helper when the lambda ends normally, so any
    // reported message passes; the wording of the error is not pinned.
    EXPECT_NE(ZThrownMessage([&] { definition.Load(in); }), "<nothing thrown>") << i;
    // The definition was empty before the load, so staying as it was means no children, no
    // attributes and no name. Together these three checks catch a tree that was partly filled
    // before the error.
    EXPECT_EQ(definition.GetChildCount(), 0) << i;
    EXPECT_EQ(definition.GetAttributeCount(), 0) << i;
    EXPECT_TRUE(definition.GetName().IsEmpty()) << i;
  }
}

} // namespace
