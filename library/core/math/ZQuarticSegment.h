// ZQuarticSegment.h
//
// A quartic shape, value = c4·u⁴ + c3·u³ + c2·u² + c1·u + c0 with u = x + offset. Shapes
// are written normalised (u from 0 to 1, values from 0 to 1) and then placed into the box
// of their segment.
//
//   ZQuarticSegment s{0, 0, 0, 0, 1, 0};   // the straight ramp u
//   s.Place(2, 10, 4, 20);                 // now 10 at x = 2, 20 at x = 4
#pragma once

struct ZQuarticSegment {
  double offset = 0;
  double c4 = 0;
  double c3 = 0;
  double c2 = 0;
  double c1 = 0;
  double c0 = 0;

  // Moves and scales the normalised shape into the box from (x0, y0) to (x1, y1). A box
  // narrower than 1e-5 counts as 1e-5 wide.
  void Place(double x0, double y0, double x1, double y1);
};
