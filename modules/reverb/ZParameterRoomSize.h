// ZParameterRoomSize.h
//
// The reverb's room size: the time sound needs to cross the room, shown as the distance
// it travels in that time at 330 m/s ("13 m") and typed in metres.
//
//   ZParameterRoomSize size;
//   size.Value().FromText(ZString("33"));    // 0.1 s
#pragma once

#include "plugin/parameters/ZValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZRoomSizeValue : public ZValue {
public:
  using ZValue::ZValue;

protected:
  ZString FormatNumber(double x) const override;
  // Metres, divided by 330.
  bool ParseNumber(const ZString& text, double& x) const override;
};

class ZParameterRoomSize : public ZValueParameterT<ZRoomSizeValue> {
public:
  ZParameterRoomSize(double min, double max) : ZValueParameterT<ZRoomSizeValue>(min, max) {}
};
