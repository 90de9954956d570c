// ZFrameDeltas.h
//
// Knob animation strips (frames of F rows stacked vertically) stored with delta coding, as
// a style's "knobcompression" setting asks: every frame as the difference (+128 per byte)
// to the decoded frame above it, in all four bytes (DecodeFrameDeltas), or a separate
// alpha plane whose frames are differences to the first frame (LoadAlphaPlane).
//
//   bitmap.LoadPNG(strip);
//   DecodeFrameDeltas(bitmap, bitmap.Width);          // square frames
//
// An indexed bitmap is turned into 32 bits first. GUI thread.
#pragma once

#include <cstdint>

class ZBitmap;
class ZStream;

// Undoes previous-frame delta coding of all four bytes; frameRows below 1, or not below
// the height, changes nothing.
void DecodeFrameDeltas(ZBitmap& bitmap, int32_t frameRows);
// Reads width x height alpha bytes from the stream (a short read is the stream read
// error) and undoes first-frame delta coding; a last partial frame is decoded as far as
// the bitmap goes.
void LoadAlphaPlane(ZBitmap& bitmap, int32_t frameRows, ZStream& stream);
