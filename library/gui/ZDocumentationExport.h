// ZDocumentationExport.h
//
// What the help export hands to the controls it documents: the export context, with the
// nesting depth that containers raise around their parts, and the process-wide export
// mode (0 while no export runs; 2 while an export runs without asking graph items).
//
//   ZDocumentationExportContext context;
//   editor.ExportDocumentation(context);
//
// GUI thread.
#pragma once

#include <cstdint>

struct ZDocumentationExportContext {
  int32_t Nesting = 0;
};

// The export's mode; 0 while no export runs.
int32_t& DocumentationExportMode();
