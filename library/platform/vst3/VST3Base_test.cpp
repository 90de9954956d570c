/*
 * Pins down the byte order of interface ids and the helpers that read and compare them. FromWords
 * stores each word most significant byte first, so the hexadecimal text of an id reads like its
 * four words in a row; one test checks a table of ids that way. The other takes an id apart again
 * with Word and compares it one byte into a buffer. A wrong byte would make queryInterface miss
 * the interface, since ids are matched on all 16 bytes.
 */
#include "library/platform/vst3/VST3View.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vst3;

// ToString needs 33 bytes: 32 digits and the terminating zero, which ends the returned string.
std::string Hex(const FUID& id) {
  char text[33];
  id.ToString(text);
  return text;
}

// Every interface id against its published words, stored most significant byte first.
TEST(VST3Ids, InterfaceIdsHaveTheirPublishedBytes) {
  struct Case {
    const char* name;
    FUID id;
    const char* bytes;
  } cases[] = {
      {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046"},
      {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"},
      {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"},
      {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625"},
      {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802"},
      {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"},
      {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"},
      {"IEditController2", IEditController2::iid, "7F4EFE59F3204967AC27A3AEAFB63038"},
      {"IUnitInfo", IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1"},
      {"IMidiMapping", IMidiMapping::iid, "DF0FF9F749B74669B63AB7327ADBF5E5"},
      {"IInfoListener", ChannelContext::IInfoListener::iid, "0F1947818D984ADABBA0C1EFC011D8D0"},
      {"IConnectionPoint", IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1"},
      {"IDependent", IDependent::iid, "F52B7AAEDE72416D8AF18ACE9DD7BD5E"},
      {"IPlugView", IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"},
      {"IPlugFrame", IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"},
      {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"},
      {"IHostApplication", IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5"},
      {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"},
      {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"},
      {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"},
      {"IEventList", IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44"},
      {"IAttributeList", IAttributeList::iid, "1E5F0AEBCC7F4533A254401138AD5EE4"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(c.id), c.bytes) << c.name;
  // FUnknown's third word is C0000000: byte 8 is C0 in this order (COM order would put
  // it at byte 11), which is what makes queryInterface work with Linux hosts.
  EXPECT_EQ(FUnknown::iid.bytes[8], 0xC0);
  // The same id spelled out byte by byte, so this check does not go through ToString.
  const uint8 component[16] = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                               0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
  EXPECT_EQ(std::memcmp(IComponent::iid.bytes, component, 16), 0);
}

TEST(VST3Ids, WordsReadBackAndCompareUnaligned) {
  FUID id = FUID::FromWords(0x56654469, 0x6170726F, 0x536F7276, 0x536F7276); // VeDi apro Sorv Sorv
  EXPECT_EQ(std::string(id.Data(), 4), "VeDi");
  const uint32 words[4] = {0x56654469, 0x6170726F, 0x536F7276, 0x536F7276};
  for (int w = 0; w < 4; ++w) EXPECT_EQ(id.Word(w), words[w]);
  // One spare byte in front puts the id at buffer + 1; IIDEqual loads through memcpy, so the
  // address needs no alignment.
  char buffer[17];
  std::memcpy(buffer + 1, id.bytes, 16);
  EXPECT_TRUE(IIDEqual(buffer + 1, id));
  // buffer[16] holds id byte 15. Flipping its lowest bit changes only the second 64-bit half, so
  // that half has to count as well.
  buffer[16] ^= 1;
  EXPECT_FALSE(IIDEqual(buffer + 1, id));
  EXPECT_FALSE(IIDEqual(IComponent::iid.bytes, IAudioProcessor::iid));
}

} // namespace
