/*
 * Writes one fixed value to the bound parameter on a left press and leaves every other event to
 * the base class.
 */
#include "library/gui/templates/ZRatioControl.h"

#include "library/gui/controls/ZControlParameter.h"
#include "library/io/ui/ZValueBase.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

ZRatioControl::ZRatioControl(ZControl* parent, const ZString& id, ZControlParameter* parameter)
    : ZControl(parent, id), boundParameter(parameter) {}

void ZRatioControl::LoadTemplate(ZXMLNode& e, ZPictureMap* /*pictures*/) {
  valueText.AssignFromVariant(e.GetRequiredAttribute("value"));
  ratio = ZTemplateValues::GetDouble(e, "ratio", ratio);
  size = ZTemplateValues::GetRequiredPair(e, "size");
}

int32_t ZRatioControl::ProcessEvent(ZInputEvent& event) {
  if (event.kind != ZInputEventKind::MouseLeftDown) return ZControl::ProcessEvent(event);
  if (boundParameter) {
    // A ratio of 0 is a real value; below 0, the initial -1 included, the text is converted anew
    // at each press by the parameter itself.
    const double x = ratio < 0 ? boundParameter->ValueFromText(valueText) : ratio;
    boundParameter->SetFromValue(x);
    boundParameter->ApplyValue();
    boundParameter->Changed(true, false, true);
  }
  return 1;
}
