/*
 * Chooses which recordings the bands and the ambience engine play and decodes recordings from one
 * library shared by the process. UpdateCabinetIRs turns the material index into names and hands
 * them to each band and the ambience engine; it loads no audio itself. LoadRecording later finds
 * such a name in the library, which is filled on first use under its own lock.
 */
#include "modules/rotary/ZRotaryCabinet.h"

#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/stream/ZMemoryStream.h"
#include "modules/rotary/ZRotaryBandCabinet.h"
#include "modules/rotary/ZRotaryIRData.h"
#include "modules/rotary/ZRotarySpeaker.h"

#include <algorithm>
#include <memory>

namespace {

struct MaterialEntry {
  const char* name;
  const char* ambience;
  const char* label;
};

// The position in the table is the material index, so the order must match the setting's values
// and Morph must stay last at index 20.
const MaterialEntry kTable[ZRotaryCabinet::kMaterialCount] = {
    {"Wood1", "AmbWood3", "Wood 1"},       {"Wood2", "AmbWood1", "Wood 2"},       {"Wood3", "AmbWood2", "Wood 3"},
    {"Wood4", "AmbWood2", "Wood 4"},       {"Wood5", "AmbWood4", "Wood 5"},       {"Wood6", "AmbWood3", "Wood 6"},
    {"Wood7", "AmbWood1", "Wood 7"},       {"Bamboo1", "AmbWood4", "Bamboo 1"},   {"Bamboo2", "AmbWood3", "Bamboo 2"},
    {"Steel1", "Steel2", "Steel 1"},       {"Steel2", "Steel1", "Steel 2"},       {"Glass1", "Glass2", "Glass 1"},
    {"Glass2", "Glass1", "Glass 2"},       {"Paper1", "AmbWood4", "Paper 1"},     {"Paper2", "AmbWood3", "Paper 2"},
    {"Plastic1", "Plastic1", "Plastic 1"}, {"Plastic2", "Plastic2", "Plastic 2"}, {"Textile1", "Textile2", "Textile 1"},
    {"Textile2", "Textile1", "Textile 2"}, {"Leather1", "Leather1A", "Leather"},  {"Morph1", "", "Morph"},
};

// Out-of-range indices take the nearest end: -1 gives "Wood1" and 99 gives "Morph1".
const MaterialEntry& Entry(int32_t index) { return kTable[std::clamp(index, 0, ZRotaryCabinet::kMaterialCount - 1)]; }

ZString RecordingName(const char* name) {
  ZString s("RotaryIR");
  s.Append(ZString(name));
  return s;
}

// The one library of the process.
struct SharedLibrary {
  ZCriticalSection lock;
  ZMemoryStream block;
  ZResourceLibrary library;
  bool loaded = false;
  int32_t loads = 0;
};

SharedLibrary& Shared() {
  static SharedLibrary shared;
  return shared;
}

} // namespace

const char* ZRotaryCabinet::MaterialName(int32_t index) { return Entry(index).name; }
const char* ZRotaryCabinet::AmbienceName(int32_t index) { return Entry(index).ambience; }
const char* ZRotaryCabinet::MaterialLabel(int32_t index) { return Entry(index).label; }

void ZRotaryCabinet::UpdateCabinetIRs(const Settings& settings, ZRotaryBandCabinet* const* bands,
                                      const double* bandAbsorption, int32_t bandCount, ZRotarySpeaker& ambience,
                                      bool regenerate) {
  if (!settings.enabled) return;
  const int32_t material = std::clamp(settings.material, 0, kMaterialCount - 1);
  // The generator starts afresh from the seed on each call, so the same seed and band count give
  // the same materials again. Seed 0 draws 18 (38 mod 20), then 19 (7719 mod 20): "Textile2" and
  // "Leather1".
  Morph morph(settings.seed);
  for (int32_t i = 0; i < bandCount; ++i) {
    // A band at 0.7 with a global 0.5 ends at 1.0, not 1.2.
    const double absorption = std::clamp(bandAbsorption[i] + settings.absorption, 0.0, 1.0);
    ZRotaryBandCabinet& band = *bands[i];
    if (material == kMorph) {
      // Each band uses two draws, material first and reflection second. Changing this order would
      // change the sound of every stored seed.
      band.SetCabinetIR(RecordingName(MaterialName(morph.Draw())), regenerate, settings.air, absorption);
      band.SetReflectionIR(RecordingName(MaterialName(morph.Draw())), regenerate, settings.air);
    } else {
      const ZString name = RecordingName(MaterialName(material));
      band.SetCabinetIR(name, regenerate, settings.air, absorption);
      band.SetReflectionIR(name, regenerate, settings.air);
    }
  }
  // The ambience draw comes after all bands, so it depends on their number. Draws stop at 19, so
  // Morph's empty ambience name is not used.
  const ZString name = RecordingName(AmbienceName(material == kMorph ? morph.Draw() : material));
  ZScopedLock hold(ambience.lock);
  // Materials can share an ambience: going from "Wood1" to "Wood6" keeps "AmbWood3", and the
  // engine is left as it is.
  if (CompareTextNoCase(name, 0, ambience.IRName, 0, INT32_MAX) == 0) return;
  ambience.SetIR(name, settings.air);
  if (regenerate) ambience.RequestUpdate();
}

void ZRotaryCabinet::LoadRecording(const ZString& name, ZSampleBuffer& buffer) {
  SharedLibrary& shared = Shared();
  std::unique_ptr<ZStream> entry;
  {
    ZScopedLock hold(shared.lock);
    if (!shared.loaded) {
      shared.block.Attach(ZRotaryIRData::kCabinetLibrary, ZRotaryIRData::kCabinetLibrarySize);
      shared.library.LoadFromMemoryStream(shared.block);
      // Set only once the load has returned; if it throws, the next call tries again and the count
      // stays as it was.
      shared.loaded = true;
      ++shared.loads;
    }
    // The lookup stays under the lock because Unload may clear the library from another thread.
    entry.reset(shared.library.GetResource(name).NewStream());
  }
  // The entry's stream borrows the embedded block: decoding needs no lock.
  buffer.ReadWAV(*entry);
}

int32_t ZRotaryCabinet::LoadCount() {
  SharedLibrary& shared = Shared();
  ZScopedLock hold(shared.lock);
  return shared.loads;
}

void ZRotaryCabinet::Unload() {
  SharedLibrary& shared = Shared();
  ZScopedLock hold(shared.lock);
  shared.library.Clear();
  // The load count is kept, so a reload shows up as one more.
  shared.loaded = false;
}
