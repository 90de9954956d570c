// The tuner display: which view shows, its texts and colours, its events, the source check,
// the settings' limits on opening, and the painted single-pitch bar.
#include "plugin/analysis/ZTunerDisplay.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "plugin/analysis/ZPolyTuner.h"
#include "plugin/analysis/ZTuner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Narrows each character to one byte, so the result matches only for the ASCII texts compared in
// this file.
std::string Text(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += char(s[i]);
  return out;
}

class ZTunerDisplayTest : public ZControlPaintTest {
protected:
  // Both analysers start without a sample rate, so a test that needs analysed frames calls
  // SetSampleRate first. The displays get plain pointers to them, and some tests pass null for
  // one.
  ZTuner tuner{nullptr};
  ZPolyTuner poly{nullptr};
};

TEST_F(ZTunerDisplayTest, SwitchedOffDisplaysSayWhatIsOff) {
  const struct {
    bool tuner, poly;
    const char* text;
  } cases[] = {{true, true, "Disabled"}, {false, true, "PolyTuner Disabled"}, {true, false, "Tuner Disabled"}};
  for (const auto& c : cases) {
    // A null pointer stands for an analyser the display does not have: without a tuner the text
    // names the polytuner alone, and the other way round.
    auto* d = new ZTunerDisplay(window.get(), ZString("Tuner"), c.poly ? &poly : nullptr, c.tuner ? &tuner : nullptr);
    d->Settings.TunerEnabled = false;
    d->Settings.PolyTunerEnabled = false;
    EXPECT_EQ(d->ChooseView(), ZTunerDisplay::View::Disabled);
    EXPECT_STREQ(d->DisabledText(), c.text);
  }
}

TEST_F(ZTunerDisplayTest, FourSoundingStringsShowThePitchFiveThePolytuner) {
  auto* d = new ZTunerDisplay(window.get(), ZString("Tuner"), &poly, &tuner);
  // Strings 1 to 4 hold the default notes 40, 45, 50 and 55. String 0 has note -1, so although
  // five flags end up set, only four count and the single view stays.
  for (int32_t s = 1; s <= 4; ++s) poly.Detected[s] = true;
  poly.Detected[0] = true;  // no note there: not counted
  EXPECT_EQ(d->ChooseView(), ZTunerDisplay::View::Single);
  // String 5 has note 59 and is the fifth that counts, which is enough for the polytuner.
  poly.Detected[5] = true;
  EXPECT_EQ(d->ChooseView(), ZTunerDisplay::View::Poly);
  d->Flags |= ZTunerDisplay::kPolyHidden;
  EXPECT_EQ(d->ChooseView(), ZTunerDisplay::View::Single);
  // This clears kAutoSwitch along with kPolyHidden. The polytuner view then shows while both
  // tuners are on, even with no string left that could count.
  d->Flags = 0;
  for (int32_t& note : d->Settings.Note) note = -1;
  EXPECT_EQ(d->ChooseView(), ZTunerDisplay::View::Poly);  // and draws nothing
  Render();
}

// Counts the repaints the display asks for.
class CountingTunerDisplay : public ZTunerDisplay {
public:
  using ZTunerDisplay::ZTunerDisplay;
  // Counts and then forwards, so the display still behaves as usual. Calls made from the base
  // constructor do not reach this override.
  void Invalidate() override {
    ++invalidations;
    ZTunerDisplay::Invalidate();
  }
  int32_t invalidations = 0;
};

TEST_F(ZTunerDisplayTest, TheTickRepaintsOnlyAfterTheShownViewsAnalyserHasANewFrame) {
  auto* d = new CountingTunerDisplay(window.get(), ZString("Tuner"), &poly, &tuner);
  ASSERT_EQ(d->ChooseView(), ZTunerDisplay::View::Single);
  d->UpdateDisplay();
  EXPECT_EQ(d->invalidations, 0);
  // Samples before the analysers have a rate are no frames.
  std::vector<float> sine(48000);
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(0.5 * std::sin(2.0 * M_PI * 220.0 * double(i) / 48000.0));
  d->Feed(sine.data(), 4096);
  d->UpdateDisplay();
  EXPECT_EQ(d->invalidations, 0);

  tuner.SetSampleRate(48000.0);
  poly.SetSampleRate(48000.0);
  // 48000 samples make 96 whole blocks of 500, so the last call ends exactly at the end of the
  // vector. The 4096 samples of an earlier call came before the rate was set.
  for (size_t done = 0; done < sine.size(); done += 500) d->Feed(sine.data() + done, 500);
  ASSERT_EQ(d->ChooseView(), ZTunerDisplay::View::Single);
  d->UpdateDisplay();
  EXPECT_EQ(d->invalidations, 1);
  // The previous tick took the tuner's flag back, so a second one without a Feed between them
  // finds nothing to show.
  d->UpdateDisplay();  // nothing new since
  EXPECT_EQ(d->invalidations, 1);

  // The polytuner's frames, kept while the single-pitch view showed, repaint its view.
  for (int32_t s = 1; s <= 5; ++s) poly.Detected[s] = true;
  ASSERT_EQ(d->ChooseView(), ZTunerDisplay::View::Poly);
  d->UpdateDisplay();
  EXPECT_EQ(d->invalidations, 2);
  tuner.Updated = 1;  // the hidden view's news repaint nothing
  d->UpdateDisplay();
  EXPECT_EQ(d->invalidations, 2);

  // Switched off: the text stays as it is.
  d->Settings.TunerEnabled = false;
  // PolyTunerEnabled is still true and five strings are still marked, yet no repaint follows: with
  // a tuner present, its switch alone turns the whole display off.
  poly.Updated = 1;
  d->UpdateDisplay();
  EXPECT_EQ(d->invalidations, 2);
}

TEST(ZTunerDisplayTexts, CentsColoursAndBars) {
  const struct {
    double d;
    const char* cents;
  } texts[] = {{0.006, "+1"}, {0.005, "ok"}, {0.0, "ok"}, {-0.03, "-3"}, {0.499, "+50"}};
  // A semitone is 100 cents: 0.006 is 0.6 cents and reads +1, 0.499 is 49.9 cents and reads +50,
  // while 0.5 cents still counts as in tune.
  for (const auto& t : texts) EXPECT_EQ(Text(ZTunerDisplay::CentsText(t.d)), t.cents) << t.d;
  EXPECT_EQ(ZTunerDisplay::DeviationTextColor(0.0).GetValue(), 0xFF3F7F4Bu);
  // 0.125 semitone is exactly where the blend reaches full blue; -0.3 lies past that point on the
  // flat side and stays at full red.
  EXPECT_EQ(ZTunerDisplay::DeviationTextColor(0.125).GetValue(), 0xFF3F647Fu);
  EXPECT_EQ(ZTunerDisplay::DeviationTextColor(-0.3).GetValue(), 0xFF7F4040u);
  // +0.006: w = 12 of 255, almost the neutral green.
  const ZColor almost = ZTunerDisplay::DeviationTextColor(0.006);
  EXPECT_NEAR(almost.green, 0x7F, 4);
  EXPECT_NEAR(almost.blue, 0x4B, 4);
  EXPECT_DOUBLE_EQ(ZTunerDisplay::PolyBarFraction(0.3), 1.0);
  EXPECT_DOUBLE_EQ(ZTunerDisplay::PolyBarFraction(0.006), 0.0);
  // The sign gives the side of the bar: -0.1 / 0.25 = -0.4. Above, 0.3 is held at 1 and 0.006
  // falls under the 0.01 threshold.
  EXPECT_DOUBLE_EQ(ZTunerDisplay::PolyBarFraction(-0.1), -0.4);
}

TEST(ZTunerDisplayTexts, OnlySourcesOneToSixteenAreTuners) {
  for (int32_t source : {0, 17, -1}) {
    try {
      ZTunerDisplay::CheckSource(source);
      // Reached only if CheckSource returns, so a missing exception is reported together with the
      // source that got through.
      ADD_FAILURE() << source;
    } catch (const ZException& e) {
      EXPECT_EQ(Text(e.GetMessage()), "Tuner has invalid source.");
    }
  }
  EXPECT_NO_THROW(ZTunerDisplay::CheckSource(1));
  EXPECT_NO_THROW(ZTunerDisplay::CheckSource(16));
}

TEST_F(ZTunerDisplayTest, ClicksToggleAndOpenTheSettingsWithinTheirLimits) {
  auto* d = new ZTunerDisplay(window.get(), ZString("Tuner"), &poly, &tuner);
  // Both values start above their ranges, so the right press below has something to limit: 500
  // becomes 480 and 300 becomes 127.
  d->Settings.BaseFrequency = 500.0;
  d->Settings.Note[2] = 300;
  ZInputEvent press;
  press.kind = ZInputEventKind::MouseLeftDown;
  EXPECT_EQ(d->ProcessEvent(press), 1);
  EXPECT_FALSE(d->Settings.TunerEnabled);
  // A double click toggles like a single press, so a press followed by a double click ends with
  // the tuner on again.
  press.kind = ZInputEventKind::MouseLeftDoubleClick;
  d->ProcessEvent(press);
  EXPECT_TRUE(d->Settings.TunerEnabled);
  press.kind = ZInputEventKind::MouseRightDown;
  EXPECT_EQ(d->ProcessEvent(press), 1);
  EXPECT_EQ(d->SettingsOpened, 1);
  EXPECT_DOUBLE_EQ(d->Settings.BaseFrequency, 480.0);
  EXPECT_EQ(d->Settings.Note[2], 127);
  for (int32_t kind = 10; kind < 25; ++kind) {
    ZInputEvent other;
    other.kind = kind;
    d->ProcessEvent(other);
  }
  EXPECT_TRUE(d->Settings.TunerEnabled);
}

TEST_F(ZTunerDisplayTest, TheSinglePitchViewDrawsItsBarRightOfTheCentreWhenSharp) {
  auto* d = new ZTunerDisplay(window.get(), ZString("Tuner"), nullptr, &tuner);
  d->PlaceInRect(ZRect(0, 0, 299, 99));
  Layout();
  // About 446.4 Hz, 25 cents above A4. Setting the result directly lets the view be painted
  // without feeding any samples.
  tuner.Core.DetectedFrequency = 440.0 * std::exp2(0.25 / 12.0);  // A4, a quarter sharp
  Render("tuner_single");
  // The bar: from the centre marker rightwards by about (300 - 10) x 0.25 pixels.
  const uint32_t bar = Pixel(200, 80), beyond = Pixel(260, 80), left = Pixel(100, 80);
  // With the centre near x = 150, a bar of about 72 pixels ends near 222: x = 200 lies on it,
  // while 100 and 260 lie outside.
  EXPECT_GT(bar & 0xFF, (left & 0xFF) + 0x20);  // blue-ish
  EXPECT_NE(bar, beyond);
  EXPECT_EQ(left, beyond);
}

// Clicks switch the tuners on and off on the GUI thread while the audio thread feeds them:
// no race, and every click counts.
class ZTunerDisplayThreadsTest : public ZTunerDisplayTest {};

TEST_F(ZTunerDisplayThreadsTest, ClicksSwitchTheTunersWhileTheAudioThreadFeedsThem) {
  tuner.SetSampleRate(48000.0);
  poly.SetSampleRate(48000.0);
  auto* single = new ZTunerDisplay(window.get(), ZString("Tuner"), &poly, &tuner);
  // Each display points its analysers at its own settings, so this one, built second, takes the
  // polytuner over while the tuner keeps reading the first display's.
  auto* polyOnly = new ZTunerDisplay(window.get(), ZString("PolyTuner"), &poly, nullptr);
  std::vector<float> sine(256);
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(0.5 * std::sin(2.0 * M_PI * 220.0 * double(i) / 48000.0));
  std::atomic<bool> done{false};
  std::thread audio([&] {
    while (!done.load()) {
      single->Feed(sine.data(), 256);
      polyOnly->Feed(sine.data(), 256);
    }
  });
  ZInputEvent press;
  press.kind = ZInputEventKind::MouseLeftDown;
  // The count is odd and both switches start on, so they must end off; a single lost click would
  // leave one on.
  for (int32_t click = 0; click < 301; ++click) {
    single->ProcessEvent(press);
    polyOnly->ProcessEvent(press);
    (void)single->ChooseView();
  }
  // Must come before the join, as the audio loop ends only on this flag. After the join no thread
  // feeds the displays any more.
  done = true;
  audio.join();
  EXPECT_FALSE(single->Settings.TunerEnabled.load());
  EXPECT_FALSE(polyOnly->Settings.PolyTunerEnabled.load());
  EXPECT_EQ(single->ChooseView(), ZTunerDisplay::View::Disabled);
}

} // namespace
