// ZMenuBar.h
//
// A horizontal bar of menu titles, each dropping down its popup menu or acting as a plain
// command. A click enters menu mode, in which hovering or Left and Right move between the
// titles and open their menus; a chosen command is posted through OnChoose.
//
//   auto* bar = new ZMenuBar(window, "Menu");
//   bar->AddItem({ZContentRef(ZString("File"), 24), fileMenu, true, true});
//   bar->OnChoose.Subscribe(&editor, &Editor::OnMenu);   // {menu, choice}
//
// From a GUI description: each "item" child is a title with the item's content; an item
// with "item" children of its own drops down the menu they describe (owned by the title).
//
//   <menubar><item text="File"><item text="Open" id="1"/></item><item text="Help"/></menubar>
//
// GUI thread.
#pragma once

#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/gui/controls/ZControl.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZMenu;
class ZMenuBarItem;

struct ZMenuBarItemInfo {
  ZEventQueue* queue;
  ZMenuBarItem* item;
  intptr_t value;
};

// Payload of OnChoose: a plain title (menu null, choice the item) or a popup's row.
struct ZMenuChoiceInfo {
  ZEventQueue* queue;
  ZControl* bar;
  intptr_t value;
  ZMenu* menu;
  void* choice;
};

// One title: its content and either a submenu (owned when asked) or a plain command.
class ZMenuBarItem : public ZEventReceiver {
public:
  enum : uint8_t { kOwnsSubmenu = 0x1, kOpensSubmenu = 0x2 };
  struct Description {
    ZContentRef content;
    ZMenu* submenu = nullptr;
    bool ownsSubmenu = false;
    bool opensSubmenu = true;
  };

  explicit ZMenuBarItem(const Description& description);
  ~ZMenuBarItem() override;

  bool OpensSubmenu() const { return submenu && (flags & kOpensSubmenu); }

  ZContentRef content;
  ZMenu* submenu = nullptr;
  uint8_t flags = 0;
  int32_t width = 0, height = 0;
  ZEventT<ZMenuBarItemInfo> OnClick;

private:
  void OnSubmenuDestroyed(const ZControlEventInfo& info);
};

class ZMenuBar : public ZControl {
public:
  ZMenuBar(ZControl* parent, const ZString& id);
  ~ZMenuBar() override;

  ZMenuBarItem* AddItem(const ZMenuBarItem::Description& description);
  int32_t GetItemCount() const { return int32_t(items.size()); }
  ZMenuBarItem* GetItem(int32_t i) const { return i >= 0 && i < GetItemCount() ? items[size_t(i)].get() : nullptr; }

  // Each title's own content at its natural size (for `height`, the content's width at it).
  void LayoutItems(int32_t height);
  // The title under x (control coordinates) when y lies in the client height; -1: none.
  int32_t HitTest(int32_t x, int32_t y);
  // The left edge of title i and one past its right edge.
  int32_t ItemLeft(int32_t i);
  int32_t ItemRight(int32_t i);
  void SetHighlighted(int32_t i);
  int32_t GetHighlighted() const { return highlighted; }
  void OpenSubmenu(int32_t i);
  void CloseSubmenu();

  // The control attributes, then one title per "item" child (see above).
  void LoadAttributes(ZXMLNode& node) override;
  void GetPlasticBase(int32_t& width, int32_t& height) override;
  void ComputeGeometry() override;
  void Paint(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  virtual void PaintItem(ZControlDrawer& drawer, ZMenuBarItem& item, const ZRect& rect, uint8_t state);

  std::vector<std::unique_ptr<ZMenuBarItem>> items;
  int32_t highlighted = -1;
  bool menuMode = false;
  bool popupOpen = false;
  ZEventT<ZMenuChoiceInfo> OnChoose;

protected:
  // Shows a submenu below the bar (tests replace how).
  virtual void ShowSubmenu(ZMenu& menu, ZPoint screen);

private:
  void Metrics(int32_t& left, int32_t& right, int32_t& overlap);
};
