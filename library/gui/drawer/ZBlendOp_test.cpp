/*
 * Checks the blend operations pixel by pixel against a second, plain integer implementation and
 * against results written as constants. ApplyOp and ApplySourceOp run the real operator on a small
 * bitmap through ZVisitBlendOp, while Reference computes the same pixel from colour, pixel and a
 * weight that the test has already combined. The random inputs use fixed seeds, so a failure can
 * be repeated. The name lookup and the range check of ZVisitBlendOp are tested last.
 */
#include "library/gui/drawer/ZBlendOp.h"

#include "library/gui/drawer/ZBlendOpNames.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// An independent reading of the per-pixel rules: per channel arrays, one switch.
struct Channels {
  int v[4];  // blue, green, red, alpha
};

Channels Split(uint32_t x) { return {{int(x & 255), int((x >> 8) & 255), int((x >> 16) & 255), int(x >> 24)}}; }
uint32_t Join(const Channels& c) {
  return uint32_t(c.v[0]) | uint32_t(c.v[1]) << 8 | uint32_t(c.v[2]) << 16 | uint32_t(c.v[3]) << 24;
}

// weight is 0..255 with coverage and alpha already folded in, so the cases must not apply the
// colour's alpha a second time. An op without a case returns the pixel unchanged.
uint32_t Reference(int op, uint32_t color, uint32_t pixel, int weight) {
  const Channels s = Split(color);
  Channels d = Split(pixel);
  const int e = weight;
  // Computes the full-strength result f per channel, then moves the pixel towards it by e; alpha
  // stays the pixel's.
  auto mixed = [&](auto f) {
    Channels out = d;
    for (int i = 0; i < 3; ++i) {
      const int fv = f(s.v[i], d.v[i]);
      // The ends need their own branches because the shift divides by 256 while the weights add up
      // to 255: at e = 255 a result of 255 would come out as (255 x 255) >> 8 = 254.
      out.v[i] = e == 255 ? fv : e == 0 ? d.v[i] : ((255 - e) * d.v[i] + e * fv) >> 8;
    }
    return Join(out);
  };
  // For operations whose f already contains the weight; mixing again would apply it twice.
  auto direct = [&](auto f) {
    Channels out = d;
    for (int i = 0; i < 3; ++i) out.v[i] = f(s.v[i], d.v[i]);
    return Join(out);
  };
  auto hsv = [&](int which) {
    uint8_t ch, cs, cv, ph, ps, pv;
    ZColor::FromValue(color).GetHSV(ch, cs, cv);
    ZColor::FromValue(pixel).GetHSV(ph, ps, pv);
    // The value is taken as the largest channel of the pixel itself, for the two cases that
    // replace hue and saturation but keep brightness.
    const uint8_t pmax = uint8_t(std::max({d.v[0], d.v[1], d.v[2]}));
    ZColor n;
    switch (which) {
      case 7: n.SetHSV(ch, ps, pv); break;
      case 8: n.SetHSV(ch, cs, pmax); break;
      // The + 1 makes a colour saturation of 255 keep ps exactly, (ps x 256) >> 8, while 0 gives
      // 0.
      case 9: n.SetHSV(ch, uint8_t((ps * (cs + 1)) >> 8), pmax); break;
      case 10: n.SetHSV(ph, cs, pv); break;
      default: n.SetHSV(ph, ps, cv); break;
    }
    const Channels nc = Split(n.GetValue());
    Channels out = d;
    for (int i = 0; i < 3; ++i) out.v[i] = e == 255 ? nc.v[i] : e == 0 ? d.v[i] : ((255 - e) * d.v[i] + e * nc.v[i]) >> 8;
    return Join(out);
  };
  // The + 1 and the 256 below make the ends exact: mod gives sv at dv = 255 and 0 at dv = 0; scr
  // gives 255 at dv = 255 and sv at dv = 0.
  const auto mod = [](int sv, int dv) { return (sv * (dv + 1)) >> 8; };
  const auto scr = [](int sv, int dv) { return 255 - (((256 - dv) * (255 - sv)) >> 8); };
  switch (op) {
    case 1: return mixed([](int sv, int) { return sv; });
    // The pixel's channel picks the half. With sv = 192 on dv = 32 the dark half gives 2 x ((192 x
    // 33) >> 8) = 48; with sv = 64 on dv = 128 the bright half gives 255 - 191 = 64.
    case 2: return mixed([](int sv, int dv) { return dv >= 128 ? 255 - (((255 - sv) * (512 - 2 * dv)) >> 8) : 2 * ((sv * (dv + 1)) >> 8); });
    case 3: return mixed(mod);
    case 4: return mixed(scr);
    // Bright pixel channels lean to scr and dark ones to mod; the next case swaps the two weights.
    // The ends are taken directly, since a product with 255 shifted by 8 would lose one.
    case 5: return mixed([&](int sv, int dv) { return dv == 255 ? scr(sv, dv) : dv == 0 ? mod(sv, dv) : (mod(sv, dv) * (255 - dv) + scr(sv, dv) * dv) >> 8; });
    case 6: return mixed([&](int sv, int dv) { return dv == 0 ? scr(sv, dv) : dv == 255 ? mod(sv, dv) : (mod(sv, dv) * dv + scr(sv, dv) * (255 - dv)) >> 8; });
    case 7: case 8: case 9: case 10: case 11: return hsv(op);
    case 12: return (color & 0xFFFFFF) | uint32_t(e) << 24;
    case 13:
      // A pixel with alpha 0 has no colour worth mixing with, so it takes the colour whole and the
      // weight as its alpha.
      if (d.v[3] == 0) return (color & 0xFFFFFF) | uint32_t(e) << 24;
      {
        Channels out = Split(mixed([](int sv, int) { return sv; }));
        out.v[3] = std::min(255, e + d.v[3]);
        return Join(out);
      }
    case 14: return mixed([](int, int dv) { return 255 - dv; });
    // The weight scales the amount added, not the finished sum. Colour 0x80FF0000 at full coverage
    // has e = 128, so red 32 gains (128 x 256) >> 8 = 128 and becomes 160.
    case 15: return direct([&](int sv, int dv) { return std::min(255, dv + ((e * (sv + 1)) >> 8)); });
    case 16: return direct([&](int sv, int dv) { return std::max(0, dv - ((e * (sv + 1)) >> 8)); });
    case 17:
      if (d.v[3] == 0) return (color & 0xFFFFFF) | uint32_t(e) << 24;
      return mixed([](int sv, int dv) { return (sv + dv) >> 1; });
    case 18: return mixed([](int sv, int dv) { return std::min(sv, dv); });
    case 19: return mixed([](int sv, int dv) { return std::max(sv, dv); });
    case 20: case 21: {
      // Both operations move the pixel's largest channel m to o and scale the others by o / m,
      // which keeps their proportions. Lighten with grey 64 at e = 255 on channels 32, 64, 128: o
      // = 128 + 64 = 192, giving 48, 96, 192.
      const int m = std::max({d.v[0], d.v[1], d.v[2]});
      const int k = std::max({s.v[0], s.v[1], s.v[2]});
      const int o = op == 20 ? std::min(255, m + ((e * (k + 1)) >> 8)) : std::max(0, m - ((e * (256 - k)) >> 8));
      // A black pixel has no proportions and would divide by zero: Lighten makes it grey o, Darken
      // leaves it black.
      return direct([&](int, int dv) { return m == 0 ? (op == 20 ? o : 0) : dv * o / m; });
    }
    case 22: return mixed([](int sv, int dv) { return sv > dv ? sv - dv : 0; });
    // The gain runs from 17 at sv = 0 down to 1 at sv = 255, around the middle 127. The clamp
    // bounds are uneven so that the sum covers exactly 0..255.
    case 23: return mixed([](int sv, int dv) { return 127 + std::clamp((dv - 127) * (4335 - 16 * sv) / 255, -127, 128); });
    // The division rounds towards zero, which a shift would not do for channels below 127: sv = 64
    // on dv = 32 gives 127 - 6080 / 255 = 127 - 23 = 104.
    case 24: return mixed([](int sv, int dv) { return 127 + sv * (dv - 127) / 255; });
    case 25: return direct([&](int sv, int dv) {
      const int m = (e * (sv + 1)) >> 8;
      // m = 255 would divide by zero, so it gives white. Otherwise the channel is stretched: m =
      // 128 turns 32 into 8160 / 127 = 64.
      return m == 255 ? 255 : std::min(255, dv * 255 / (255 - m));
    });
    case 26: return direct([&](int sv, int dv) {
      const int m = (e * (256 - sv)) >> 8;
      // The mirror case: channels up to m become 0 and the rest is stretched over 0..255. With m =
      // 127, 128 becomes 255 / 128 = 1.
      return m == 255 ? 0 : std::clamp((dv - m) * 255 / (255 - m), 0, 255);
    });
  }
  return pixel;
}

uint32_t ApplyOp(int op, uint32_t color, uint32_t pixel, uint8_t coverage) {
  ZBitmap b(3, 3);
  // Only the middle pixel, index 4 at (1, 1), is the target; the eight around it hold a known
  // pattern so that a write beside it shows.
  b.Fill(ZColor::FromValue(0x5A5A5A5Au));
  b.Pixels[4] = pixel;
  ZVisitBlendOp(op, [&](auto tag) {
    using Op = typename decltype(tag)::Type;
    Op(ZColor::FromValue(color)).Apply(b, 1, 1, coverage);
  });
  for (int i = 0; i < 9; ++i) {
    if (i == 4) continue;
    EXPECT_EQ(b.Pixels[i], 0x5A5A5A5Au) << "op " << op << " wrote beside its pixel";
  }
  return b.Pixels[4];
}

uint32_t ApplySourceOp(int op, uint8_t blitAlpha, uint32_t sample, uint32_t pixel) {
  ZBitmap b(1, 1);
  b.Pixels[0] = pixel;
  ZVisitBlendOp(op, [&](auto tag) {
    using Op = typename decltype(tag)::Type;
    // The operator's colour carries only the blit alpha in its top byte; the colour to blend comes
    // from the sample.
    Op(ZColor::FromValue(uint32_t(blitAlpha) << 24 | 0xFFFFFFu)).ApplySource(b, 0, 0, sample);
  });
  return b.Pixels[0];
}

TEST(ZBlendOp, EveryOperationMatchesTheReferenceAtFullAndHalfCoverage) {
  std::vector<std::pair<uint32_t, uint32_t>> pairs = {
      {0x80FF0000u, 0xFF202020u}, {0xFF0A0A0Au, 0xFFC8C8C8u}, {0xFF00FF00u, 0x00000000u}, {0x00FFFFFFu, 0x80808080u},
      {0xC0606060u, 0xFF204080u}, {0xFFFFFFFFu, 0xFF000000u}, {0xFF000000u, 0x40FFFFFFu}, {0xFE123456u, 0x64ABCDEFu},
      {0xFF808080u, 0xFF7F7F7Fu}, {0x01FF00FFu, 0xFF00FF00u}};
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) pairs.emplace_back(random(), random());
  for (int op = 1; op <= 26; ++op) {
    for (auto [color, pixel] : pairs) {
      for (uint8_t coverage : {uint8_t(255), uint8_t(128), uint8_t(0)}) {
        // The weight the operators are expected to derive: alpha 255 passes coverage through, (128
        // x 256) >> 8 = 128, and alpha 0 gives 0 even at full coverage.
        const int e = (coverage * ((color >> 24) + 1)) >> 8;
        EXPECT_EQ(ApplyOp(op, color, pixel, coverage), Reference(op, color, pixel, e))
            << "op " << op << " colour " << std::hex << color << " pixel " << pixel << " coverage " << std::dec
            << int(coverage);
      }
    }
  }
}

TEST(ZBlendOp, WorkedPixels) {
  struct Case {
    int op;
    uint32_t color, pixel;
    uint8_t coverage;
    uint32_t expected;
  };
  // These results are constants, so a change made alike in Reference and the operators still fails
  // here. For AlphaBlend of 0x80FF0000 on 0xFF204080, w = 128 and red becomes (127 x 32 + 128 x
  // 255) >> 8 = 143, or 0x8F.
  const Case cases[] = {
      {15, 0x80FF0000u, 0xFF202020u, 255, 0xFFA02020u},  // Add: red 32 + 128
      {22, 0xFF0A0A0Au, 0xFFC8C8C8u, 255, 0xFF000000u},  // Difference is one-sided
      {13, 0x80112233u, 0x00FFFFFFu, 255, 0x80112233u},  // Overlay on alpha 0: colour, alpha e
      {13, 0xFF112233u, 0xFF808080u, 255, 0xFF112233u},  // Overlay on opaque keeps 255
      {1, 0x00112233u, 0x7F445566u, 255, 0x7F445566u},   // AlphaBlend alpha 0 leaves the pixel
      {1, 0xFF112233u, 0x7F445566u, 255, 0x7F112233u},   // alpha 255 keeps the pixel's alpha
      {1, 0x80FF0000u, 0xFF204080u, 255, 0xFF8F1F3Fu},
      {2, 0xFFC08040u, 0xFF204080u, 255, 0xFF304040u},
      {3, 0xFF808080u, 0xFF204080u, 255, 0xFF102040u},
      {4, 0x80FF0000u, 0xFF204080u, 255, 0xFF8F3F7Fu},
      {15, 0xFF102030u, 0xFF204080u, 255, 0xFF3060B0u},
      {16, 0xFF102030u, 0xFF204080u, 255, 0xFF102050u},
      {22, 0xFFFFFFFFu, 0xFF204080u, 255, 0xFFDFBF7Fu},
      {23, 0xFF000000u, 0xFF204080u, 255, 0xFF000090u},
      {24, 0xFF404040u, 0xFF204080u, 255, 0xFF68707Fu},
      {25, 0xFF808080u, 0xFF204080u, 255, 0xFF4080FFu},
      {26, 0xFF808080u, 0xFF204080u, 255, 0xFF000001u},
      {20, 0xFF404040u, 0xFF204080u, 255, 0xFF3060C0u},
      {21, 0xFF404040u, 0xFF204080u, 255, 0xFF000000u},
      {18, 0xC0606060u, 0xFF204080u, 255, 0xFF1F3F67u},
      {19, 0xC0606060u, 0xFF204080u, 255, 0xFF4F577Fu},
      {14, 0x80000000u, 0xFF000000u, 255, 0xFF7F7F7Fu},
      {17, 0xFF000000u, 0xFF204080u, 255, 0xFF102040u},
      {1, 0x80FF0000u, 0xFF0000FFu, 255, 0xFF7F007Eu},
      {4, 0x80FF0000u, 0xFF0000FFu, 255, 0xFF7F00FEu},
      {2, 0x80FF0000u, 0xFF0000FFu, 255, 0xFF0000FDu},
      {3, 0x80FF0000u, 0xFF0000FFu, 255, 0xFF00007Eu},
      {1, 0xFFFFFFFFu, 0xFF204080u, 128, 0xFF8F9FBFu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyOp(c.op, c.color, c.pixel, c.coverage), c.expected)
        << "op " << c.op << " colour " << std::hex << c.color << " on " << c.pixel;
  }
}

TEST(ZBlendOp, OverlayAccumulatesAlphaAndHueOperationsOnGrey) {
  // w = 100 twice over alpha 100: 200, then capped at 255.
  const uint32_t color = 0xFFFFFFFFu;
  const uint8_t coverage = 100;  // (100 x 256) >> 8 = 100
  uint32_t p = ApplyOp(13, color, 0x64000000u, coverage);
  EXPECT_EQ(p >> 24, 200u);
  EXPECT_EQ(ApplyOp(13, color, p, coverage) >> 24, 255u);
  // Color keeps a grey pixel grey; ColorWithSaturation gives it the colour's hue and
  // saturation at the pixel's value.
  EXPECT_EQ(ApplyOp(7, 0xFFFF0000u, 0xFF808080u, 255), 0xFF808080u);
  const uint32_t tinted = ApplyOp(8, 0xFFFF0000u, 0xFF808080u, 255);
  EXPECT_EQ((tinted >> 16) & 255, 0x80u);
  // The blue channel should be about 0 at full saturation; the bound leaves one unit for rounding
  // in the HSV conversion.
  EXPECT_LT(tinted & 255, 2u);
}

TEST(ZBlendOp, ApplySourceWeighsBySampleAlphaAndIgnoresTheOperatorChannels) {
  // Blit alpha 255, sample alpha 127: w = 127.
  EXPECT_EQ(ApplySourceOp(1, 255, 0x7FFFFFFFu, 0xFF000000u), 0xFF7E7E7Eu);
  // Copy writes even at weight 0: the pixel takes the sample's channels and alpha 0.
  EXPECT_EQ(ApplySourceOp(12, 0, 0x00ABCDEFu, 0xFF123456u), 0x00ABCDEFu);
  std::mt19937 random(11);
  for (int op = 1; op <= 26; ++op) {
    for (int i = 0; i < 50; ++i) {
      const uint32_t sample = random(), pixel = random();
      const uint8_t ga = uint8_t(random());
      auto run = [&](uint32_t channels) {
        ZBitmap b(1, 1);
        b.Pixels[0] = pixel;
        ZVisitBlendOp(op, [&](auto tag) {
          using Op = typename decltype(tag)::Type;
          Op(ZColor::FromValue(uint32_t(ga) << 24 | channels)).ApplySource(b, 0, 0, sample);
        });
        return b.Pixels[0];
      };
      const uint32_t white = run(0xFFFFFF);
      // White and black operator channels must give the same pixel, which proves that just the
      // alpha of the operator's colour counts.
      EXPECT_EQ(white, run(0x000000)) << "op " << op;
      const int w = (ga * ((sample >> 24) + 1)) >> 8;
      // Here the sample plays the part of the colour in Reference, weighted by its own alpha and
      // the blit alpha.
      EXPECT_EQ(white, Reference(op, sample, pixel, w)) << "op " << op;
    }
  }
}

TEST(ZBlendOpNames, ReadsWithoutCaseUnknownAsAlphaBlendEmptyKeeps) {
  EXPECT_EQ(ZReadBlendOp(ZString("alphablend"), 5), 1);
  EXPECT_EQ(ZReadBlendOp(ZString("Sparkle"), 5), 1);
  EXPECT_EQ(ZReadBlendOp(ZString(""), 5), 5);
  EXPECT_EQ(ZReadBlendOp(ZString("DARKENBYCONTRAST"), 5), 26);
  // The round trip also fails if two names differ only in case, because a name can find just one
  // value.
  for (int op = 0; op < kBlendOpCount; ++op) EXPECT_EQ(ZBlendOpFromName(ZString(ZBlendOpName(op))), op);
  EXPECT_EQ(ZBlendOpName(27), nullptr);
  EXPECT_EQ(ZBlendOpFromName(ZString("Copy")), 12);
}

TEST(ZBlendOp, VisitRefusesOutOfRangeOperations) {
  // "None" has a name but no operation to visit, so 0 is refused like the values outside the
  // table; the visitor must not run at all.
  for (int op : {0, 27, -1, 1000}) EXPECT_FALSE(ZVisitBlendOp(op, [](auto) { FAIL(); }));
}

} // namespace
