/*
 * Reads a caption and its font settings from a template element, and paints the stored text
 * through the font template.
 */
#include "library/gui/templates/ZTemplateText.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/io/xml/ZXMLNode.h"

void ZTemplateText::LoadTemplate(ZXMLNode& e, ZPictureMap* /*pictures*/) {
  // Comes first, because TransformText applies settings read here, such as upper case.
  fontTemplate.Load(e);
  text = fontTemplate.TransformText(ZTemplateValues::GetText(e, "text"));
  size = ZTemplateValues::GetRequiredPair(e, "size");
}

bool ZTemplateText::PaintBackground(ZControlDrawer& drawer) {
  if (text.IsEmpty()) return false;
  try {
    fontTemplate.DrawText(drawer, *this, text, scaleX, scaleY);
  } catch (const ZException&) {
  }
  return false;
}
