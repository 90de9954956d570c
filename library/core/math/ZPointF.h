// ZPointF.h
//
// A position of two doubles, x then y: curve control points and sub-pixel positions.
#pragma once

struct ZPointF {
  double x = 0;
  double y = 0;
};
