/*
 * Carries envelope points between lines of text and a point array. Reading has two stages: Read
 * fills the points vector without touching an envelope, and Apply then clamps those points into
 * the envelope's ranges, so an exception from the stream comes before any change. Write goes
 * straight from the envelope to the stream.
 */
#include "library/gui/editors/ZEnvelopeCSVImport.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZString.h"
#include "library/io/stream/ZStream.h"
#include "library/modulation/ZPointArray.h"

#include <algorithm>
#include <cmath>

namespace {

double Clamp(double v, double lo, double hi) {
  // Without this test NaN would come out as hi, because std::min returns its first argument when
  // the comparison is false.
  if (std::isnan(v)) return lo;
  return std::max(lo, std::min(hi, v));
}

} // namespace

bool ZEnvelopeCSVImport::ParseLine(const ZString& line, double& x, double& y) {
  // The order matters: "0,5;0,75" must split at the semicolon so that its commas stay decimal
  // points.
  int32_t p = line.FindExact(ZString(";"));
  if (p < 0) p = line.FindExact(ZString(","));
  if (p < 0) p = line.FindExact(ZString("\t"));
  if (p < 0) return false;
  x = line.Mid(0, p).ToDouble();
  y = line.Mid(p + 1, line.Length() - p - 1).ToDouble();
  return true;
}

void ZEnvelopeCSVImport::Read(ZStream& stream, int32_t keep) {
  points.clear();
  ZString line;
  while (stream.ReadTextLine(line)) {
    double x = 0.0, y = 0.0;
    if (ParseLine(line, x, y) && int64_t(points.size()) < keep) points.push_back({x, y});
  }
}

int32_t ZEnvelopeCSVImport::Apply(ZPointArray& envelope, bool replace, int32_t maximumCount) const {
  if (replace) envelope.Clear();
  int32_t added = 0;
  for (const Point& p : points) {
    // Points already in the envelope count too: with a maximum of 3 and one present, two are
    // added.
    if (envelope.Count() >= maximumCount) break;
    envelope.Append(new ZShapePoint(Clamp(p.x, envelope.MinX, envelope.MaxX), Clamp(p.y, envelope.MinY, envelope.MaxY),
                                    0.0));
    ++added;
  }
  // The points were appended in file order; one sort after the loop restores the order by X.
  envelope.SortPoints();
  envelope.Refresh();
  return added;
}

void ZEnvelopeCSVImport::Write(const ZPointArray& envelope, ZStream& stream) {
  for (int32_t i = 0; i < envelope.Count(); ++i) {
    const ZShapePoint& p = envelope[i];
    // Values that round to zero are written without a sign.
    const double x = std::abs(p.X) < 1e-6 ? 0.0 : p.X, y = std::abs(p.Y) < 1e-6 ? 0.0 : p.Y;
    stream.WriteLine(Format(ZString("{0.6};{1.6}")).Arg(x).Arg(y).GetResult());
  }
}
