// ZEnvelopeCSVImport.h
//
// Envelope points as CSV text: one point per line, X and Y separated by the first ';' (else
// the first ',', else the first TAB), each field read in the "C" locale with ',' taken as
// the decimal point. Reading parses the whole text first, so a failing stream leaves the
// envelope untouched; applying then replaces or adds every point in one step. Writing
// gives "x;y" with six decimals and CR LF per point.
//
//   ZEnvelopeCSVImport csv;
//   csv.Read(stream, graph.MaximumPointCount);                  // throws what the stream throws
//   int32_t added = csv.Apply(envelope, true, graph.MaximumPointCount);
//
// Whoever shares the envelope holds its lock around Apply and Write.
#pragma once

#include <cstdint>
#include <vector>

class ZPointArray;
class ZStream;
class ZString;

class ZEnvelopeCSVImport {
public:
  struct Point {
    double x, y;
  };

  // Reads lines until the stream's end; lines without a separator are skipped. At most
  // `keep` points are kept (the rest are read and dropped, so that a read failure still
  // shows). Stream failures pass on.
  void Read(ZStream& stream, int32_t keep);
  // One line: true with the fields when it has a separator.
  static bool ParseLine(const ZString& line, double& x, double& y);
  // Deletes the envelope's points when `replace`, then adds the read points clamped into
  // its ranges (NaN to the minimum) while the count stays at most `maximumCount`; sorts and
  // refreshes once. The number of points added.
  int32_t Apply(ZPointArray& envelope, bool replace, int32_t maximumCount) const;
  // Every point as "{x:.6};{y:.6}" and CR LF.
  static void Write(const ZPointArray& envelope, ZStream& stream);

  std::vector<Point> points;
};
