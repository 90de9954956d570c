// ZFileSelector.h
//
// The composite file browser ("fileselector"): a directory tree and the list of the
// current folder's files side by side in a splitter, with optional captions, tool
// buttons and the Previous, Random and Next buttons above the list. It takes dropped
// files and folders and reports through three events of its own.
//
//   ZFileSelector selector(panel, ZString("Browser"), library, &ZFileTypeList::AudioFiles(),
//                          ZFileSelector::kStandardOptions);
//   selector.onFileChosen.Subscribe(&owner, &Owner::OnFileChosen);
//   selector.SelectPath(lastFile);
//
// GUI thread. The file types are borrowed until SetFileTypes replaces them.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZEventForwarder.h"

#include <memory>

class ZDirectoryTree;
class ZFileListBox;
class ZFileTypeList;
class ZSplitter;
class ZStringArray;

class ZFileSelector : public ZControl {
public:
  enum : uint16_t {
    kCaptions = 0x0001,
    kTreeButtons = 0x0002,
    kListButtons = 0x0004,
    kDirectorySettings = 0x0008,
    kDirectoryIcons = 0x0010,
    kNoIconsForOneExtension = 0x0020,
    kNoSplitter = 0x0040,
    kNavigation = 0x0080,
    kStandardOptions = 0x003E,
  };

  ZFileSelector(ZControl* parent, const ZString& id, const ZString& rootPath, const ZFileTypeList* types,
                uint16_t options);
  ~ZFileSelector() override;

  // Refills the list for the tree's current folder, making `name` current when given; a
  // folder that is not available leaves the list disabled and empty.
  void UpdateFileList(const ZString& name);
  // Moves the tree to a folder relative to its root and makes `name` current.
  void SetDirectory(const ZString& relative, const ZString& name);
  // Moves to the folder of a path (a folder: the folder itself) and makes the file current.
  void SelectPath(const ZString& path);
  void SetRoot(const ZString& path, bool pathAsCaption);
  void SetFileTypes(const ZFileTypeList* types);
  // Appends the full paths of the marked rows, else of the current file row.
  void GetSelectedFiles(ZStringArray& out) const;
  // The folder the list shows (the tree's current item, else its root).
  ZString GetDirectory() const;
  bool AcceptFiles(const ZStringArray& paths) override;
  void LoadState(ZXMLNode& node) override;
  void ComputeGeometry() override;
  void GetHelpText(ZXMLNode& node) override;

  // The navigation commands (Previous -1, Next +1) and Random.
  void Step(int32_t step);
  void StepRandom();

  ZDirectoryTree* tree = nullptr;
  ZFileListBox* list = nullptr;
  ZSplitter* splitter = nullptr;
  ZEventT<ZControlEventInfo> onDirectoryChanged;
  ZEventT<ZControlMouseInfo> onFileClicked;
  ZEventT<ZControlEventInfo> onFileChosen;
  bool rootPathEmpty;

private:
  void OnTreeChanged(const ZControlEventInfo&);
  void OnChildChanged(const ZControlEventInfo&);
  void OnFileDoubleClick(const ZControlMouseInfo&);
  void OnNavigation(const ZClickEventInfo& info);
  void PostFileChosen();
  void MakeCurrent(const ZString& name);

  const ZFileTypeList* types_;
  uint16_t options_;
  ZEventForwarder<ZControlEventInfo> directoryForward_{&onDirectoryChanged};
  ZEventForwarder<ZControlMouseInfo> clickForward_{&onFileClicked};
};
