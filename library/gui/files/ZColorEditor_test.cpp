/*
 * Tests the colour editor, the swatch button and the colour select button's dialog. Most editor
 * tests call the operation a control event would lead to, then read the colour, the component
 * values or the text. Change events wait in the GUI queue until a test runs it, so Pump both
 * delivers and counts them. The dialog tests install a scripted handler in place of the modal
 * loop, which edits the colour and returns a chosen answer.
 */
#include "library/gui/files/ZColorEditor.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/controls/ZColorSelectButton.h"
#include "library/gui/files/ZColorPicker.h"
#include "library/gui/files/ZStandardDialogs.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZPlainIntValue.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Changes : ZEventReceiver {
  void OnChange(const ZControlEventInfo&) { ++count; }
  int count = 0;
};

class ZColorEditorTest : public ZControlPaintTest {
protected:
  // The null target gives the editor a colour of its own, starting at the given one. Its change
  // event is connected after construction, so the count starts with the test's own edits.
  ZColorEditor* Make(ZColor start) {
    auto* e = new ZColorEditor(window.get(), ZString("Colour"), {start, nullptr, true});
    e->changeEvent.Subscribe(&changes, &Changes::OnChange);
    return e;
  }
  // Clears the count before running the queue, so the result is the number of changes posted since
  // the last run.
  int Pump() {
    changes.count = 0;
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    return changes.count;
  }
  Changes changes;
};

TEST_F(ZColorEditorTest, TypedTextsGiveTheirColours) {
  ZColorEditor* e = Make(ZColor(1, 2, 3));
  struct Case {
    const char* text;
    uint32_t argb;
  };
  // Eight digits are red, green, blue, alpha, while the expected numbers have alpha first. Five
  // digits are filled with a zero on the left: 12345 becomes 012345. In ff00zz80 the digits end at
  // z but the text still counts as eight long, so 0000FF00 is read: blue 255 and alpha 0.
  const Case cases[] = {{"FF0000", 0xFFFF0000u},   {"FF000080", 0x80FF0000u}, {"12345", 0xFF012345u},
                        {"", 0xFF000000u},         {"ff00zz80", 0x000000FFu}, {"00ff00 tail", 0xFF00FF00u},
                        {"zz", 0xFF000000u}};
  for (const Case& c : cases) {
    e->hex->SetText(ZString(c.text));
    e->OnHexEdited();
    EXPECT_EQ(e->GetColor().GetValue(), c.argb) << c.text;
  }
  // One change for each of the seven texts, although they were all waiting in the queue together.
  EXPECT_EQ(Pump(), 7);
}

TEST_F(ZColorEditorTest, BlackKeepsHueAndSaturationAndGreyKeepsTheHue) {
  ZColorEditor* e = Make(ZColor(255, 0, 0));
  const int32_t hue = e->GetComponent(ZColorEditor::kHue), saturation = e->GetComponent(ZColorEditor::kSaturation);
  EXPECT_EQ(saturation, 255);
  // The conversion of black yields no hue or saturation, so the expected numbers can only be the
  // ones left from red.
  e->SetColor(ZColor(0, 0, 0), true, false);
  EXPECT_EQ(e->GetComponent(ZColorEditor::kHue), hue);
  EXPECT_EQ(e->GetComponent(ZColorEditor::kSaturation), saturation);
  EXPECT_EQ(e->GetComponent(ZColorEditor::kValue), 0);
  // SetColor alone posts nothing.
  EXPECT_EQ(Pump(), 0);
  // The hue slider over a grey leaves it grey.
  e->SetColor(ZColor(90, 90, 90), true, false);
  e->values[ZColorEditor::kSaturation]->Set(0);
  // Writes the values directly, as a slider does, and then calls the handler. With saturation 0
  // the hue of 170 cannot colour the result.
  e->values[ZColorEditor::kHue]->Set(170);
  e->OnSlider(ZColorEditor::kHue);
  const ZColor grey = e->GetColor();
  EXPECT_EQ(grey.red, grey.green);
  EXPECT_EQ(grey.green, grey.blue);
  EXPECT_EQ(Pump(), 1);
}

TEST_F(ZColorEditorTest, RandomColoursComeFromTheSharedGenerator) {
  ZColorEditor* e = Make(ZColor(10, 20, 30, 77));
  for (bool withAlpha : {false, true}) {
    const uint64_t seed = withAlpha ? 987654321ull : 123456789ull;
    ZRandom::SetState(seed);
    uint64_t s[5] = {seed};
    // Works out the four expected draws from the seed without touching the shared state: s[1] is
    // the first, used for alpha, and s[4] the last, used for red.
    for (int i = 1; i <= 4; ++i) s[i] = ZRandom::Advance(s[i - 1]);
    e->Randomize(withAlpha);
    const ZColor c = e->GetColor();
    EXPECT_EQ(c.blue, uint8_t(s[2] >> 16));
    EXPECT_EQ(c.green, uint8_t(s[3] >> 16));
    EXPECT_EQ(c.red, uint8_t(s[4] >> 16));
    // The first round must leave alpha at 77, the second replaces it with the first draw.
    EXPECT_EQ(c.alpha, withAlpha ? uint8_t(s[1] >> 16) : 77);
  }
}

TEST_F(ZColorEditorTest, TheRandomButtonsAreCaptionItemsThatRandomizeAndPostTheChange) {
  ZColorEditor* e = Make(ZColor(10, 20, 30, 77));
  ASSERT_EQ(e->subControls.Count(), 2);
  EXPECT_EQ(Utf8Of(e->subControls[0]->id), "Random");
  EXPECT_EQ(Utf8Of(e->subControls[0]->icon.GetText()), "Random");
  EXPECT_EQ(Utf8Of(e->subControls[1]->id), "RandomizeWithAlpha");
  EXPECT_EQ(Utf8Of(e->subControls[1]->icon.GetText()), "Random with alpha");
  EXPECT_NE(Utf8Of(e->subControls[1]->help).find("modifies alpha channel"), std::string::npos);
  // No buttons of that name remain in the editor's body.
  for (ZControl* c : e->children) EXPECT_NE(Utf8Of(c->id), "Random");
  // The order matters: item 0 has to find alpha still at 77, and item 1 overwrites it.
  for (int32_t i : {0, 1}) {
    const uint64_t seed = 4242ull + uint64_t(i);
    ZRandom::SetState(seed);
    const uint64_t s1 = ZRandom::Advance(seed), s4 = ZRandom::Advance(ZRandom::Advance(ZRandom::Advance(s1)));
    ZSubControl* item = e->subControls[i];
    // Runs the handler at once. OnRandomItem looks only at the sub control, so the other fields
    // can stay empty; the editor's own change is still queued for Pump.
    item->actionEvent.ExecuteImmediately({nullptr, nullptr, 0, item});
    EXPECT_EQ(e->GetColor().red, uint8_t(s4 >> 16)) << i;
    EXPECT_EQ(e->GetColor().alpha, i == 0 ? 77 : uint8_t(s1 >> 16)) << i;
    EXPECT_EQ(Pump(), 1) << i;
  }
}

TEST_F(ZColorEditorTest, SwatchesAreOpaqueAndThePreviousBoxRestoresTheOpeningColour) {
  const ZColor opening(12, 34, 56, 40);
  ZColorEditor* e = Make(opening);
  // Given with alpha 0 to show that the swatch's own alpha is dropped.
  e->OnSwatch(ZColor(0, 0, 255, 0));
  EXPECT_EQ(e->GetColor().GetValue(), 0xFF0000FFu);
  e->hex->SetText(ZString("00FF0010"));
  e->OnHexEdited();
  // The swatch and the typed text both left the previous box alone, so it still holds the opening
  // colour with its alpha of 40.
  e->OnPrevious();
  EXPECT_EQ(e->GetColor().GetValue(), opening.GetValue());
  // In hexadecimal 12, 34, 56 and 40 are 0C, 22, 38 and 28, with alpha last.
  EXPECT_EQ(Utf8Of(e->hex->GetText()), "0C223828");
  // The plane follows the colour.
  uint8_t h, s, v;
  opening.GetHSV(h, s, v);
  EXPECT_EQ(e->plane->value, v);
}

TEST_F(ZColorEditorTest, APresetRoundTripsItsValue) {
  ZColorEditor* e = Make(ZColor(0xAB, 0xCD, 0xEF, 0x12));
  ZXMLNode preset(ZString("preset"));
  ASSERT_TRUE(e->SavePreset(preset, 0, e, true, ZString()));
  ASSERT_TRUE(preset.HasAttribute("value"));
  // The text has alpha at the end, while GetValue has it on top: ABCDEF12 loads as 0x12ABCDEF.
  EXPECT_EQ(Utf8Of(preset.GetCachedAttribute().ToString()), "ABCDEF12");
  ZColorEditor* other = Make(ZColor(0, 0, 0));
  other->LoadPreset(preset, nullptr);
  EXPECT_EQ(other->GetColor().GetValue(), 0x12ABCDEFu);
  ZXMLNode empty(ZString("preset"));
  other->LoadPreset(empty, nullptr);
  // A preset without a value replaces the colour with opaque black; the one loaded before does not
  // stay.
  EXPECT_EQ(other->GetColor().GetValue(), 0xFF000000u);
}

TEST_F(ZColorEditorTest, APresetIsListedWithASwatchOfItsColour) {
  ZColorEditor* e = Make(ZColor(0, 0, 0));
  ZXMLNode preset(ZString("preset"));
  preset.SetAttribute("name", ZVariant::FromString(ZString("Sky")));
  preset.SetAttribute("value", ZVariant::FromString(ZString("3399FF")));
  ZContentRef name;
  EXPECT_TRUE(e->GetPresetName(preset, name, e));
  EXPECT_EQ(Utf8Of(name.GetText()), "Sky");
  ZBitmap* swatch = name->GetOwnedBitmap();
  ASSERT_NE(swatch, nullptr);
  // The sizes are the unscaled 48 by 24, so this depends on a test style that does not scale.
  EXPECT_EQ(swatch->Width, 48);
  EXPECT_EQ(swatch->Height, 24);
  // The six digits name no alpha, and the bitmap is filled opaque.
  EXPECT_EQ(*swatch->PixelAt(10, 10), 0xFF3399FFu);
}

TEST_F(ZColorEditorTest, TheCreatorsVariableIsEdited) {
  ZColor bound(1, 2, 3);
  // The initial colour here is a default one with no has-initial mark, and the target makes the
  // editor ignore it.
  auto* e = new ZColorEditor(window.get(), ZString("Bound"), {ZColor(), &bound, false});
  e->OnSwatch(ZColor(200, 100, 50));
  // The variable is written during the call; no event has to run first.
  EXPECT_EQ(bound.GetValue(), ZColor(200, 100, 50).GetValue());
}

class ZColorButtonTest : public ZControlPaintTest {};

TEST_F(ZColorButtonTest, TheSwatchShowsTheColourAtTheFramesAlpha) {
  // An empty binding has no target and no initial colour, which leaves the button's opaque white.
  auto* plain = new ZColorButton(window.get(), ZString("Plain"), ZColorBinding{});
  EXPECT_EQ(plain->GetColor().GetValue(), 0xFFFFFFFFu);
  ZXMLNode node;
  ZParseXML(node, "<colorselectbutton color=\"00FF00\"/>");
  plain->LoadAttributes(node);
  EXPECT_EQ(plain->GetColor().GetValue(), 0xFF00FF00u);
  // Alpha 0 would be invisible if the swatch were drawn with the colour's own alpha.
  auto* clear = new ZColorButton(window.get(), ZString("Clear"), {ZColor(255, 0, 0, 0), nullptr, true});
  // Turned off so that layout keeps the 60 by 30 size, which is well above the 10 pixels the
  // swatch needs.
  clear->SetFlag(kFlagAutomaticSize, false);
  clear->pos = ZPoint(20, 20);
  clear->size = ZPoint(60, 30);
  Layout();
  Render();
  ZColor frame;
  // Reads the same style colour as the painting code. The qualifier is needed because
  // ZColorButton::GetColor() hides this overload.
  clear->ZControl::GetColor(frame, 1);
  // Over the test window's black background a red at the frame's alpha shows red.
  const uint32_t inside = Pixel(clear->windowPos.x + clear->clientRect.left + 20, clear->windowPos.y + clear->clientRect.top + 12);
  // The sampled point, 20 and 12 pixels in, lies within the fill. With an opaque frame colour the
  // red is exact; otherwise it is blended with black, and only some red can be expected.
  if (frame.alpha == 255) {
    EXPECT_EQ(inside, 0xFF0000u);
  } else {
    EXPECT_GT((inside >> 16) & 255, 0u);
  }
}

} // namespace

namespace {

struct Seen : ZEventReceiver {
  void OnChange(const ZControlEventInfo& info) {
    // Stores the colour at the moment of the event, because the variable changes again with the
    // next edit. The cast requires that the sender is a ZColorSelectButton.
    colours.push_back(static_cast<ZColorSelectButton*>(info.control)->color->GetValue());
  }
  std::vector<uint32_t> colours;
};

// The toolkit's colour dialog with its modal loop replaced: the script edits the colour
// and answers Ok or Cancel.
class ColourRun : public ZStandardDialogs {
public:
  // Install returns the handler it replaces, and the destructor puts that one back, so the script
  // applies only while this object lives.
  ColourRun() : previous_(Install(this)) {}
  ~ColourRun() override { Install(previous_); }
  int32_t RunDialog(ZControl* dialog) override {
    auto* editor = static_cast<ZColorEditor*>(dialog);
    title = Utf8Of(dialog->GetCaption());
    // The editor's change runs first, then the button's own, which it posts.
    for (ZColor swatch : {ZColor(0, 255, 0), ZColor(0, 0, 255)}) {
      editor->OnSwatch(swatch);
      ZEventQueue::GUIQueue().ExecutePendingEvents();
      ZEventQueue::GUIQueue().ExecutePendingEvents();
    }
    return result;
  }
  // The answer the dialog gives: EditColor returns false for 2, the cancelling default, and true
  // for 1.
  int32_t result = 2;
  std::string title;

private:
  ZDialogHandler* previous_;
};

TEST_F(ZColorEditorTest, CancellingTheDialogRestoresTheButtonAfterItsListenersFollowedLive) {
  ZColor colour(255, 0, 0);
  auto* button = new ZColorSelectButton(window.get(), ZString("Pick"), &colour);
  Seen seen;
  button->changeEvent.Subscribe(&seen, &Seen::OnChange);
  ColourRun run;
  EXPECT_FALSE(button->EditColor());
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(run.title, "Select a color");
  EXPECT_EQ(colour.GetValue(), 0xFFFF0000u);
  // Two live edits and at least one more for the restored colour. Further events are allowed, and
  // only the first two are compared by value.
  ASSERT_GE(seen.colours.size(), 3u);
  EXPECT_EQ(seen.colours[0], 0xFF00FF00u);
  EXPECT_EQ(seen.colours[1], 0xFF0000FFu);
  // The same run answered with Ok: the last swatch, blue, stays in the variable.
  run.result = 1;
  EXPECT_TRUE(button->EditColor());
  EXPECT_EQ(colour.GetValue(), 0xFF0000FFu);
}

TEST_F(ZColorEditorTest, WithoutABoundColourTheButtonEditsItsOwnFromTheInitialOne) {
  // Made from the description: its own opaque white, not yet set.
  auto* plain = new ZColorSelectButton(window.get(), ZString("Plain"), nullptr);
  EXPECT_EQ(plain->GetColor().GetValue(), 0xFFFFFFFFu);
  EXPECT_FALSE(plain->isSet);
  // This constructor takes the colour by value, so there is no outside variable; Cancel has to
  // restore the button's own copy.
  auto* button = new ZColorSelectButton(window.get(), ZString("Own"), ZColor(0x20, 0x40, 0x60));
  EXPECT_EQ(button->GetColor().GetValue(), 0xFF204060u);
  EXPECT_TRUE(button->isSet);
  ColourRun run;
  EXPECT_FALSE(button->EditColor());
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(button->GetColor().GetValue(), 0xFF204060u) << "Cancel takes the own colour back";
  run.result = 1;
  EXPECT_TRUE(button->EditColor());
  EXPECT_EQ(button->GetColor().GetValue(), 0xFF0000FFu);
  // The other button was never edited and is still white, so the two do not share a colour.
  EXPECT_EQ(plain->GetColor().GetValue(), 0xFFFFFFFFu);
}

} // namespace
