// ZEditorAnalyzerView.h
//
// The product editor's analyzer display: a graph editor bound to the definition's
// analyzer of one source. The binding lists the analyzer's curves (the comparison curve,
// then the eight curves of its two traces, then one curve per further trace the analyzer
// lists) as graph items, takes the frequency axis (the X axis is the decimal logarithm of
// the frequency, 1.30103 to 4.30103) and the label switches from the analyzer's display
// options, puts the levels on the Y axis whatever those say (the analyzer's 10 dB ticks
// place the grid and the labels of both sides; 0x10 and 0x20 switch the left and the right
// labels), and uses the analyzer's zoom record as the graph's zoom
// windows. At the start of every paint the display's peak handler refreshes the shown
// curves and stores their highest level as the analyzer's normalisation reference: the
// traces' main curves, their second curves only while two signals are analysed, the
// further traces' shown curves and the comparison curve while it is on.
//
// The analyzer lives in the definition's slot and may be replaced by a later build
// element of the same source: every paint looks the slot up under the definition's lock
// and binds again when it holds another analyzer (none: the display shows its grid only).
// The display takes the analyzer's grid colour; its axis lines and labels keep the
// style's colour, which reads on the display's dark plot (the product's settings give
// both a muted violet at two thirds of full alpha, too faint for text).
//
// Placed by the product editor, the display scales with the picture: its plot margins,
// label texts and label spacing are the style's at the editor's 100 % (half the picture)
// and grow or shrink with the editor's layout scale (the scale pair). A display laid
// exactly over an earlier one of the same window (two analyzers in one panel) paints its
// curves only: the axes, labels and grid are the lower one's.
//
//   auto* view = new ZEditorAnalyzerView(editor, "Graph", &definition, 1);
//   ZEditorAnalyzerView::FrequencyText(3.0);             // "1.00 kHz"
//   ZEditorAnalyzerView::ReadoutText(std::log10(440.0), ZString("-12 dB"));
//
// GUI thread.
#pragma once

#include "library/gui/ZGraphEditor.h"
#include "library/gui/ZGraphItem.h"
#include "library/gui/controls/ZGraphScale.h"
#include "library/gui/fonts/ZFontDescription.h"
#include "plugin/analysis/ZAnalyzerDisplay.h"

#include <memory>
#include <vector>

class ZAnalyzerCurve;
class ZFont;
class ZPluginDefinition;
class ZSpectrumAnalyzer;

class ZEditorAnalyzerView : public ZGraphEditor {
public:
  // The X range: log10(20) to log10(20000).
  static constexpr double kLogLow = 1.3010299956639813;
  static constexpr double kLogHigh = 4.301029995663981;
  // The analyzer's display options the binding reads.
  enum : uint8_t {
    kFrequencyAxis = 0x08,
    kLevelLabels = 0x10,
    kSecondLevelLabels = 0x20,
    kCursorReadout = 0x40,
  };
  // Curves the binding lists before the further traces': the comparison curve and the
  // two traces' eight.
  static constexpr int32_t kCurveCount = 9;
  // The analyzer's second display option byte: the right level axis follows the graph's
  // vertical zoom.
  static constexpr uint8_t kRightAxisFollowsZoom = 0x40;

  ZEditorAnalyzerView(ZControl* parent, const ZString& id, ZPluginDefinition* definition, int32_t source);
  ~ZEditorAnalyzerView() override;

  // Binds the graph to the analyzer (GUI thread; its settings are read as they are):
  // the peak handler on the paint event, the curves as items, the read-out, axis and
  // label texts of its display options, the display registered with it, its zoom record
  // as the zoom windows, and the display settings refreshed.
  void BindGraph(ZSpectrumAnalyzer& analyzer);
  // The graph's layout, with room for level texts on the right side, scaled with the
  // editor's layout.
  void ComputeGeometry() override;
  void Paint(ZControlDrawer& drawer) override;
  // At the editor's 100 %, in the style's pixels: the room of the level texts beside the
  // plot, of the frequency texts below it, and the margin on the plot's other sides.
  static constexpr int32_t kLevelLabelWidth = 48;
  static constexpr int32_t kFrequencyLabelHeight = 12;
  static constexpr int32_t kPlotMargin = 5;
  // The editor's layout scale at its 100 % size.
  static constexpr double kDefaultLayoutScale = 0.5;
  double* ScalePair() { return &scaleX; }
  // The editor's layout scale (its width over the picture's); kDefaultLayoutScale until
  // the editor lays the display out.
  double scaleX = kDefaultLayoutScale;
  double scaleY = kDefaultLayoutScale;
  // The display's lengths at its scale: a length of the style's pixels at 100 %.
  int32_t LayoutLength(int32_t length) const;
  // Whether an earlier shown display of the parent covers exactly the same rectangle.
  bool IsLaidOverAnother() const;
  // The bound analyzer's curves refreshed; their highest level among the shown ones
  // becomes its reference maximum. Under the analyzer's lock.
  void UpdatePeak();
  // The analyzer is about to go: a display bound to it lets go (it binds again to the
  // slot's analyzer at its next paint). Under the definition's lock.
  void Forget(const ZSpectrumAnalyzer& analyzer);

  // The X axis label at x (the decimal logarithm of a frequency): the frequency's text.
  static ZString FrequencyText(double x);
  // The cursor read-out at x with the graph's value text: the frequency, its note and
  // cents, and the value, one per line.
  static ZString ReadoutText(double x, const ZString& valueText);
  // The pixel column of x across a width.
  static double XToPixel(double x, int32_t width);

  int32_t GetSource() const { return source_; }
  // The analyzer the display is bound to (null: none).
  ZSpectrumAnalyzer* GetAttached() const { return attached_; }
  // The main curve of the last paint: one level in dB per plot column, before the
  // normalisation (empty without data).
  const std::vector<float>& GetCurve() const { return curve_; }

private:
  // A curve of the bound analyzer painted over the graph's plot and zoom window.
  class CurveItem : public ZGraphItem {
  public:
    CurveItem(ZEditorAnalyzerView& view, int32_t index) : view_(view), index_(index) {}
    void Paint(ZGraphEditor& graph, ZDrawer& drawer) override;

  private:
    ZEditorAnalyzerView& view_;
    int32_t index_;
  };

  void OnPaintStart(const ZControlEventInfo&);
  // Binds again when the slot holds another analyzer; unbinds when it holds none.
  // Under the definition's lock.
  void FollowSlot();
  // The items out of the list and the display's own zoom record back; the analyzer is
  // told when it still exists.
  void Unbind(bool tellAnalyzer);
  ZAnalyzerCurve* CurveOf(int32_t index) const;
  bool IsShown(int32_t index) const;
  void ReadCurve();
  // A further trace's curve takes its item's style.
  void StyleListCurve(int32_t index);
  // The Y scale (and the right side's, with its labels on): the major ticks of the
  // analyzer's level scale, copied again when the analyzer rebuilt it. Under the
  // definition's lock.
  void TakeLevelTicks();

  static ZFontDescription ScaledDescription(const ZFontDescription& description, double factor);
  static ZString& FrequencyLabel(ZString& out, const ZGraphEditor& editor, double value);
  static ZString& DecibelLabel(ZString& out, const ZGraphEditor& editor, double value);
  static ZString& ReadoutPoint(ZString& out, const ZGraphEditor& editor, double x, double y);

  ZPluginDefinition* definition_;
  int32_t source_;
  ZSpectrumAnalyzer* attached_ = nullptr;
  ZAnalyzerGraphDisplay record_;
  // The zoom windows: the bound analyzer's view record, copied at every paint (the
  // analyzer may go before the display).
  ZGraphRanges viewRecord_;
  ZFrequencyScale frequencyScale_{20, 20000};
  // The style's label face at the display's scale (loaded when the scale or the face
  // changes; without a face the style's own font is used).
  std::unique_ptr<ZFont> labelFont_;
  double labelFontScale_ = 0.0;
  ZFont* labelFontSource_ = nullptr;
  ZFontDescription labelFontFrom_;
  std::vector<std::unique_ptr<CurveItem>> curveItems_;
  // The curves of the analyzer's further traces (item kCurveCount + i paints curve i).
  std::vector<std::unique_ptr<ZAnalyzerCurve>> listCurves_;
  std::vector<float> curve_;
  ZGraphScale levelTicks_;
  int32_t levelTicksFrom_ = -1;
};
