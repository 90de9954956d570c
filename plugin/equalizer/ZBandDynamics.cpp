/*
 * Holds one band's dynamics settings, moves them to and from XML attributes, and keeps an
 * evaluator of the gain curve built ahead of its use. Store runs the same sequence for saving and
 * loading; a load then limits the amounts and rebuilds the evaluator. PrepareGainShape notes what
 * it built from, IsGainShapeStale compares the current settings with that note, and
 * PreparedGainShape hands out the result. An edit of the curve therefore reaches the evaluator
 * only after another PrepareGainShape.
 */
#include "plugin/equalizer/ZBandDynamics.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <cmath>

namespace {

// A name's position is its Mode value, and the text itself is what gets saved. A renamed entry
// would make files saved earlier load as 0.
const char* const kModeNames[] = {"Filtered compensated", "Filtered", "Entire spectrum"};
const char* const kShapeNames[] = {"Linear", "Squared", "Logarithmic"};

// Entry 0 is never written, so a missing attribute means 0 on loading. A value outside the table
// is not written either and also comes back as 0.
void StoreName(const ZXMLStoreContext& c, const char* key, int32_t& value, const char* const (&names)[3],
               ZNameTable3& table) {
  ZXMLNode& node = *c.node;
  const ZHashedString hashed(key);
  if (c.IsSaving()) {
    if (value != 0 && value > 0 && value < 3) node.SetAttribute(hashed, ZVariant::FromString(ZString(names[value])));
    return;
  }
  if (!node.HasAttribute(hashed)) {
    value = 0;
    return;
  }
  // Reads the attribute that HasAttribute has just found, so no other lookup on this node may come
  // between the two.
  const ZString text = node.GetCachedAttribute().ToString();
  const int32_t found = text.IsEmpty() ? -1 : table.Find(text);
  value = found < 0 ? 0 : found;
}

// A loaded amount within its parameter's range; not a number: the default.
void Limit(double& value, double lo, double hi, double fallback) {
  // Infinity takes the fallback too, not the nearer limit. The test has to come first because
  // std::clamp would pass a NaN through. With limits of -24 and 24, a loaded 30 becomes 24.
  value = std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}

void LayLine(ZPointArray& curve) {
  curve.Clear();
  // The new stamp makes an evaluator built from the earlier points count as stale.
  curve.StepStamp();
  curve.SetLine(0.0, 1.0);
}

} // namespace

ZBandDynamics::ZBandDynamics() {
  LayLine(*GainShape);
  // Nothing is built here. While the shape is off the record counts as current, and switching the
  // shape on makes it stale.
  prepared_->Stamp = GainShape->ChangeStamp;
  prepared_->Source = GainShape.get();
}

void ZBandDynamics::SetDefaults(double width) {
  Enabled = true;
  Owner = nullptr;
  Depth = Attack = Release = 0.0;
  RMSLength = PeakHold = 0.002;
  Threshold = LevelGain = 0.0;
  LinkChannels = 1.0;
  DetectorDelay = Transient = 0.0;
  LinkGridEnabled = false;
  ModeValue = kFilteredCompensated;
  ShapeValue = kSquared;
  InputMeasurement = SideChain = false;
  HighPass = 1.3010299956639813;
  LowPass = 4.301029995663981;
  HighPassQ = LowPassQ = width;
  BandPassEnabled = false;
  LayLine(*GainShape);
  GainShapeEnabled = false;
  GainShapeShift = 0.0;
  GainShapeScale = 1.0;
  HarmonicsByFundamental = false;
  // Emptied first because resizing keeps existing cells; without this, edited links would survive
  // the reset.
  LinkGrid.clear();
  SetLinkGridSize(2, 2);
  PrepareGainShape();
}

void ZBandDynamics::PrepareGainShape() {
  PreparedShape& p = *prepared_;
  // The record is filled in even when the shape is off, so that IsGainShapeStale has the current
  // state to compare with.
  p.Enabled = GainShapeEnabled && GainShape;
  p.Shift = GainShapeShift;
  p.Scale = GainShapeScale;
  p.Source = GainShape.get();
  p.Stamp = GainShape ? GainShape->ChangeStamp : 0;
  if (!p.Enabled) {
    p.Curve.Clear();
    return;
  }
  const bool reshaped = std::fabs(GainShapeShift) >= 1e-10 || std::fabs(GainShapeScale - 1.0) >= 1e-10;
  if (!reshaped) {
    p.Curve.Build(*GainShape, false, true);
    return;
  }
  // Works on a copy, so the curve being edited keeps its own points. The shift comes before the
  // scale and is scaled with the rest: a shift of 0.1 at scale 2 moves the result by 0.2.
  p.Reshaped.Assign(*GainShape);
  p.Reshaped.Offset(0.0, GainShapeShift, true);
  p.Reshaped.ScaleY(GainShapeScale, true);
  p.Curve.Build(p.Reshaped, false, true);
}

bool ZBandDynamics::IsGainShapeStale() const {
  const PreparedShape& p = *prepared_;
  const bool enabled = GainShapeEnabled && GainShape;
  if (enabled != p.Enabled) return true;
  // Edits made while the shape is off do not count; switching it on is caught by the comparison
  // above.
  if (!enabled) return false;
  // Compared exactly, without the 1e-10 tolerance of the preparation, so the smallest edit asks
  // for a rebuild.
  return p.Source != GainShape.get() || p.Stamp != GainShape->ChangeStamp || p.Shift != GainShapeShift ||
         p.Scale != GainShapeScale;
}

const ZPointArrayEvaluator* ZBandDynamics::PreparedGainShape() const {
  const PreparedShape& p = *prepared_;
  return p.Enabled && p.Curve.SegmentCount() > 0 ? &p.Curve : nullptr;
}

void ZBandDynamics::SetLinkGridSize(int32_t rows, int32_t columns) {
  LinkGrid.resize(size_t(rows < 0 ? 0 : rows));
  // Runs over old and new rows alike, since added rows arrive empty. Cells that remain keep their
  // values.
  for (std::vector<float>& row : LinkGrid) row.resize(size_t(columns < 0 ? 0 : columns), 1.0f);
}

void ZBandDynamics::Store(const ZXMLStoreContext& c, double width) {
  static ZNameTable3 modes(kModeNames);
  static ZNameTable3 shapes(kShapeNames);
  ZXMLNode& node = *c.node;
  c.Store(ZHashedString("Dynamics.Enabled"), Enabled, true);
  c.StoreUnlessDefault(ZHashedString("Dynamics.Depth"), Depth, 0.0);
  c.StoreUnlessDefault(ZHashedString("Dynamics.Attack"), Attack, 0.0);
  c.StoreUnlessDefault(ZHashedString("Dynamics.Release"), Release, 0.0);
  c.StoreUnlessDefault(ZHashedString("Dynamics.RMSLength"), RMSLength, 0.002);
  c.StoreUnlessDefault(ZHashedString("Dynamics.PeakHold"), PeakHold, 0.002);
  c.StoreUnlessDefault(ZHashedString("Dynamics.Threshold"), Threshold, 0.0);
  c.StoreUnlessDefault(ZHashedString("Dynamics.LevelGain"), LevelGain, 0.0);
  c.StoreUnlessDefault(ZHashedString("Dynamics.LinkChannels"), LinkChannels, 1.0);
  c.StoreUnlessDefault(ZHashedString("Dynamics.DetectorDelay"), DetectorDelay, 0.0);
  c.StoreUnlessDefault(ZHashedString("Dynamics.Transient"), Transient, 0.0);
  StoreName(c, "Dynamics.Mode", ModeValue, kModeNames, modes);
  StoreName(c, "Dynamics.Shape", ShapeValue, kShapeNames, shapes);
  c.Store(ZHashedString("Dynamics.InputMeasurement"), InputMeasurement, false);
  c.Store(ZHashedString("Dynamics.SideChain"), SideChain, false);
  c.Store(ZHashedString("Dynamics.BandPassEnabled"), BandPassEnabled, false);
  c.StoreUnlessDefault(ZHashedString("Dynamics.HighPass"), HighPass, 1.3010299956639813);
  c.StoreUnlessDefault(ZHashedString("Dynamics.HighPassQ"), HighPassQ, width);
  c.StoreUnlessDefault(ZHashedString("Dynamics.LowPass"), LowPass, 4.301029995663981);
  c.StoreUnlessDefault(ZHashedString("Dynamics.LowPassQ"), LowPassQ, width);
  c.Store(ZHashedString("Dynamics.GainShapeEnabled"), GainShapeEnabled, false);
  // The flag has been stored just before, so on loading this tests the loaded value. While it is
  // off, shift, scale and curve keep what they held.
  if (GainShapeEnabled) {
    c.StoreUnlessDefault(ZHashedString("Dynamics.GainShapeShift"), GainShapeShift, 0.0);
    c.StoreUnlessDefault(ZHashedString("Dynamics.GainShapeScale"), GainShapeScale, 1.0);
    ZXMLNode* child = node.GetOrAddSubItem(ZString("DynamicGainShape"));
    GainShape->Store(c.ForChild(child), true);
    // A curve that loads without points would leave the evaluator empty, so the straight line
    // stands in.
    if (c.IsLoading() && GainShape->Count() == 0) LayLine(*GainShape);
  }
  c.Store(ZHashedString("Dynamics.LinkGridEnabled"), LinkGridEnabled, false);
  if (LinkGridEnabled) {
    for (size_t r = 0; r < LinkGrid.size(); ++r) {
      for (size_t col = 0; col < LinkGrid[r].size(); ++col) {
        // Row and column follow each other directly: row 1, column 0 gives "LinkGrid10".
        ZString key("LinkGrid");
        key.Append(ZString::Int(int32_t(r)));
        key.Append(ZString::Int(int32_t(col)));
        const ZHashedString hashed(key);
        float& cell = LinkGrid[r][col];
        if (c.IsSaving()) {
          // A cell at 1 is left out, and loading puts 1 back for the missing key.
          if (!(std::fabs(double(cell - 1.0f)) >= 1e-10)) continue;
          ZVariant v;
          v.SetFloat(cell);
          node.SetAttribute(hashed, std::move(v));
        } else {
          cell = node.HasAttribute(hashed) ? node.GetCachedAttribute().GetFloat() : 1.0f;
        }
      }
    }
  }
  c.Store(ZHashedString("Dynamics.HarmonicsByFundamental"), HarmonicsByFundamental, false);
  if (c.IsSaving()) return;
  Limit(Depth, -24.0, 24.0, 0.0);
  Limit(Attack, 0.0, kMaxDetectorTime, 0.0);
  Limit(Release, 0.0, 10.0, 0.0);
  Limit(RMSLength, 0.0, kMaxDetectorTime, 0.002);
  Limit(PeakHold, 0.0, kMaxDetectorTime, 0.002);
  Limit(Threshold, 0.0, 1.0, 0.0);
  Limit(LevelGain, -24.0, 24.0, 0.0);
  Limit(LinkChannels, 0.0, 1.0, 1.0);
  Limit(DetectorDelay, 0.0, kMaxDetectorTime, 0.0);
  Limit(Transient, 0.0, 1.0, 0.0);
  // Comes last because the load may have changed the curve, its switch, shift and scale.
  PrepareGainShape();
}
