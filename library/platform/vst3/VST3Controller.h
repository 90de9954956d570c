// VST3Controller.h
//
// Our declarations of the VST 3 edit-controller side: parameter information, the
// component handler (with its context-menu extension), `IEditController`, units and
// program lists, and the MIDI controller mapping.
#pragma once

#include "library/platform/vst3/VST3Processor.h"

namespace vst3 {

using UnitID = int32;
using ProgramListID = int32;
using KnobMode = int32;
using CtrlNumber = int16;
using UCoord = int32;

constexpr UnitID kRootUnitId = 0;
// Stands for the parent of a unit that has none, which is why it differs from the root's id 0.
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;
// All 32 bits set: an id that marks no parameter, so it must not be given to a real one.
constexpr ParamID kNoParamId = 0xFFFFFFFF;

enum KnobModes : KnobMode { kCircularMode = 0, kRelativCircularMode, kLinearMode };

// Shared with the host as raw memory. The id and three texts take 4 + 3 * 256 = 772 bytes and
// stepCount brings that to 776, a multiple of 8, so the double follows without padding; unitId and
// flags end the struct at 792.
struct ParameterInfo {
  enum ParameterFlags : int32 {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // 0 means continuous; n means n + 1 states, so 1 is an on/off switch.
  int32 stepCount;
  // In the normalised range 0..1, not in the units shown to the user.
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};

// Separate bits, so one restartComponent call can report several changes: kParamValuesChanged |
// kLatencyChanged is 4 | 8 = 12.
enum RestartFlags : int32 {
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
  kMidiCCAssignmentChanged = 1 << 5,
  kNoteExpressionChanged = 1 << 6,
  kIoTitlesChanged = 1 << 7,
  kPrefetchableSupportChanged = 1 << 8,
  kRoutingInfoChanged = 1 << 9,
};

// Only pointers to it appear here, so a declaration is enough and its full definition is not
// needed.
class IPlugView;

class IComponentHandler : public FUnknown {
public:
  // An edit of one parameter is bracketed: beginEdit, then performEdit for each new value, then
  // endEdit with the same id, so that the host can record it as one gesture.
  virtual tresult beginEdit(ParamID id) = 0;
  virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult endEdit(ParamID id) = 0;
  virtual tresult restartComponent(int32 flags) = 0;
  static constexpr FUID iid = FUID::FromWords(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
};

class IComponentHandler2 : public FUnknown {
public:
  virtual tresult setDirty(TBool state) = 0;
  virtual tresult requestOpenEditor(FIDString name) = 0;
  // Edits of several parameters between startGroupEdit and finishGroupEdit belong together.
  virtual tresult startGroupEdit() = 0;
  virtual tresult finishGroupEdit() = 0;
  static constexpr FUID iid = FUID::FromWords(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
};

class IContextMenuTarget : public FUnknown {
public:
  virtual tresult executeMenuItem(int32 tag) = 0;
  static constexpr FUID iid = FUID::FromWords(0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D);
};

struct IContextMenuItem {
  enum Flags : int32 {
    kIsSeparator = 1 << 0,
    kIsDisabled = 1 << 1,
    kIsChecked = 1 << 2,
    // Carries the disabled bit too: 8 | 2 = 10. Testing for a group start needs the whole mask,
    // since a plain disabled item also has the 2 set.
    kIsGroupStart = 1 << 3 | kIsDisabled,
    // Carries the separator bit too: 16 | 1 = 17, so a test for kIsSeparator alone also matches a
    // group end.
    kIsGroupEnd = 1 << 4 | kIsSeparator,
  };
  String128 name;
  int32 tag;
  int32 flags;
};

class IContextMenu : public FUnknown {
public:
  using Item = IContextMenuItem;
  virtual int32 getItemCount() = 0;
  // target is a pointer to a pointer, so the item's target comes back along with the item.
  virtual tresult getItem(int32 index, Item& item, IContextMenuTarget** target) = 0;
  virtual tresult addItem(const Item& item, IContextMenuTarget* target) = 0;
  virtual tresult removeItem(const Item& item, IContextMenuTarget* target) = 0;
  virtual tresult popup(UCoord x, UCoord y) = 0;
  static constexpr FUID iid = FUID::FromWords(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);
};

class IComponentHandler3 : public FUnknown {
public:
  // paramID may be null (a menu not tied to a parameter).
  virtual IContextMenu* createContextMenu(IPlugView* plugView, const ParamID* paramID) = 0;
  static constexpr FUID iid = FUID::FromWords(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);
};

class IEditController : public IPluginBase {
public:
  // Takes the component's state, so that the controller can match its parameters to it; setState
  // and getState below handle the controller's own.
  virtual tresult setComponentState(IBStream* state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  virtual int32 getParameterCount() = 0;
  virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
  virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue getParamNormalized(ParamID id) = 0;
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* createView(FIDString name) = 0;
  static constexpr FUID iid = FUID::FromWords(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
};

class IEditController2 : public FUnknown {
public:
  virtual tresult setKnobMode(KnobMode mode) = 0;
  // With onlyCheck set, the call only asks whether help exists and opens nothing.
  virtual tresult openHelp(TBool onlyCheck) = 0;
  virtual tresult openAboutBox(TBool onlyCheck) = 0;
  static constexpr FUID iid = FUID::FromWords(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
};

// Units form a tree through parentUnitId; a unit without programs carries kNoProgramListId.
struct UnitInfo {
  UnitID id;
  UnitID parentUnitId;
  String128 name;
  ProgramListID programListId;
};

struct ProgramListInfo {
  ProgramListID id;
  String128 name;
  int32 programCount;
};

class IUnitInfo : public FUnknown {
public:
  virtual int32 getUnitCount() = 0;
  virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
  virtual int32 getProgramListCount() = 0;
  virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
  virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
  virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                 String128 attributeValue) = 0;
  virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
  virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch, String128 name) = 0;
  virtual UnitID getSelectedUnit() = 0;
  virtual tresult selectUnit(UnitID unitId) = 0;
  virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel, UnitID& unitId) = 0;
  virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
  static constexpr FUID iid = FUID::FromWords(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
};

class IMidiMapping : public FUnknown {
public:
  // On success id names the parameter that this MIDI controller drives on the given bus and
  // channel.
  virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                              ParamID& id) = 0;
  static constexpr FUID iid = FUID::FromWords(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
};

// Guards the layouts shared with the host; UnitInfo, for example, is 4 + 4 + 256 + 4 = 268 bytes.
static_assert(sizeof(ParameterInfo) == 792);
static_assert(sizeof(UnitInfo) == 268);
static_assert(sizeof(ProgramListInfo) == 264);
static_assert(sizeof(IContextMenuItem) == 264);

} // namespace vst3
