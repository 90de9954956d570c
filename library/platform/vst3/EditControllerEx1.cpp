#include "library/platform/vst3/EditControllerEx1.h"

namespace vst3 {

EditControllerEx1::EditControllerEx1() = default;

EditControllerEx1::~EditControllerEx1() = default;

int32 EditControllerEx1::getUnitCount() { return 0; }

tresult EditControllerEx1::getUnitInfo(int32, UnitInfo&) { return kResultFalse; }

int32 EditControllerEx1::getProgramListCount() { return 0; }

tresult EditControllerEx1::getProgramListInfo(int32, ProgramListInfo&) { return kResultFalse; }

tresult EditControllerEx1::getProgramName(ProgramListID, int32, String128) { return kResultFalse; }

tresult EditControllerEx1::getProgramInfo(ProgramListID, int32, CString, String128) { return kResultFalse; }

tresult EditControllerEx1::hasProgramPitchNames(ProgramListID, int32) { return kResultFalse; }

tresult EditControllerEx1::getProgramPitchName(ProgramListID, int32, int16, String128) { return kResultFalse; }

UnitID EditControllerEx1::getSelectedUnit() { return selectedUnit_; }

tresult EditControllerEx1::selectUnit(UnitID unitId) {
  selectedUnit_ = unitId;
  return kResultOk;
}

tresult EditControllerEx1::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&) { return kResultFalse; }

tresult EditControllerEx1::setUnitProgramData(int32, int32, IBStream*) { return kResultFalse; }

} // namespace vst3
