// A generated settings-like tree for benchmarks: preset elements with attributes, a
// descriptive value and parameter children, about `megabytes` MB as indented text XML.
#pragma once

#include "library/io/xml/ZXMLNode.h"

#include <string>

inline void FillSampleTree(ZXMLNode& root, int megabytes) {
  root.SetName("Presets");
  root.SetAttribute("version", ZVariant::FromString("13"));
  // One preset is about 1.1 KB of text.
  const int presets = megabytes * 930;
  for (int p = 0; p < presets; ++p) {
    ZXMLNode* preset = ZXMLNode::NewPooled("Preset");
    root.AppendChild(preset);
    ZVariant number;
    number.SetInt32(p);
    preset->SetAttribute("id", number);
    ZString name("Warm tape echo & \"wide\" #");
    name.Append(ZString::Int(p));
    preset->SetAttribute("name", ZVariant::FromString(name));
    preset->SetValue(ZVariant::FromString(
        "A dotted eighth delay with a darker feedback path, gentle modulation and ducking so that "
        "the repeats stay out of the way of the dry signal."));
    for (int k = 0; k < 12; ++k) {
      ZXMLNode* parameter = ZXMLNode::NewPooled("Param");
      preset->AppendChild(parameter);
      ZVariant id;
      id.SetInt32(k);
      parameter->SetAttribute("id", id);
      ZVariant value;
      value.SetDouble(0.001 * (p % 1000) + k);
      parameter->SetAttribute("value", value);
    }
  }
}
