/*
 * Connects kind names to functions that build values. Each name is registered with a creator that
 * holds a plain function pointer; creating a value calls that function for the initial state and
 * then lets the value read its attributes from the node. Install hands the registration function
 * to the element registry and sets up the step sequence and signal generator hooks, so it has to
 * run before descriptions that use these kinds are built.
 */
#include "plugin/parameters/ZGUIValueKinds.h"

#include "library/gui/controls/ZGUIElementRegistry.h"
#include "plugin/modulation/ZFloatValue.h"
#include "plugin/parameters/ZBipolarValue.h"
#include "plugin/parameters/ZFrequencyValue.h"
#include "plugin/parameters/ZInt16Value.h"
#include "plugin/parameters/ZInt64Value.h"
#include "plugin/parameters/ZIntValue.h"
#include "plugin/parameters/ZLinearFrequencyValue.h"
#include "plugin/parameters/ZLogFrequencyValue.h"
#include "plugin/parameters/ZNameListValue.h"
#include "plugin/parameters/ZPanoramaValue.h"
#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZShapeValue.h"
#include "plugin/parameters/ZSignalGeneratorProductHost.h"
#include "plugin/parameters/ZStepDoubleValue.h"
#include "plugin/parameters/ZStepSequenceValueKinds.h"
#include "plugin/parameters/ZTimeValue.h"
#include "plugin/parameters/ZVolumeValue.h"

#include <memory>

namespace {

// One kind: makes the value in its initial state; the value then reads the node.
class KindCreator : public ZGUIValueCreator {
public:
  KindCreator(const char* name, ZValueBase* (*make)()) : ZGUIValueCreator(name), make_(make) {}
  ZValueBase* Create(ZXMLNode& node) override {
    // The smart pointer frees the value if reading the attributes throws. Ownership passes to the
    // caller only at release, once the value is fully loaded.
    std::unique_ptr<ZValueBase> value(make_());
    value->LoadAttributes(node);
    return value.release();
  }

private:
  ZValueBase* (*make_)();
};

// Builds a value of class V over the range 0 to 1, for the kinds that differ only in class and
// initial number.
template <class V>
ZValueBase* Unit(double number) {
  return new V(ZValueStorage(number, true), 0.0, 1.0);
}

// The list kind is a template argument rather than a parameter, because the creator stores a bare
// function pointer that cannot carry data. Each instance is therefore its own function.
template <ZGUINameLists::Kind K>
ZValueBase* Named() {
  return new ZNameListValue(K);
}


} // namespace

void ZGUIValueKinds::Register(ZGUIElementRegistry& r) {
  auto kind = [&](const char* name, ZValueBase* (*make)()) { r.RegisterValue(new KindCreator(name, make)); };
  // The spelled-out return type is needed: without it the lambda would return ZIntValue* and would
  // not convert to the expected pointer type. The Unit lambdas go without it because Unit already
  // returns ZValueBase*.
  kind("int", []() -> ZValueBase* { return new ZIntValue; });
  kind("int32", []() -> ZValueBase* { return new ZIntValue; });
  kind("int64", []() -> ZValueBase* { return new ZInt64Value; });
  kind("int16", []() -> ZValueBase* { return new ZInt16Value; });
  kind("float", []() -> ZValueBase* { return new ZFloatValue; });
  kind("double", [] { return Unit<ZValue>(0.0); });
  kind("stepdouble", [] { return Unit<ZStepDoubleValue>(0.0); });
  kind("percents", [] { return Unit<ZPercentValue>(0.0); });
  kind("signalgeneratorshape", []() -> ZValueBase* { return new ZShapeValue(ZValueStorage(5.0, true)); });
  kind("frequency", []() -> ZValueBase* { return new ZFrequencyValue(ZValueStorage(0.0, true), 20.0, 20000.0); });
  kind("frequencylog", []() -> ZValueBase* {
    // These numbers are base-10 logarithms, unlike the plain hertz of the neighbouring kinds:
    // 1.30103 is log10 of 20, 4.30103 is log10 of 20000, and the initial 2.64345 is log10 of 440.
    return new ZLogFrequencyValue(ZValueStorage(2.6434526764861874, true), 1.3010299956639813, 4.301029995663981);
  });
  kind("frequencylinear", []() -> ZValueBase* {
    auto* v = new ZLinearFrequencyValue(ZValueStorage(1000.0, true), 20.0, 20000.0);
    v->SetSteps(1.0, 100.0);
    return v;
  });
  kind("volume", [] { return Unit<ZVolumeValue>(1.0); });
  kind("panorama", []() -> ZValueBase* { return new ZPanoramaValue(ZValueStorage(0.0, true)); });
  kind("pitch", []() -> ZValueBase* { return new ZBipolarValue(ZValueStorage(0.0, true), -12.0, 12.0); });
  kind("timems", [] { return Unit<ZTimeValue>(1.0); });
  kind("stdicon", &Named<ZGUINameLists::kStandardIcon>);
  kind("stdbitmap", &Named<ZGUINameLists::kStandardBitmap>);
  kind("stdcursor", &Named<ZGUINameLists::kStandardCursor>);
  kind("stdfont", &Named<ZGUINameLists::kStandardFont>);
  kind("stdcolor", &Named<ZGUINameLists::kStandardColor>);
  kind("horizontalobjectlayout", &Named<ZGUINameLists::kHorizontalObjectLayout>);
  kind("verticalobjectlayout", &Named<ZGUINameLists::kVerticalObjectLayout>);
  kind("language", &Named<ZGUINameLists::kLanguage>);
  kind("country", &Named<ZGUINameLists::kCountry>);
  kind("threadpriority", &Named<ZGUINameLists::kThreadPriority>);
  kind("controltype", &Named<ZGUINameLists::kControlType>);
  kind("captiontype", &Named<ZGUINameLists::kCaptionType>);
  kind("modalvalue", &Named<ZGUINameLists::kModalValue>);
  kind("checkboxstate", &Named<ZGUINameLists::kCheckBoxState>);
}

void ZGUIValueKinds::Install() {
  // Register is passed as a function instead of being called here, so that it can be run again for
  // each registry built later.
  ZGUIElementRegistry::SetValueKinds(&Register);
  ZStepSequenceValues::Install(&ZStepSequenceValueKinds::Get());
  ZSignalGeneratorEditorHost::SetFactory(&ZSignalGeneratorProductHost::Make);
}
