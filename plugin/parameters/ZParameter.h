// ZParameter.h
//
// The named parameter: display names, registration with an owner group, eight slots for
// attached objects (keyed, optionally owned), the GUI control bound to it and its
// display settings.
//
//   ZParameterNumber gain;
//   gain.Register(&plugin, "Gain", "", "<name>Gain</name> of the output.");  // id "Gain"
//   gain.Register(nullptr, "Meter", "~", "");          // shown, never stored
//
// Registration runs on the thread that builds the plug-in and allocates.
#pragma once

#include "plugin/parameters/ZParameterBase.h"

#include <vector>

class ZControl;
class ZPresetObject;

class ZParameter : public ZParameterBase {
public:
  static constexpr int32_t kAttachmentSlots = 8;
  // The display colour of a fresh parameter.
  static constexpr uint32_t kDefaultColour = 0x808080;

  ~ZParameter() override;

  // Names the parameter and adds it to its owner group. The id "~" keeps the name as the
  // display name only and clears the stored flag; otherwise a non-empty name becomes the
  // display name and the id becomes `id`, or the name when `id` is empty. The help text
  // is kept in every case; with a group the parameter is appended to its list.
  void Register(ZParameterGroup* owner, const ZString& name, const ZString& id, const ZString& help);

  // The short name when asked and the parameter has one (kHasShortName), else the name.
  ZString GetDisplayName(bool shortName) const override;
  void SetDisplayName(const ZString& name) { displayName_ = name; }
  // Sets the short name and the kHasShortName flag.
  void SetShortName(const ZString& name);
  // Puts `prefix` and " - " in front of the name (ConcatWithDash: no second separator
  // after a prefix ending in "- ", an empty prefix changes nothing, an empty name becomes
  // the prefix). A still empty short name first takes the unprefixed name, so repeated
  // prefixes stack newest first and the short name stays the parameter's own word.
  void PrefixName(ZString prefix);

  // Attaches an object under a key (replacing, and deleting when owned, what the key
  // held); false when all eight slots are taken by other keys.
  bool SetAttachment(int32_t key, ZPresetObject* object, bool owned);
  ZPresetObject* GetAttachment(int32_t key) const;

  // The control attached last and still there, or null.
  ZControl* GetControl() const { return control_; }
  // The tag of a control's entry naming the parameter it shows (the bytes "PARA").
  static constexpr int32_t kControlTag = 0x41524150;
  // Binds a control that shows the parameter (several may): it repaints after every
  // change of the parameter, and its tag table names the parameter under kControlTag
  // (probing from entry 2; attaching again reuses that entry and subscribes nothing
  // twice). Two kinds also listen to the control, each by a flag of its own:
  // - kNotTableItem (panels, tab sets: no host or undo entry hears of them): each change
  //   of the control is an edit, Changed(true, false, true);
  // - kImmediate (switches, selectors, integers, panels): each input event the control
  //   sees becomes a touch, the sixth event fired at once with the event's kind and
  //   modifier bits and a ZParameterTouchEvent record. So a press begins the host's
  //   edit gesture and the release ends it, and a right-button release is a context
  //   click; a touch handler that sets the record's kind to -1 consumes the input event.
  // Numeric parameters have neither flag: their editors report edits themselves.
  void AttachControl(ZControl* control);
  // Forgets the attached GUI controls and stops listening to them.
  virtual void DetachControl();
  // The limit a modulatable parameter keeps; none here.
  virtual double GetLimit() const { return 1.7e308; }

  uint8_t GetOptionBits() const { return optionBits_; }
  void SetOptionBits(uint8_t bits) { optionBits_ = bits; }
  int16_t GetDisplayStyle() const { return displayStyle_; }
  void SetDisplayStyle(int16_t style) { displayStyle_ = style; }
  uint32_t GetColour() const { return colour_; }
  void SetColour(uint32_t colour) { colour_ = colour; }

protected:
  ZParameter() = default;

private:
  struct Attachment {
    int32_t key = -1;  // -1: empty
    bool owned = false;
    ZPresetObject* object = nullptr;
  };
  static void Release(Attachment& slot);

  void OnChangedForControl(const ZParameterEvent&);
  void OnControlDestroyed(const struct ZControlEventInfo& info);
  void OnControlChanged(const struct ZControlEventInfo& info);
  void OnControlInput(const struct ZInputEventInfo& info);

  bool repaintsControl_ = false;
  uint8_t optionBits_ = 0;
  ZTinyString displayName_;
  ZTinyString shortName_;
  Attachment attachments_[kAttachmentSlots];
  int16_t displayStyle_ = 0;
  uint32_t colour_ = kDefaultColour;
  ZControl* control_ = nullptr;
  std::vector<ZControl*> controls_;  // every attached control, oldest first
};
