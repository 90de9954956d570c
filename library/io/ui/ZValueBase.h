// ZValueBase.h
//
// The root of every value object: a named number with a range, a default, steps, a
// display text and a mapping to a normalised position 0..1. Values are the model behind
// every parameter, behind value controls and behind the typed value elements of GUI
// descriptions. This class holds the id (the attribute name under which the value is
// stored), an optional attached object and the discrete mark, and declares the value
// interface that the double, integer and enumeration values implement.
//
//   ZValue gain(ZValueStorage(0.0), -24.0, 24.0);
//   gain.FromText("+3.00 dB");              // true, number 3, changed flag set
//   double n = gain.GetNormalized();        // 0.5625
//
// Values take no locks: the audio thread reads the bound number directly while the GUI
// thread writes it through the value, one store of the number per write. Text and
// content operations allocate (not for the audio thread).
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/string/ZTinyString.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>

class ZControl;
class ZPresetObject;
class ZXMLNode;
struct ZXMLStoreContext;

// The identity of a value class; code that must know a value's type (value controls)
// compares the addresses returned by GetTypeTag.
struct ZValueTypeTag {
  const char* name;
};

class ZValueBase {
public:
  // The layout flags of the contents that values hand out (one line, centred vertically).
  static constexpr uint8_t kContentFlags = ZContentRef::kSingleLine | ZContentRef::kVCenter;

  virtual ~ZValueBase();
  ZValueBase(const ZValueBase&) = delete;
  ZValueBase& operator=(const ZValueBase&) = delete;

  // The storage text of the number (never the display text); empty here.
  virtual ZString GetText() const;
  // Parses a storage text into the number; nothing here.
  virtual void SetText(const ZString& text);
  // Sets the changed flag and writes the default; true when the number differed.
  virtual bool ResetToDefault() = 0;
  virtual bool IsDefault() const;
  // Saving writes GetText under the id unless the value is at its default; loading
  // reads the attribute through SetText, or resets to the default when it is missing.
  virtual void Store(const ZXMLStoreContext& context);
  // Reads the settings of a typed value element; here only "id".
  virtual void LoadAttributes(ZXMLNode& node);

  virtual const ZValueTypeTag* GetTypeTag() const = 0;
  virtual ZString GetDisplayText() const { return ToText(); }
  // The display text of the current number.
  virtual ZString ToText() const = 0;
  virtual ZContentRef GetDisplayContent() const;
  // Reads a display text into the number; false (number unchanged) when it cannot be
  // read, else whether the number changed.
  virtual bool FromText(const ZString& text) = 0;
  // Opens the value's dialog editor, where it has one (with the GUI).
  virtual void OpenEditor(ZControl* context);
  // Lets the value add a panel (a piano, a tempo panel) to the type-in dialog that edits
  // it; nothing here.
  virtual void AddEditorPanel(ZControl* /*dialog*/) {}
  // Limits the number to the range, setting the changed flag when it moves.
  virtual void Clamp() = 0;
  // Wheel and key steps: count steps of the accelerated size for `shift`.
  virtual bool Increment(int32_t count, int32_t shift) = 0;
  virtual bool IncrementSteps(int32_t count) = 0;
  // Sets the value from a time in seconds, for the kinds that hold times or rates.
  virtual bool SetFromSeconds(double seconds);

  // The curve between the linear position of a number and its normalised position.
  virtual double CurveToNormalized(double p) const { return p; }
  virtual double CurveFromNormalized(double n) const { return n; }
  virtual void CurveFromNormalizedBlock(double* values, int32_t count) const;
  virtual void CurveFromNormalizedBlockFloat(float* values, int32_t count) const;

  virtual double ValueToNormalized(double x) const = 0;
  virtual double GetNormalized() const = 0;
  virtual double GetNormalizedQuantized() const { return GetNormalized(); }
  virtual bool SetNormalized(double n) = 0;
  virtual ZString NormalizedToText(double n) const = 0;
  virtual ZContentRef NormalizedToContent(double n) const;
  // The position of a display text, read as FromText would; 0 when unreadable.
  virtual double TextToNormalized(const ZString& text) const = 0;
  virtual double GetOriginNormalized() const = 0;
  virtual int32_t GetItemCount() const { return 0; }
  // The number of columns a value control's option menu lays the items out in as a grid
  // of buttons (0: not a grid).
  virtual int32_t GetItemColumns() const { return 0; }
  // Item i of the value's item list, the positions spread evenly (0 below two items).
  virtual ZContentRef GetItemContent(int32_t i) const;
  virtual bool SetItem(int32_t i);

  const ZTinyString& GetId() const { return id_; }
  void SetId(const ZString& id) { id_ = id; }
  // Whether a value control offers the items as a popup menu.
  bool IsDiscrete() const { return discrete_; }

  // Attaches an object; an owned one is deleted with the value or when replaced.
  void AttachObject(ZPresetObject* object, bool owned);
  ZPresetObject* GetAttachedObject() const { return attached_; }

protected:
  // Id "value", discrete.
  ZValueBase();
  // The position of item i.
  double ItemPosition(int32_t i) const;

  bool discrete_ = true;

private:
  void ReleaseAttached();

  ZTinyString id_;
  int32_t attachedKind_ = 0; // 2: owned
  ZPresetObject* attached_ = nullptr;
};
