// ZImageSet.h
//
// The size variants of one picture (knob, knob2, knob3 ...), from which the variant for a
// requested width is chosen. Pictures come from the caller's picture table or the
// process-wide one; a picture file found in the caller's folder joins the caller's table,
// and a recoloured copy is shared there under its name and adjustment key. The set owns
// only the half-size variants it makes.
//
//   ZPictureRequest request{ZString("knob"), &styleTable, &adjustment, &folder};
//   ZImageSet set;
//   set.LoadWithVariants(request);               // knob3, knob2, knob (smallest first)
//   ZBitmap* bitmap = set.GetBitmap(20, true);
//
// GUI thread. Names from styles are outside input: a name with ".." steps or an absolute
// path is refused, so a skin reads no file outside its folder.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"
#include "library/gui/pictures/ZPicture.h"

#include <cstdint>

class ZBitmap;
class ZColorAdjustSettings;

struct ZPictureRequest {
  ZString name;
  ZPictureMap* table = nullptr;
  const ZColorAdjustSettings* adjustment = nullptr;
  const ZString* folder = nullptr;
};

class ZImageSet {
public:
  ZImageSet() = default;
  ZImageSet(const ZImageSet&) = delete;
  ZImageSet& operator=(const ZImageSet&) = delete;
  ~ZImageSet();

  // Finds or creates the request's picture (or its recoloured copy) and puts it at the
  // front of the variants; false, adding nothing, when it is not there.
  bool AddPicture(const ZPictureRequest& request);
  // The named picture and its numbered variants (the name's trailing number + 1, or 2,
  // up to 63), stopping at the first one missing.
  void LoadWithVariants(const ZPictureRequest& request);
  // The variant for a width of `size`: the first that is at least 8 wide and, unless it is
  // the last, at least size - 2 wide; with allowHalf a smaller half-size variant of the
  // first one may be made and kept. Needs at least one variant. The picture's loading
  // failures propagate.
  ZBitmap* GetBitmap(int32_t size, bool allowHalf);
  // Inserts at an index held to 0..count; owned pictures are deleted with the set.
  void Insert(int32_t index, ZPicture* picture, bool owned);
  // Deletes the owned pictures and forgets the variants.
  void Clear();

  int32_t Count() const { return variants_.Count(); }
  ZPicture* operator[](int32_t i) const { return variants_[i]; }

  // The name's base and the first variant number: "knob" gives "knob" and 2, "knob5"
  // "knob" and 6, "12" "1" and 3 (the first character always stays in the base).
  static void SplitVariantName(const ZString& name, ZString& base, int32_t& first);

private:
  ZInlineArray<ZPicture*, 4> variants_;
  ZInlineArray<ZPicture*, 4> owned_;
};
