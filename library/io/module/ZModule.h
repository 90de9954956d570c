// ZModule.h
//
// The module object: the loaded library inside its host process. It knows the library's
// file and the name of its own folder in the data roots, and its construction and
// destruction are the framework's start-up and shut-down (sockets, component objects,
// the font engine, the shared-resource registry). Modules live in a process-wide table by
// name (letter case and accents ignored) and are counted by their holders: each plug-in
// instance holds one reference, the window system one for each module it lists.
//
//   ZModule* module = ZModuleAcquire("Sorvelin");   // one reference, held for the caller
//   // The new instance's host interface takes over that reference and releases it
//   // with ZModuleDecRef when it goes; a creation that fails releases it at once:
//   ZModuleDecRef(module);                          // the last release deletes it
//
// Any thread: acquisition and the last release are serialised by the registry's module
// lock; other reference changes are atomic. Construction allocates and may throw.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/io/stream/ZConsoleStream.h"

#include <atomic>
#include <cstdint>

class ZModule : public ZEventReceiver {
public:
  // Creates the module object of the product; it is called with the module lock held.
  using Factory = ZModule* (*)();

  // Starts the framework for this module: the socket layer (a failure throws "WinSock
  // could not be initialized.", code 512), the registry (Startup, the first module only),
  // component objects and the font engine (failures of these two are dropped). It never
  // changes the constructing thread's floating-point mode.
  ZModule();
  // Ends what the constructor started and frees the process-wide caches (scratch
  // buffers, codec table); they fill again on demand while other modules run.
  ~ZModule() override;

  // Replaces the module's name.
  virtual void SetName(const ZString& name);
  // Resolves the library file and, unless a derived class named it before, the data folder
  // name (the file's name without extension); loads the resource file beside the library
  // (same name, extension "zrf") into the registry when no resource block was registered.
  // Failures are dropped (a damaged file is reported only when it is no ZException).
  virtual void Initialize();

  const ZString& GetName() const { return name_; }
  // The product name the top-level plug-in gives the module (empty until then). Any
  // thread: guarded by the module lock.
  void SetDisplayName(const ZString& name);
  ZString GetDisplayName() const;
  const ZString& GetFilePath() const { return filePath_; }
  const ZString& GetDataFolderName() const { return dataFolderName_; }
  // The thread that constructed the module.
  uint32_t GetMainThreadId() const { return mainThreadId_; }
  ZConsoleStream& GetConsole() { return console_; }
  int32_t GetReferenceCount() const { return references_.load(); }

  // Data paths. The folder forms create the folders they return when missing; failures to
  // create are dropped (the later file access reports them). File forms create only the
  // folder part.
  //
  // The user root joined with `subPath`: returned when it exists; otherwise, with
  // useGlobalWhenMissing, GetDataPath_Global(subPath); otherwise created.
  static ZString GetDataPath_User(const ZString& subPath, bool useGlobalWhenMissing);
  // The global root joined with `subPath`, created.
  static ZString GetDataPath_Global(const ZString& subPath);
  // The file in this module's user folder. With copyDefault, a missing file (or folder)
  // is first copied from GetDataPath_File_Global; a failing copy leaves it missing.
  ZString GetDataPath_File_User(const ZString& fileName, bool copyDefault) const;
  // The file in this module's global folder.
  ZString GetDataPath_File_Global(const ZString& fileName) const;
  // The same two in the data roots themselves.
  static ZString GetRootDataPath_File_User(const ZString& fileName, bool copyDefault);
  static ZString GetRootDataPath_File_Global(const ZString& fileName);

  // Installs the product's factory (null: plain ZModule objects) and returns the previous
  // one. The product installs it before any module is acquired.
  static Factory SetProductFactory(Factory factory);

protected:
  // For derived classes that name their data folder themselves, before Initialize.
  void SetDataFolderName(const ZString& name) { dataFolderName_ = name; }

private:
  friend ZModule* ZModuleAcquire(const ZString& name);
  friend ZModule* ZModuleAddRef(ZModule* module);
  friend void ZModuleDecRef(ZModule* module);

  static ZString FileUserPath(const ZString& folder, const ZString& fileName, bool copyDefault);

  std::atomic<int32_t> references_{0};
  // The name the module table holds it under (SetName may change the module's own).
  ZString tableKey_;
  ZString name_;
  ZString filePath_;
  ZString dataFolderName_;
  ZString displayName_;
  uint32_t mainThreadId_ = 0;
  ZConsoleStream console_;
  // What the constructor started, so that the destructor ends exactly that.
  bool socketsStarted_ = false;
  bool componentsStarted_ = false;
  bool fontEngineAcquired_ = false;
};

// Finds the module of that name or creates it (the product's factory, SetName, Initialize),
// and returns it holding one reference for the caller, who hands it to its holder or
// releases it with ZModuleDecRef. The reference is taken under the module lock, so no
// other thread's last release can delete the module meanwhile. The caller's
// floating-point mode is kept. Exceptions of the constructors and of Initialize pass on
// (a module whose Initialize threw stays in the table, without the reference).
ZModule* ZModuleAcquire(const ZString& name);
// The module of that name, or null; no reference is taken, so the pointer is only safe
// while the caller holds one.
ZModule* FindModuleByName(const ZString& name);
// One more reference; returns the module. Null is passed through.
ZModule* ZModuleAddRef(ZModule* module);
// One reference less. The last one removes the module from the table and deletes it,
// and when the table is then empty shuts the registry down. Never throws; null is
// ignored.
void ZModuleDecRef(ZModule* module);
// Constructs the product's module object (the installed factory) and names it. The
// constructors' exceptions pass on, the object freed.
ZModule* CreateProductModule(const ZString& name);
