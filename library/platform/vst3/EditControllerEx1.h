// EditControllerEx1.h
//
// An edit controller that also answers `IUnitInfo`. This layer's defaults: no units and
// no program lists (count 0, kResultFalse for every look-up), and a selected unit number
// that selectUnit stores unchecked. A derived class answers its own units and lists.
#pragma once

#include "library/platform/vst3/EditController.h"

namespace vst3 {

class EditControllerEx1 : public EditController, public IUnitInfo {
public:
  EditControllerEx1();
  ~EditControllerEx1() override;

  int32 getUnitCount() override;
  tresult getUnitInfo(int32 unitIndex, UnitInfo& info) override;
  int32 getProgramListCount() override;
  tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
  tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) override;
  tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                         String128 attributeValue) override;
  tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
  tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch, String128 name) override;
  UnitID getSelectedUnit() override;
  tresult selectUnit(UnitID unitId) override;
  tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel, UnitID& unitId) override;
  tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) override;

  VST3_OBJECT_METHODS(EditControllerEx1, EditController)
  VST3_REFCOUNT_METHODS(EditController)
  tresult queryInterface(const TUID iid, void** obj) override;

protected:
  UnitID selectedUnit_ = kRootUnitId;
};

// Inline: hosts and the layer query often, and the chain of bases should cost no calls.
inline tresult EditControllerEx1::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IUnitInfo>(this, iid, obj)) return kResultOk;
  return EditController::queryInterface(iid, obj);
}

} // namespace vst3
