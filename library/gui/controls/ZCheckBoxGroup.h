// ZCheckBoxGroup.h
//
// A radio group of check boxes: the member last made checked is the current one, and a
// state change of any member leaves exactly that member checked.
//
//   ZCheckBoxGroup modes;
//   modes.Add(new ZCheckBox(panel, "Mono", ZContentRef(ZString("Mono"), 24), ZCheckBox::Binding::Value(1)));
//
// GUI thread. The group belongs to the caller and must outlive its members.
#pragma once

#include <vector>

class ZCheckBox;

class ZCheckBoxGroup {
public:
  // Appends the box: unchecked when the group has a current member, else a checked box
  // becomes the current member.
  void Add(ZCheckBox* box);
  // Every member but `box` unchecked, `box` checked and current.
  void Update(ZCheckBox* box);

  std::vector<ZCheckBox*> items;
  ZCheckBox* current = nullptr;
};
