// ZPNG.h
//
// PNG pictures through libpng, from and to any stream. Palette pictures and grey ones
// become indexed pictures (a palette PNG keeps its colours and tRNS alphas, entries beyond
// its PLTE opaque white; grey gets the ramp 0..255), everything else 32-bit: RGB with
// alpha 255, 16-bit samples scaled to 8 bits, grey with alpha and transparent grey as
// colour. Interlaced pictures and palettes below 8 bits are unpacked too.
//
//   ZPNG::Load(bitmapSink, stream);
//   ZPNG::Save(stream, source);      // level 9; indexed pictures as PLTE (+ tRNS)
//
// Failures are ZExceptions with an empty context and code 0: "Could not initialize
// libpng.", "Could not initialize libpng info structure.", "Error loading a PNG file."
// (every libpng error, a short read, a picture above the pixel sinks' bound; the writer
// uses the same text), "Error loading PNG palette." and "Empty image cannot be saved to
// PNG."; a stream's own exception passes through unchanged. libpng's long jump never
// crosses a C++ frame with a destructor: it lands in this reader, which throws after
// destroying libpng's structures. No locks.
#pragma once

class ZPixelSink;
class ZStream;
struct ZPixelSource;

class ZPNG {
public:
  static void Load(ZPixelSink& target, ZStream& stream);
  static void Save(ZStream& stream, const ZPixelSource& source);
};
