// ZStyle.h
//
// The abstract style (skin) through which every control is measured and painted. A control
// holds no colours, fonts, borders or pictures of its own: it asks the style of its
// top-level window, and the drawer's style services forward here. The style owns its
// resources (a resource library whose tree is the style definition and whose entries hold
// its pictures and font files), the user's style settings, and what every style shares
// after a load: eight fonts, ten colours, four state alpha factors, 50 metrics, five message
// pictures, 138 standard icons, 16 cursors, text shadow alphas and default layout borders by
// control type, and the scale. The concrete style (the textured style) adds its sections
// and paints; the operations it must give have neutral answers here.
//
//   style->SetResources(library);             // or LoadResources(stream)
//   style->ApplySettings(savedSettings);      // copies the settings onto the definition
//   style->LoadStyle(module);                 // reads definition and settings together
//   ZColor text;
//   style->GetColor(text, 0, control, state);
//   int32_t w = style->ScaleX(100);           // 150 at scale 1.5
//
// GUI thread only; the reference count alone is changed atomically (modules share styles).
// Loading allocates, reads files and throws ZException on a broken definition; lookups
// never throw.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZRect.h"
#include "library/gui/styles/ZStyleBase.h"
#include "library/gui/styles/ZStyleCursor.h"

#include <atomic>
#include <cstdint>

class ZControl;
class ZControlDrawer;
class ZDrawer;
class ZModule;
class ZResourceLibrary;
class ZStream;
class ZStringArray;
class ZSubControl;
class ZWindowsModule;
class ZXMLNode;
struct ZInputEvent;
struct ZStyleIconEntry;

// What a style says of its kind.
struct ZStyleDescriptor {
  int32_t reserved = 0;
  bool known = false;
  ZString className;
  ZString description;
  ZString notice;
};

// The text part of one caption record: what the caption painter reads (the textured
// style's caption records implement it with their state pictures).
class ZStyleCaptionLook {
public:
  virtual ~ZStyleCaptionLook() = default;
  // Sets or clears the panel's drawn-on-dark bit by the inversion mode of the state picture
  // chosen for the draw state (the normal picture's when none fits).
  virtual void ApplyStateInversion(ZControl* panel, uint8_t state) const = 0;

  bool textColorBW = true;
  int32_t font = 0;
  // Moves the text area down.
  int32_t textOffset = 0;
  bool centerText = true;
};

class ZStyle : public ZStyleBase {
public:
  static constexpr int32_t kControlTypes = 25;
  static constexpr int32_t kFontCount = 8;
  static constexpr int32_t kColorCount = 10;
  static constexpr int32_t kMetricCount = 50;
  static constexpr int32_t kIconCount = 138;
  static constexpr int32_t kMessageBitmapCount = 5;
  static constexpr int32_t kCursorCount = 16;
  // Draw state bits.
  static constexpr uint8_t kEnabled = 0x01, kFocused = 0x02, kHighlighted = 0x04, kClicked = 0x08;
  // Metric indexes named by the code that reads them.
  enum : int32_t {
    kMetricDefLayoutSpace = 4,
    kMetricWindowBorderX = 24,
    kMetricWindowBorderY = 25,
    kMetricNoColor2ForTextAndShapes = 26,
    kMetricAutoColorInvertLimit = 27,
    kMetricAutoColorInvertPhysical = 28,
    kMetricBarMeterColorize = 32,
    kMetricBarMeterMinLightness = 33,
    kMetricValueButtonAlpha = 36,
    kMetricValueButtonColorize = 37,
  };

  ZStyle();
  ~ZStyle() override;
  ZStyle(const ZStyle&) = delete;
  ZStyle& operator=(const ZStyle&) = delete;

  // --- The style's virtual operations ---
  // The style kind; the abstract style fills nothing.
  virtual void GetDescription(ZStyleDescriptor& descriptor);
  // Replaces Resources by a library read from the stream; a failure leaves none.
  virtual void LoadResources(ZStream& stream);
  // The style to paint and measure a window with; the abstract style itself.
  virtual ZStyle* GetStyleForWindow(ZControl* window);
  // Takes the library over (the previous one deleted) and marks the resources given.
  virtual void SetResources(ZResourceLibrary* library);
  // Throws "Style resources have not been loaded." without resources, writing nothing.
  virtual void SaveResources(ZStream& stream);
  // The folder of the style files: DataPath, else the global data folder "ZStyles".
  ZString GetDataPath() override;
  // The sorted names (without extension) of the "zstyle" files of the data folder.
  virtual void GetStyleNames(ZStringArray& list);
  // Copies the settings onto the definition root (they apply at the next LoadStyle).
  virtual void ApplySettings(ZXMLNode& settings);
  // Writes the current settings into the node.
  virtual void StoreSettings(ZXMLNode& settings);
  // True when applying the node would not change the style (merges a requested scheme).
  virtual bool HasSameSettings(ZXMLNode& settings);
  // A new unloaded style of the same kind; throws "Service \"Clone style\" is not
  // implemented." here.
  virtual ZStyle* Clone();
  // Rebuilds the shared values from the definition (see the file comment).
  virtual void LoadStyle(ZWindowsModule* owner);
  // The style's settings panel; none here.
  virtual ZControl* CreateSettingsPanel(ZControl* parent);
  // Lookups. Out-of-range indexes answer an empty mask, font 0, opaque white, an empty
  // picture, cursor 0 or metric 0.
  virtual ZAlphaMask* GetStdIcon(int32_t index, ZControl* control, uint8_t state);
  virtual ZBitmap* GetMessageBitmap(int32_t index, ZControl* control, uint8_t state);
  virtual ZFont* GetFont(int32_t index, ZControl* control, uint8_t state);
  virtual ZStyleCursor* GetCursor(int32_t index, ZControl* control, uint8_t state);
  virtual ZColor& GetColor(ZColor& out, int32_t index, ZControl* control, uint8_t state);
  ZColor& GetInactiveOverlayColor(ZColor& out, ZControl* control) override;
  // Lifts or lowers a colour so it stands out from the surface of the control.
  ZColor& GetReadableColor(ZColor& out, ZColor color, ZControl* control, uint8_t state) override;
  virtual int32_t GetMetric(int32_t index) const;
  uint8_t GetTextShadowAlpha(ZControl* control) override;
  // Frame and caption geometry (rectangles inclusive).
  virtual void ApplyCaptionTop(ZControl* control, ZRect& rect);
  virtual int32_t AddBorders(ZControl* control, bool vertical, int32_t value);
  virtual int32_t SubtractBorders(ZControl* control, bool vertical, int32_t value);
  virtual void GetClientRects(ZControl* control, ZRect& outer, ZRect& inner);
  virtual bool IsInCaption(ZControl* control, ZPoint point);
  virtual ZPoint& GetBorderOverhang(ZPoint& out, ZControl* control);
  ZPoint& GetDefaultLayoutBorder(ZPoint& out, ZControl* control) override;
  virtual ZPoint& GetCaptionSize(ZPoint& out, ZControl* control);
  virtual void ResetWindowHeight(ZControl* window);
  virtual int32_t GetCaptionValue(int32_t context, ZControl* control);
  // value × Scale rounded to the nearest integer (halves to even), the value itself when
  // Scale lies within 0.01 of 1.
  virtual int32_t ScaleX(int32_t value) const;
  virtual int32_t ScaleY(int32_t value) const;
  virtual double GetScale() const { return Scale; }
  virtual ZPoint& GetOuterSize(ZPoint& out, ZControl* control, int32_t width, int32_t height, bool inner);
  virtual void AttachCaption(ZControl* control);
  virtual int32_t QueryDefault(intptr_t a, intptr_t b);
  // Sets the control's drawn-on-dark bit by the picture it is painted on; nothing here.
  virtual void UpdateInversion(ZControl* control);
  // Paints the control's background and frame; true when the control's own Paint follows.
  // The abstract style paints nothing.
  virtual bool PaintControl(ZControl* control, ZDrawer& drawer);
  virtual void DetachCaption(ZControl* control);
  // The caption-bar button that shows the sub-control; null here.
  virtual ZControl* GetCaptionButton(ZSubControl* item);
  virtual void NotifyDefault(intptr_t a, intptr_t b);
  // Trackers: a pixel position to 0..1, and the thumb rectangles.
  virtual double GetTrackerPosition(ZControl* control, int32_t coordinate);
  virtual ZRect& GetTrackerThumb(ZRect& out, ZControl* control);
  virtual ZRect& GetVTrackerThumb(ZRect& out, ZControl* control);
  // The knob picture data of a knob or rotator; both 0 here.
  virtual void GetKnobPictures(ZControl* control, intptr_t& first, intptr_t& second);
  // The room a knob's texts (its name and value text, as its facet holds them) take: grows
  // width to the wider and height to the taller of the two lines. Both 0 here.
  virtual void GetKnobValueArea(ZControl* control, int32_t& width, int32_t& height);
  // Indicator colours of value controls (their colorize and alpha amounts: ZValueColorizeAmounts)
  // and bar meters.
  ZColor& ColorizeValue(ZColor& out, ZControl* control) override;
  ZColor& ColorizeValueAlt(ZColor& out, ZControl* control) override;
  ZColor& ColorizeBarMeter(ZColor& out, ZControl* control) override;
  // The drawn-on-dark bit exclusive-or the control's own colour-inversion switch.
  virtual bool IsInverted(ZControl* control, uint8_t state);
  // The caption height of a control type and caption kind (without the top border for a
  // window); 0 here.
  virtual int32_t GetCaptionHeight(int32_t type, int32_t captionKind, bool window);
  // The frame border (x, y) of a control type, outer or inner; (0, 0) here.
  virtual ZPoint& GetControlBorders(ZPoint& out, int32_t type, bool inner);
  // Painting services of list, menu, tree, tab and splitter controls. Here the check mark,
  // list row, tree and menu bar services draw the plain look (ZPlainLook); tab items and
  // splitters draw nothing. The mark state is 0 off, 1 on (3 too), 2 grayed (the drawer's
  // state bit 0 tells enabled); row flags carry 4 enabled and 8 selected.
  virtual void PaintCheckMark(ZDrawer& drawer, int32_t markState, const ZRect& rect);
  virtual void PaintListRow(ZControl* control, ZDrawer& drawer, const ZRect& rect, uint8_t rowFlags, bool cursor);
  virtual void PaintTreeCross(ZControl* control, ZDrawer& drawer, const ZRect& rect, int32_t crossX, int32_t crossY,
                              bool open);
  virtual void PaintTreeLine(ZControl* control, ZDrawer& drawer, ZPoint from, ZPoint to);
  virtual void PaintTabItem(ZControl* control, ZDrawer& drawer, const ZRect& rect, bool selected);
  virtual void PaintMenuBarItem(ZControl* control, ZDrawer& drawer, const ZRect& rect, bool selected, bool enabled);
  virtual void PaintSplitter(ZControl* control, ZDrawer& drawer, const ZRect& rect, int32_t direction, bool dragging);
  // Event preview of the window code: nonzero takes the event; 0 here.
  virtual int32_t PreviewEvent(ZControl* control, ZInputEvent& event);
  // A control was hidden; nothing here.
  virtual void ControlHidden(ZControl* control);

  // --- Non-virtual operations ---
  // Resources, or ZException "Style resources have not been loaded.".
  ZResourceLibrary& GetResources();
  // LoadResources from the program's "zstyle" entry; when that fails, ApplySettings with
  // an empty node (a concrete style then falls back to its default style file).
  void LoadDefaultResources();
  // A named entry as a picture (TGA, else JPEG; a missing entry 1 x 1 transparent), scaled
  // below 0.9999999999 and from 1.5 on when `scale`.
  void LoadResourcePicture(ZBitmap& bitmap, const ZString& name, bool scale);
  // A named entry as a mask (missing or unreadable: empty), scaled at every scale.
  void LoadResourceMask(ZAlphaMask& mask, const ZString& name, bool scale);
  // Merges the chosen colour scheme into the node when it asks for it ("SetDefaultColors").
  void ApplyColorScheme(ZXMLNode& node);
  // The five main colours of a node (missing: grey 127, the fifth the fourth with alpha 0).
  static void ReadMainColors(ZXMLNode& node, ZColor colors[5]);
  // A font element's size in pixels, scaled: unchanged without "height".
  void ReadFontSize(ZXMLNode& element, float factor, float& width, float& height);
  // A font name attribute ("normal" ... "large4"): missing gives fallback, an empty or
  // unknown name 0.
  static int32_t ReadFontIndex(ZXMLNode& node, const char* key, int32_t fallback);
  // Keeps hue, saturation and alpha and mirrors the value: black gives white, white and
  // pure red give black.
  static ZColor InvertValue(ZColor c);
  // The state factor of a draw state applied to an alpha (limited to 0..255, truncated).
  uint8_t ApplyStateFactor(uint8_t alpha, uint8_t state) const;
  // The caption text of a window or captioned panel (its "CCDE" record's text area) in the
  // caption's font and colour rule. Never throws; a non-ZException error is reported with
  // "PaintCaption".
  void PaintCaptionText(ZControl* window, ZDrawer& drawer, const ZStyleCaptionLook& caption);

  // The display scale factor every load multiplies "Resize" by: the window system's
  // default scale (at least 1.0), 1.0 without one; tests may fix it (0 restores).
  static double GetDisplayScale();
  static void SetDisplayScaleOverride(double scale);

  // --- Names the window code uses ---
  ZStyle* GetWindowStyle(ZControl* window) { return GetStyleForWindow(window); }
  ZColor GetColor(int32_t index, ZControl* control, uint8_t state) {
    ZColor c;
    return GetColor(c, index, control, state);
  }
  void AttachControl(ZControl* control) { AttachCaption(control); }
  void ReleaseControl(ZControl* control) { DetachCaption(control); }
  void PrepareForPaint(ZControl* control) { UpdateInversion(control); }
  bool PaintBackground(ZControl* control, ZControlDrawer& drawer);
  double GetScaleFactor(ZControl*) const { return GetScale(); }
  int32_t ScaleLength(ZControl*, int32_t axis, int32_t value) const { return axis == 0 ? ScaleX(value) : ScaleY(value); }
  void ComputeRects(ZControl* control, ZPoint, ZRect& frame, ZRect& client) { GetClientRects(control, frame, client); }
  bool IsCaptionArea(ZControl* control, ZPoint point) { return IsInCaption(control, point); }
  ZPoint GetCollapsedSize(ZControl* control) {
    ZPoint p;
    return GetCaptionSize(p, control);
  }
  ZPoint GetLayoutBorder(ZControl* control) {
    ZPoint p;
    return GetDefaultLayoutBorder(p, control);
  }
  ZPoint GetMinimalClientSize(ZControl* control) {
    ZPoint p;
    return GetBorderOverhang(p, control);
  }
  ZPoint ClientToFullSize(ZControl* control, ZPoint client) {
    ZPoint p;
    return GetOuterSize(p, control, client.x, client.y, false);
  }
  void ChildCollapsed(ZControl* window) { ResetWindowHeight(window); }
  int32_t ClientToOuterSize(ZControl* control, int32_t axis, int32_t size) { return AddBorders(control, axis != 0, size); }
  int32_t OuterToClientSize(ZControl* control, int32_t axis, int32_t size) {
    return SubtractBorders(control, axis != 0, size);
  }

  // The module styles' names (the window module shares, copies and reapplies styles).
  ZStyle* CreateSameKind() { return Clone(); }
  void LoadSettings(ZXMLNode& settings) { ApplySettings(settings); }
  void SaveSettings(ZXMLNode& settings) { StoreSettings(settings); }
  bool MatchesSettings(ZXMLNode& settings) { return HasSameSettings(settings); }
  void SetResourceLibrary(ZResourceLibrary* library) { SetResources(library); }
  ZResourceLibrary* GetResourceLibrary() const { return Resources; }
  double GetZoom() const { return GetScale(); }

  // What a module makes as its style; tests install their own. Returns the previous
  // factory; null restores the default.
  using Factory = ZStyle* (*)();
  static Factory SetFactory(Factory factory);
  static ZStyle* Create();

  // --- Fields ---
  // Modules using the style (changed atomically) and the module that made it.
  std::atomic<int32_t> referenceCount{0};
  ZWindowsModule* module = nullptr;

  ZWindowsModule* Owner = nullptr;
  ZStyleCursor Cursors[kCursorCount];
  ZFont Fonts[kFontCount];
  ZAlphaMask IconMasks[kIconCount];
  ZBitmap MessageBitmaps[kMessageBitmapCount];
  ZColor Colors[kColorCount];
  int32_t Metrics[kMetricCount] = {};
  const ZStyleIconEntry* IconSet = nullptr;
  int32_t IconSizeX = 13;
  int32_t IconSizeY = 13;
  float DisabledAlpha = 1.0f;
  float FocusedAlpha = 1.0f;
  float HighlightedAlpha = 1.0f;
  float ClickedAlpha = 1.0f;
  ZResourceLibrary* Resources = nullptr;
  uint8_t InvertColors = 0;
  uint8_t EnableUpperCase = 0;
  ZColor MainColors[5];
  ZColor MainColorsAsSet[5];
  double ResizeFactor = 1.0;
  double Scale = 1.0;
  int32_t ColorScheme = -1;
  uint8_t ResourcesGiven = 0;
  ZPoint DefaultLayoutBorders[kControlTypes];
  uint8_t TextShadowAlpha[kControlTypes] = {};

private:
  void LoadFonts(ZXMLNode& fonts);
  void LoadFont(int32_t index, ZXMLNode& fonts);
  ZPoint BorderPair(ZControl* control, bool inner);
};

// The metric names of the style definition, by metric index (shared with other readers).
extern const char* const kStyleMetricNames[ZStyle::kMetricCount];
// The control type names, by control type.
extern const char* const kStyleControlTypeNames[ZStyle::kControlTypes];
// The font names, by font index.
extern const char* const kStyleFontNames[ZStyle::kFontCount];
