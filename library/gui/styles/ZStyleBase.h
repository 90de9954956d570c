// ZStyleBase.h
//
// The root of every style: the explicit styles folder and the neutral answers of the
// operations a style may leave alone (no colours derived, content rendering 255, no layout
// border). ZStyle derives from it and answers them all itself.
//
//   ZStyleBase root;
//   root.GetDataPath();          // "ZStyles" while no folder is set
//
// GUI thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"
#include "library/gui/graphics/ZPoint.h"

#include <cstdint>

class ZControl;

class ZStyleBase {
public:
  ZStyleBase() = default;
  virtual ~ZStyleBase() = default;
  ZStyleBase(const ZStyleBase&) = delete;
  ZStyleBase& operator=(const ZStyleBase&) = delete;

  // DataPath when set, else the relative folder name "ZStyles".
  virtual ZString GetDataPath();
  // Colour 0 (transparent black).
  virtual ZColor& GetInactiveOverlayColor(ZColor& out, ZControl* control);
  // The colour unchanged.
  virtual ZColor& GetReadableColor(ZColor& out, ZColor color, ZControl* control, uint8_t state);
  // 255.
  virtual uint8_t GetTextShadowAlpha(ZControl* control);
  // (0, 0).
  virtual ZPoint& GetDefaultLayoutBorder(ZPoint& out, ZControl* control);
  // Colour 0.
  virtual ZColor& ColorizeValue(ZColor& out, ZControl* control);
  virtual ZColor& ColorizeValueAlt(ZColor& out, ZControl* control);
  virtual ZColor& ColorizeBarMeter(ZColor& out, ZControl* control);

  ZString DataPath;
};
