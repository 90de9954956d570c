/*
 * Produces a picture's pixels on demand: a setter records where they come from and, unless it
 * loads at once, just their size, and the first GetBitmap call decodes, adjusts and keeps them.
 * Loaded tells the two states apart; before it is set, Bitmap may carry a width and height without
 * pixels. Adding and finding in a table both pass the name through PictureKey, so the two agree on
 * accents.
 */
#include "library/gui/pictures/ZPicture.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/file/ZFile.h"
#include "library/io/stream/ZMemoryStream.h"

#include <memory>

ZPicture::~ZPicture() = default;

void ZPicture::SetData(const void* data, int32_t size, const ZColorAdjustSettings& adjustment) {
  Loaded = false;
  Data = data;
  DataSize = size;
  Adjustment = adjustment;
  ZMemoryStream in;
  in.Attach(data, size);
  // A bad header throws here, at registration, and not at the first drawing.
  Bitmap.ReadZIMGSize(in);
}

void ZPicture::LoadForDrawing(const ZString& path) {
  Bitmap.LoadFromFile(path);
  // Palette and grey pictures (and colour-mapped TGAs) load indexed, which no blit
  // draws: a picture is always drawn from 32-bit pixels.
  Bitmap.ConvertToTrueColor();
  Bitmap.ApplyColorAdjust(Adjustment);
}

void ZPicture::SetFile(const ZString& path, const ZColorAdjustSettings& adjustment) {
  const ZString extension = ZFile::GetFileExtension(ZFile::GetFileName(path));
  Adjustment = adjustment;
  if (!extension.IsEmpty() && CompareTextNoCase(extension, ZString("zimg")) != 0) {
    LoadForDrawing(path);
    Loaded = true;
    return;
  }
  Loaded = false;
  FileName = path;
  if (extension.IsEmpty()) FileName.Append(ZString(".zimg"));
  if (ZFile::Exists(FileName)) {
    Bitmap.ReadZIMGSize(FileName);
    return;
  }
  // For "skin/knob" the first try is "skin/knob.zimg", then "skin/knob.png". A missing "knob.zimg"
  // given in full falls back to the PNG in the same way.
  FileName = ZFile::ChangeExtension(FileName, ZString("png"));
  LoadForDrawing(FileName);
  Loaded = true;
}

void ZPicture::SetSource(ZPicture* source, const ZColorAdjustSettings& adjustment) {
  Loaded = false;
  Source = source;
  Adjustment = adjustment;
  // Old pixels go first, since they would not match the size set next.
  Bitmap.Free();
  Bitmap.Width = source->Bitmap.Width;
  Bitmap.Height = source->Bitmap.Height;
}

void ZPicture::SetBitmap(const ZBitmap& bitmap) {
  Bitmap.Assign(bitmap);
  Loaded = true;
}

ZBitmap* ZPicture::GetBitmap() {
  if (Loaded) return &Bitmap;
  // Set before the work, so a failed load is reported once and not repeated at every later call.
  Loaded = true;
  // The size-only placeholder is no bitmap.
  Bitmap.Width = Bitmap.Height = 0;
  try {
    if (Source) {
      ZBitmap* source = Source->GetBitmap();
      Bitmap.Free();
      // The pixels are copied, so the adjustment below leaves the source's own bitmap unchanged.
      Bitmap.CopyFrom(*source);
    } else if (Data) {
      ZMemoryStream in;
      in.Attach(Data, DataSize);
      Bitmap.LoadZIMG(in);
    } else {
      Bitmap.LoadZIMG(FileName);
    }
    Bitmap.ApplyColorAdjust(Adjustment);
  } catch (const ZException&) {
    if (Source) throw ZException(ZString("Error loading image from a copy."));
    if (Data) throw ZException(ZString("Error loading image from a data storage."));
    throw ZException(ZFormatter("Error loading image {0}.").Arg(FileName));
  }
  return &Bitmap;
}

void ZPictureTable::DeleteAll(ZPictureMap& table) {
  for (int32_t b = 0; b < table.BucketCount(); ++b) table.ClearBucket(b, false, false);
  table.Clear();
}

ZString PictureKey(const ZString& name) {
  ZString key = name;
  key.RemoveAccents();
  return key;
}

void AddPictureToTable(ZPictureMap& table, const ZString& name, ZPicture* picture) {
  table.Set(PictureKey(name), picture);
}

void RegisterPictureData(ZPictureMap& table, const ZString& name, const void* data, int32_t size) {
  if (FindPicture(table, name)) return;
  // Held here until the header has been read: if SetData throws, the picture is deleted and the
  // table has not been touched.
  auto picture = std::make_unique<ZPicture>();
  picture->SetData(data, size, ZColorAdjustSettings());
  AddPictureToTable(table, name, picture.release());
}

ZPicture* FindPicture(ZPictureMap& table, const ZString& name) {
  return static_cast<ZPicture*>(table.Find(PictureKey(name)));
}
