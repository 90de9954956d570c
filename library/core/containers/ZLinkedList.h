// ZLinkedList.h
//
// A doubly linked list of heap links that the list owns: each element derives from
// ZLink, is created with `new` and is deleted by the list (Clear, RemoveFirst, the
// destructor). Used where a small stack or queue of records lives and dies one at a time,
// such as the level cursors of a tree walk.
//
//   struct Level : ZLink { int depth; };
//   ZLinkedList<Level> stack;
//   stack.Prepend(new Level{{}, 1});   // newest first
//   stack.RemoveFirst();                // deletes it
//
// Not synchronised. Never allocates itself.
#pragma once

#include <cstdint>

struct ZLink {
  ZLink* previous = nullptr;
  ZLink* next = nullptr;
};

template <class T>
class ZLinkedList {
public:
  ZLinkedList() = default;
  ZLinkedList(const ZLinkedList&) = delete;
  ZLinkedList& operator=(const ZLinkedList&) = delete;
  ~ZLinkedList() { Clear(); }

  T* First() const { return static_cast<T*>(first_); }
  T* Last() const { return static_cast<T*>(last_); }
  int32_t Count() const { return count_; }

  // Takes ownership of `link` and puts it at the front.
  void Prepend(T* link) {
    ZLink* l = link;
    l->previous = nullptr;
    l->next = first_;
    if (first_) first_->previous = l;
    else last_ = l;
    first_ = l;
    ++count_;
  }

  // Takes ownership of `link` and puts it at the end.
  void Append(T* link) {
    ZLink* l = link;
    l->next = nullptr;
    l->previous = last_;
    if (last_) last_->next = l;
    else first_ = l;
    last_ = l;
    ++count_;
  }

  // Deletes the first link; nothing when the list is empty.
  void RemoveFirst() {
    ZLink* l = first_;
    if (!l) return;
    first_ = l->next;
    if (first_) first_->previous = nullptr;
    else last_ = nullptr;
    --count_;
    delete static_cast<T*>(l);
  }

  // Deletes every link; first, last and count become zero.
  void Clear() {
    ZLink* l = first_;
    first_ = last_ = nullptr;
    count_ = 0;
    while (l) {
      ZLink* next = l->next;
      delete static_cast<T*>(l);
      l = next;
    }
  }

private:
  ZLink* first_ = nullptr;
  ZLink* last_ = nullptr;
  int32_t count_ = 0;
};
