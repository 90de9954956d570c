// ZSystemFolderPath.h
//
// The system folder table: 22 standard folders by index, in the framework's normal path
// form. Index 0 and 1 are the global and the per-user data roots (each ends in the vendor
// folder unless the environment replaces the roots), 14 the global library folder
// "LIB" and 21 the framework's own temporary folder "!temp" in the user root, which is
// created on every request. Folders without a counterpart on this system are empty.
//
//   ZString user = GetSystemFolderPath(kSystemFolderUserData);
//
// Any thread. The table is filled once per process, on first use: the environment, the
// user-dirs file and the providers are read then and never again (an installed provider
// or a test's environment change refills it, see ZDataRoots::Generation). Allocates.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

enum : int32_t {
  kSystemFolderGlobalData = 0,
  kSystemFolderUserData = 1,
  kSystemFolderHome = 2,
  kSystemFolderSharedDocuments = 3,  // the documents folder where there is no shared one
  kSystemFolderDocuments = 4,
  kSystemFolderPrograms = 5,
  kSystemFolderCommonPrograms = 6,
  kSystemFolderCommonStartMenu = 7,
  kSystemFolderStartMenu = 8,
  kSystemFolderCommonProgramGroups = 9,
  kSystemFolderProgramGroups = 10,
  kSystemFolderCommonDesktop = 11,
  kSystemFolderDesktop = 12,
  kSystemFolderSystem = 13,
  kSystemFolderGlobalLibrary = 14,
  kSystemFolderFonts = 15,
  kSystemFolderDownloads = 16,
  kSystemFolderMusic = 17,
  kSystemFolderVideos = 18,
  kSystemFolderPictures = 19,
  kSystemFolderTemp = 20,
  kSystemFolderOwnTemp = 21,
  kSystemFolderCount = 22,
};

// The folder of the table entry `index`. Throws ZException "Index out of range." (code 2)
// outside 0 to 21, and for index 21 the errors of creating the folder.
ZString GetSystemFolderPath(int32_t index);
// The file name joined to the framework's own temporary folder (created on request).
ZString MakeTempFolderPath(const ZString& fileName);
// Makes the next request fill the table again. For tests.
void ResetSystemFolderTable();
