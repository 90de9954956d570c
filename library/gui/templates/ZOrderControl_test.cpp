/*
 * Checks how templates turn into items, how these are painted, and how ZOrderModel maps an index
 * to an order. Order builds a control from template text, Texts flattens its items for comparison,
 * and Paint fills recorder with the calls that the painting tests inspect. Position and item are
 * distinct: a box is placed by position, while its text, colour and frame belong to the item.
 */
#include "library/gui/templates/ZOrderControl.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/templates/testing/ZTemplateTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZOrderControlTest : public ZTemplateTest {
protected:
  ZOrderControl* Order(const char* xml) {
    auto* o = Make<ZOrderControl>(&value);
    o->LoadTemplate(*Element(xml), &pictures);
    return o;
  }
  // A bar after each text makes empty items visible, as in "A||B|".
  std::string Texts(const ZOrderControl* o) const {
    std::string out;
    for (const ZOrderEditor::Item& item : o->items) out += Utf8Of(item.content.GetText()) + "|";
    return out;
  }
  ZFakeControlValue value;
};

TEST_F(ZOrderControlTest, ItemsTheirColoursAndCounts) {
  ZOrderControl* o = Order("<o size='120,20' items='Low;Mid;High'/>");
  ASSERT_EQ(o->GetItemCount(), 3);
  const uint8_t hues[3] = {255, 208, 161};
  for (int32_t i = 0; i < 3; ++i) {
    ZColor expected(0, 0, 0, 255);
    expected.SetHSV(hues[i], 128, 128);
    EXPECT_EQ(o->items[size_t(i)].color, expected) << i;
  }
  o = Order("<o size='120,20' items='Low;Mid;High' itemcolors='FF0000;00FF00;0000FF'/>");
  EXPECT_EQ(o->items[0].color, ZColor(255, 0, 0, 255));
  EXPECT_EQ(o->items[2].color, ZColor(0, 0, 255, 255));
  // A trailing semicolon adds no item, but an empty piece between two semicolons counts as one.
  EXPECT_EQ(Texts(Order("<o size='1,1' items='A;B;'/>")), "A|B|");
  EXPECT_EQ(Texts(Order("<o size='1,1' items='A;;B'/>")), "A||B|");
  EXPECT_EQ(Texts(Order("<o size='1,1' items='Big One;Small' spaceisnewline='1'/>")), "Big\nOne|Small|");

  struct Case {
    const char* xml;
    const char* message;
  };
  // Two colours for three items, then 1 and 13 items, just outside the accepted 2 to 12, then a
  // missing size.
  const Case refused[] = {
      {"<o size='1,1' items='Low;Mid;High' itemcolors='FF0000;00FF00'/>", "Incorrect number of item colors for order control."},
      {"<o size='1,1' items='Only'/>", "Unusable number of items for order control."},
      {"<o size='1,1' items='1;2;3;4;5;6;7;8;9;10;11;12;13'/>", "Unusable number of items for order control."},
      {"<o items='A;B'/>", "Could not find required attribute (size)."}};
  for (const Case& c : refused) {
    auto* failing = Make<ZOrderControl>(&value);
    EXPECT_EQ(ZThrownMessage([&] { failing->LoadTemplate(*Element(c.xml), &pictures); }), c.message) << c.xml;
    // The checks come before the first item is added, so a refusal leaves none behind.
    EXPECT_EQ(failing->GetItemCount(), 0) << c.xml;
  }
  // A second reading keeps the items.
  ZXMLNode* e = Element("<o size='120,20' items='A;B'/>");
  auto* twice = Make<ZOrderControl>(&value);
  twice->LoadTemplate(*e, &pictures);
  twice->LoadTemplate(*e, &pictures);
  EXPECT_EQ(twice->GetItemCount(), 2);
}

TEST_F(ZOrderControlTest, DirectionAndDimmedInactiveItems) {
  // The word "false" turns the flag on, while "0" or a missing attribute leaves it off.
  EXPECT_TRUE(Order("<o size='20,90' items='A;B' vertical='false'/>")->IsVertical());
  EXPECT_FALSE(Order("<o size='20,90' items='A;B' vertical='0'/>")->IsVertical());
  EXPECT_FALSE(Order("<o size='20,90' items='A;B'/>")->IsVertical());

  // Item 1 gets no switch below and stays on, so the two items show both alphas side by side.
  ZOrderControl* o = Order("<o size='100,20' items='A;B' itemcolors='FF0000;00FF00'/>");
  ZFakeControlValue off;
  o->itemSwitches.Append(&off); // item 0 switched off
  withPaint = true;
  Paint(o);
  EXPECT_TRUE(painted);
  const auto fills = recorder->Of("FillRoundRectangle");
  // The selected position (0) is painted last.
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[1].alpha, 50);  // (160 * 81) >> 8: inactive, at alpha 80
  EXPECT_EQ(fills[0].alpha, 160); // (160 * 256) >> 8
  const auto texts = recorder->Of("Text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].alpha, 80);
  EXPECT_EQ(texts[0].alpha, 255);
}

TEST_F(ZOrderControlTest, PictureFramesFollowTheItemsWhateverTheOrder) {
  AddStrip("strip", 30, 120, 4);
  // The strip is cut into 4 frames of 30 rows, and frames lie edge to edge, hence no gap.
  ZOrderControl* o = Order("<o size='120,30' image='strip' count='4'/>");
  EXPECT_EQ(o->itemGap, 0);
  value.position = 1.0; // the last permutation: 3, 2, 1, 0
  o->UpdateFromValue();
  withPaint = true;
  Paint(o);
  const auto blits = recorder->Of("StretchBlt");
  ASSERT_EQ(blits.size(), 4u);
  // Positions 1, 2, 3, then the selected position 0.
  for (int32_t k = 0; k < 4; ++k) {
    // At position p lies item 3 - p, so position 1 shows item 2, whose frame starts at row 60.
    const int32_t p = (k + 1) % 4;
    EXPECT_EQ(blits[size_t(k)].source.top, (3 - p) * 30) << p;
    EXPECT_EQ(blits[size_t(k)].dest.left, p * 30) << p;
  }
  auto* missing = Make<ZOrderControl>(&value);
  EXPECT_EQ(ZThrownMessage([&] { missing->LoadTemplate(*Element("<o size='10,10' image='strip'/>"), &pictures); }),
            "Could not find required attribute (count).");
}

TEST(ZOrderModel, IndexAndPermutationRoundTrip) {
  ZOrderModel m;
  m.SetItemCount(4);
  // Four items have 4! = 24 orders, so 23 is the last index and gives the reversed order.
  for (int64_t i : {0, 1, 5, 17, 23}) {
    m.SetIndex(i);
    EXPECT_EQ(m.GetIndex(), i);
  }
  m.SetIndex(23);
  EXPECT_EQ(m.Order(0), 3);
  EXPECT_EQ(m.Order(3), 0);
  m.SetItemCount(12);
  // 12! is 479001600, so the index 479001605 stands for the same order as 5.
  m.SetIndex(ZOrderModel::Factorial(12) + 5); // decoded mod 12!
  m.UpdateIndex();
  EXPECT_EQ(m.GetIndex(), 5);
}

} // namespace
