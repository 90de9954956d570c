// Style resources and style files: obtaining, replacing and saving the resource library,
// the list of installed styles, and named pictures and masks at the style's scale.
#include "library/core/string/ZException.h"
#include "library/core/string/ZStringArray.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZFileFind.h"
#include "library/io/file/ZFileTypeList.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/xml/ZXMLNode.h"

#include <memory>

namespace {

// Pictures keep their pixel size from 1 up to just under 1.5.
bool PictureScaleApplies(double scale) { return scale < 0.9999999999 || scale + 1e-10 >= 1.5; }

} // namespace

void ZStyle::LoadResources(ZStream& stream) {
  delete Resources;
  Resources = nullptr;
  auto library = std::make_unique<ZResourceLibrary>();
  library->Load(stream);
  Resources = library.release();
}

void ZStyle::SetResources(ZResourceLibrary* library) {
  if (library != Resources) delete Resources;
  Resources = library;
  ResourcesGiven = 1;
}

void ZStyle::SaveResources(ZStream& stream) { GetResources().Save(stream); }

ZResourceLibrary& ZStyle::GetResources() {
  if (!Resources) throw ZException("Style resources have not been loaded.");
  return *Resources;
}

void ZStyle::LoadDefaultResources() {
  try {
    ZResourceEntry& entry = ZSharedResources::Instance().ResourceLibrary().GetResource("zstyle");
    LoadResources(entry.GetStream());
    return;
  } catch (const ZException&) {
  }
  ZXMLNode empty("StyleConfiguration");
  ApplySettings(empty);
}

void ZStyle::GetStyleNames(ZStringArray& list) {
  const ZString folder = GetDataPath();
  ZFileTypeList types;
  types.Add(ZString(), "zstyle");
  ZStringArray files;
  try {
    ZFileFind find(folder, false, true, &types);
    ZFileFindEntry entry;
    // Links are left out: a style file is opened from the folder itself.
    while (find.Next(entry))
      if (!entry.isFolder && !entry.isLink) files.Add(ZFile::CombinePath(folder, entry.name));
  } catch (const ZException&) {
    // A folder that cannot be listed holds no styles.
  }
  files.Sort();
  for (const ZString& path : files) list.Add(ZFile::GetFileNameWithoutExtension(path));
}

void ZStyle::LoadResourcePicture(ZBitmap& bitmap, const ZString& name, bool scale) {
  bool loaded = false;
  if (Resources && Resources->HasResource(name)) {
    try {
      bitmap.LoadTGA(Resources->GetResource(name).GetStream(), true);
      loaded = true;
    } catch (const ZException&) {
      try {
        bitmap.LoadJPEG(Resources->GetResource(name).GetStream());
        loaded = true;
      } catch (const ZException&) {
        // A damaged picture is shown as a missing one.
      }
    }
  }
  if (!loaded) {
    bitmap.SetSize(1, 1);
    bitmap.Pixels[0] = 0;
  }
  if (scale && PictureScaleApplies(Scale)) bitmap.Resize(ZPoint(ScaleX(bitmap.Width), ScaleY(bitmap.Height)), 0);
  bitmap.ClearChanged();
}

void ZStyle::LoadResourceMask(ZAlphaMask& mask, const ZString& name, bool scale) {
  if (Resources && Resources->HasResource(name)) {
    try {
      mask.LoadFromStream(Resources->GetResource(name).GetStream());
    } catch (const ZException&) {
      // A damaged mask is shown as a missing one.
      mask.Clear();
    }
  } else {
    mask.Clear();
  }
  if (scale) {
    try {
      mask.Resize(ZPoint(ScaleX(mask.Width), ScaleY(mask.Height)), 0);
    } catch (const ZException&) {
      mask.Clear();
    }
  }
  mask.ClearChanged();
}
