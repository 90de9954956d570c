// Test stand-ins for font tests: fresh data roots with chosen Roboto faces in the global
// "Fonts" folder, the font engine started for the test and ended after it (which empties
// the installed-face list and closes every face), and a FreeType wrapper that counts calls.
#pragma once

#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZSystemFontList.h"
#include "library/gui/fonts/ZFreeType.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

// Debian's fonts-roboto-unhinted; the test command installs it.
inline std::string RobotoFile(const std::string& name) {
  return "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/" + name;
}

class ZFontTestRoots {
public:
  // `faces`: file names of Roboto faces copied into the global "Fonts" folder.
  explicit ZFontTestRoots(std::initializer_list<const char*> faces = {"Roboto-Regular.ttf", "Roboto-Bold.ttf"})
      : global_((folder_.Path() + "/global")), user_((folder_.Path() + "/user")),
        globalEnv_("SORVELIN_GLOBAL_DATA", global_.c_str()), userEnv_("SORVELIN_USER_DATA", user_.c_str()) {
    std::filesystem::create_directories(FontsFolder());
    std::filesystem::create_directories(user_);
    for (const char* face : faces) AddFont(face);
    ZFont::InitializeLibrary();
    // Another owner (a GUI module kept for a whole benchmark run) may keep the engine
    // running: its list was scanned under other roots, so these roots start a fresh one.
    ZFont::GetInstalledFonts().Clear();
  }
  ~ZFontTestRoots() {
    ZFont::GetInstalledFonts().Clear();
    ZFont::FinalizeLibrary();
  }

  std::string FontsFolder() const { return global_ + "/Fonts"; }
  std::string CachePath() const { return user_ + "/SystemFonts11all.cache"; }
  // Copies a Roboto face into the global "Fonts" folder (under `as` when given).
  std::string AddFont(const std::string& face, const std::string& as = std::string()) const {
    const std::string target = FontsFolder() + "/" + (as.empty() ? face : as);
    std::filesystem::copy_file(RobotoFile(face), target, std::filesystem::copy_options::overwrite_existing);
    return target;
  }
  // Ends and restarts the font engine: the next lookup scans again (reading the cache).
  void Restart() const {
    ZFont::FinalizeLibrary();
    ZFont::InitializeLibrary();
  }

private:
  ZTempFolder folder_;
  std::string global_, user_;
  ZScopedEnvironment globalEnv_, userEnv_;
};

// Counts the FreeType calls the fonts make (and passes them on) for one scope.
class ZCountingFreeType final : public ZFreeType {
public:
  ZCountingFreeType() : previous_(ZFreeType::Install(this)) {}
  ~ZCountingFreeType() override { ZFreeType::Install(previous_); }

  int32_t NewMemoryFace(FT_LibraryRec_* library, const uint8_t* data, int32_t size, FT_FaceRec_** face) override {
    ++memoryFaces;
    return ZFreeType::NewMemoryFace(library, data, size, face);
  }
  int32_t NewFace(FT_LibraryRec_* library, const char* path, FT_FaceRec_** face) override {
    ++fileFaces;
    return ZFreeType::NewFace(library, path, face);
  }
  void DoneFace(FT_FaceRec_* face) override {
    ++doneFaces;
    ZFreeType::DoneFace(face);
  }
  void SetTransform(FT_FaceRec_* face, int32_t xx, int32_t xy, int32_t yx, int32_t yy) override {
    ++transforms;
    lastTransform[0] = xx;
    lastTransform[1] = xy;
    lastTransform[2] = yx;
    lastTransform[3] = yy;
    ZFreeType::SetTransform(face, xx, xy, yx, yy);
  }
  int32_t SetCharSize(FT_FaceRec_* face, int64_t width, int64_t height) override {
    ++sizeCalls;
    return refuseSizesAbove > 0 && height > refuseSizesAbove * 64 ? 1 : ZFreeType::SetCharSize(face, width, height);
  }
  int32_t SetPixelSizes(FT_FaceRec_* face, uint32_t width, uint32_t height) override {
    ++sizeCalls;
    return refuseSizesAbove > 0 && int64_t(height) > refuseSizesAbove ? 1
                                                                      : ZFreeType::SetPixelSizes(face, width, height);
  }
  uint32_t GetCharIndex(FT_FaceRec_* face, uint32_t code) override {
    ++charIndexCalls;
    return ZFreeType::GetCharIndex(face, code);
  }
  int32_t LoadGlyph(FT_FaceRec_* face, uint32_t glyphIndex, int32_t loadFlags) override {
    ++glyphLoads;
    return ZFreeType::LoadGlyph(face, glyphIndex, loadFlags);
  }

  std::atomic<int> memoryFaces{0}, fileFaces{0}, doneFaces{0}, transforms{0}, sizeCalls{0};
  std::atomic<int> charIndexCalls{0}, glyphLoads{0};
  int32_t lastTransform[4] = {0, 0, 0, 0};
  // Sizes above this height (pixels) are refused, as FreeType refuses some; 0: none.
  int64_t refuseSizesAbove = 0;

private:
  ZFreeType* previous_;
};

// A font of the installed Roboto at a pixel height.
inline std::unique_ptr<ZFont> MakeRoboto(double height, const char* face = "Roboto", bool bold = false,
                                         bool italic = false) {
  auto font = std::make_unique<ZFont>();
  ZFontDescription d;
  d.FaceName = ZString(face);
  d.Height = height;
  d.Bold = bold;
  d.Italic = italic;
  font->Set(d);
  return font;
}
