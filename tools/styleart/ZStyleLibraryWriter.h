// ZStyleLibraryWriter.h
//
// Builds the stream form of a resource library (the form ZResourceLibrary::Load reads):
// a definition tree with one "resource" element per entry under "resources", the
// entries' bytes (zlib-compressed when asked) in one data block.
//
//   ZStyleLibraryWriter w;
//   w.LoadDefinition("tools/styleart/Neon.xml");
//   w.Add("knob_body", tgaBytes, true);
//   std::vector<uint8_t> library = w.Build();
//
// Build-time tool code; failures throw ZException or std::runtime_error.
#pragma once

#include "library/io/xml/ZXMLNode.h"

#include <cstdint>
#include <string>
#include <vector>

class ZStyleLibraryWriter {
public:
  ZStyleLibraryWriter();
  // The text XML file's root becomes the definition (its attributes and children).
  void LoadDefinition(const std::string& path);
  void Add(const std::string& name, const std::vector<uint8_t>& bytes, bool compress);
  std::vector<uint8_t> Build() const;

private:
  ZXMLNode definition_;
  ZXMLNode* resources_;
  std::vector<uint8_t> data_;
};
