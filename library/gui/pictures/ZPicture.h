// ZPicture.h
//
// One named picture of a picture table: a ZIMG picture in memory or in a file, loaded on
// first use (until then its bitmap holds only the width and height of the header), a
// picture file of another type loaded at once, or a recoloured copy of another picture.
// The colour adjustment is applied when the bitmap is produced.
//
//   RegisterPictureData(ZSharedResources::Instance().Pictures(), "Knob", data, size);
//   ZPicture* knob = FindPicture(ZSharedResources::Instance().Pictures(), "knob");
//   ZBitmap* pixels = knob->GetBitmap();      // decoded now, kept afterwards
//
// Picture tables (ZStringHashMap of ZRegisteredObject: names without regard to case and
// accents, through PictureKey) own their pictures; ZPictureTable deletes them with itself. GUI thread; the
// process-wide table is filled at start-up.
#pragma once

#include "library/core/containers/ZStringHashMap.h"
#include "library/core/string/ZString.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/pictures/ZColorAdjustSettings.h"
#include "library/io/module/ZSharedResources.h"

#include <cstdint>

using ZPictureMap = ZStringHashMap<ZRegisteredObject>;

class ZPicture : public ZRegisteredObject {
public:
  ZPicture() = default;
  ZPicture(const ZPicture&) = delete;
  ZPicture& operator=(const ZPicture&) = delete;
  ~ZPicture() override;

  // Lazy, over a ZIMG block the caller keeps: only the header is read now.
  void SetData(const void* data, int32_t size, const ZColorAdjustSettings& adjustment);
  // A path with an extension other than "zimg" is loaded at once (ZBitmap::LoadFromFile),
  // turned into 32-bit pixels when the file is indexed, and adjusted. Otherwise the picture is lazy over path (".zimg" appended when it has
  // no extension) when that file exists, reading its size now; else the path with the
  // extension "png" is loaded at once. Failures propagate.
  void SetFile(const ZString& path, const ZColorAdjustSettings& adjustment);
  // Lazy, as a recoloured copy of source (which must outlive it), with source's size.
  void SetSource(ZPicture* source, const ZColorAdjustSettings& adjustment);
  // Takes a finished bitmap over (the picture is then loaded).
  void SetBitmap(const ZBitmap& bitmap);

  // The picture's bitmap, produced on the first call; it stays the picture's. A failure
  // throws "Error loading image from a copy.", "Error loading image from a data
  // storage." or "Error loading image {0}." once; later calls return the bitmap as the
  // failure left it.
  ZBitmap* GetBitmap();

  bool Loaded = false;
  ZPicture* Source = nullptr;
  ZString FileName;
  const void* Data = nullptr;
  int32_t DataSize = 0;
  ZColorAdjustSettings Adjustment;
  ZBitmap Bitmap;

private:
  // Loads a picture file, in 32-bit pixels, and applies the adjustment.
  void LoadForDrawing(const ZString& path);
};

// A picture table that owns its pictures and deletes them with itself.
class ZPictureTable : public ZPictureMap {
public:
  ZPictureTable() = default;
  ~ZPictureTable() { DeleteAll(*this); }
  // Deletes every picture of a table and empties it.
  static void DeleteAll(ZPictureMap& table);
};

// Picture tables keep their names without accents (the tables' buckets fold only the
// letter case), so that every lookup ignores case and accents alike.
ZString PictureKey(const ZString& name);
// Adds a picture under the name (the table then owns it).
void AddPictureToTable(ZPictureMap& table, const ZString& name, ZPicture* picture);
// Creates a lazy picture over the ZIMG block (neutral adjustment) and adds it to the table
// under the name; a name already in the table keeps its picture. The header's failures
// propagate and add nothing.
void RegisterPictureData(ZPictureMap& table, const ZString& name, const void* data, int32_t size);
// The picture of the name, or null.
ZPicture* FindPicture(ZPictureMap& table, const ZString& name);
