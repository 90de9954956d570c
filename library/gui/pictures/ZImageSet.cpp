/*
 * Collects the size variants of one picture and hands out the one that suits a wanted width.
 * LoadWithVariants adds the named picture and its numbered followers through AddPicture, which
 * finds or loads each in the request's table. Each goes to the front of variants_, so the picture
 * named first ends up last, and GetBitmap searches from the front. Pictures from the tables are
 * only pointed to, while the halved copies made by GetBitmap belong to the set.
 */
#include "library/gui/pictures/ZImageSet.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/file/ZFile.h"
#include "library/io/module/ZSharedResources.h"

#include <algorithm>
#include <memory>

namespace {

// A picture name joined to its folder: refused when it could lead outside the folder.
ZString PicturePath(const ZString& folder, const ZString& name) {
  bool escapes = name.IsEmpty() || name.At(0) == u'/' || name.At(0) == u'\\';
  for (int32_t i = 0; i + 1 < name.Length() && !escapes; ++i) {
    // Only a whole segment of two dots is refused: "a/../b" is, "a..b" is not.
    const bool startsSegment = i == 0 || name.At(i - 1) == u'/' || name.At(i - 1) == u'\\';
    const bool endsSegment = i + 2 == name.Length() || name.At(i + 2) == u'/' || name.At(i + 2) == u'\\';
    escapes = startsSegment && endsSegment && name.At(i) == u'.' && name.At(i + 1) == u'.';
  }
  // "C:" forms name another drive on the systems that have them.
  escapes = escapes || (name.Length() >= 2 && name.At(1) == u':');
  // Joined before the check so that the message can show the full path.
  const ZString path = ZFile::CombinePath(folder, name);
  if (escapes) throw ZException(ZFormatter("Could not load image \"{0}\".").Arg(path));
  return path;
}

// The request's own table comes first, so its pictures hide shared ones of the same name.
ZPicture* FindIn(ZPictureMap* table, const ZString& name) {
  if (table) {
    if (ZPicture* found = FindPicture(*table, name)) return found;
  }
  return FindPicture(ZSharedResources::Instance().Pictures(), name);
}

} // namespace

ZImageSet::~ZImageSet() { Clear(); }

// Deletes the halved copies only; the other entries of variants_ stay with their tables.
void ZImageSet::Clear() {
  for (ZPicture* picture : owned_) delete picture;
  owned_.Free();
  variants_.Free();
}

void ZImageSet::Insert(int32_t index, ZPicture* picture, bool owned) {
  index = std::clamp(index, 0, variants_.Count());
  if (owned) owned_.Append(picture);
  variants_.Insert(index, picture);
}

bool ZImageSet::AddPicture(const ZPictureRequest& request) {
  ZPicture* picture = FindIn(request.table, request.name);
  if (!picture) {
    if (!request.table || !request.folder || request.folder->IsEmpty()) return false;
    auto made = std::make_unique<ZPicture>();
    const bool ok = ZGuardVoid("ZImageSet::AddPicture", [&] {
      made->SetFile(PicturePath(*request.folder, request.name), ZColorAdjustSettings());
    });
    // A failed load ends here with the picture still held by made, so it is deleted and never
    // reaches the table.
    if (!ok) return false;
    picture = made.release();
    AddPictureToTable(*request.table, request.name, picture);
  }
  const ZColorAdjustSettings* adjustment = request.adjustment;
  if (adjustment && !adjustment->IsNeutral() && request.table) {
    // The recoloured copy is filed under name, "#" and settings key, so a later request with equal
    // settings finds it again.
    ZString key = request.name;
    key.Append(ZString("#"));
    key.Append(adjustment->GetKey());
    ZPicture* copy = FindIn(request.table, key);
    if (!copy) {
      auto made = std::make_unique<ZPicture>();
      made->SetSource(picture, *adjustment);
      copy = made.release();
      AddPictureToTable(*request.table, key, copy);
    }
    picture = copy;
  }
  Insert(0, picture, false);
  return true;
}

// "Knob" gives "Knob" and 2, "Knob3" gives "Knob" and 4. The first character always stays in the
// base, so "12" gives "1" and 3.
void ZImageSet::SplitVariantName(const ZString& name, ZString& base, int32_t& first) {
  int32_t start = name.Length();
  while (start > 1 && name.At(start - 1) >= u'0' && name.At(start - 1) <= u'9') --start;
  if (start == name.Length()) {
    base = name;
    first = 2;
    return;
  }
  base = name.Mid(0, start);
  int64_t number = 0;
  // Stopping past 64 keeps a long run of digits from overflowing. The cap of 64 then lies beyond
  // the last variant, 63, so no followers are tried.
  for (int32_t i = start; i < name.Length() && number <= 64; ++i) number = number * 10 + (name.At(i) - u'0');
  first = int32_t(std::min<int64_t>(number + 1, 64));
}

void ZImageSet::LoadWithVariants(const ZPictureRequest& request) {
  if (request.name.IsEmpty() || !AddPicture(request)) return;
  ZString base;
  int32_t first = 2;
  SplitVariantName(request.name, base, first);
  for (int32_t n = first; n <= 63; ++n) {
    ZPictureRequest variant = request;
    variant.name = base;
    variant.name.Append(ZString::Int(n));
    // The numbering has to be without gaps: the first missing variant ends the search.
    if (!AddPicture(variant)) return;
  }
}

ZBitmap* ZImageSet::GetBitmap(int32_t size, bool allowHalf) {
  const int32_t count = variants_.Count();
  int32_t chosen = count - 1;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t width = variants_[i]->Bitmap.Width;
    if (width < 8) continue;
    // A variant may be up to 2 pixels too narrow: 48 serves a size of 50. The last one is taken
    // however narrow it is, provided it has 8 columns.
    if (i != count - 1 && width + 2 < size) continue;
    chosen = i;
    break;
  }
  if (allowHalf && chosen == 0) {
    ZPicture* smallest = variants_[0];
    const int32_t w = smallest->Bitmap.Width, h = smallest->Bitmap.Height;
    // Halves only when both sides are even and the half still suffices: width 100 serves a size up
    // to 52. One call halves once; a later call can halve the new front picture again.
    if (w % 2 == 0 && h % 2 == 0 && int64_t(w / 2) + 2 >= size) {
      ZBitmap* full = smallest->GetBitmap();
      auto half = std::make_unique<ZPicture>();
      half->Bitmap.HalveFrom(*full);
      half->Loaded = true;
      // The copy goes to index 0, which chosen still names, so the return below picks the half.
      Insert(0, half.release(), true);
    }
  }
  return variants_[chosen]->GetBitmap();
}
