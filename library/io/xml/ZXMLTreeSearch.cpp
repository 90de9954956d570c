// Search, sorting and random merge over whole XML trees.

#include "library/core/math/ZRandom.h"
#include "library/core/string/ZSearchFilter.h"
#include "library/io/xml/ZXMLAttributeTextComparer.h"
#include "library/io/xml/ZXMLNode.h"

namespace {

// A draw of one bit, of one of eight and of one in three, each one step of the shared
// generator (bits 16 and up of the new state).
bool DrawBit() { return (ZRandom::Next32() & 1) != 0; }
uint32_t DrawOfEight() { return ZRandom::Next32() & 7; }
bool DrawOneInThree() { return ZRandom::Next32() % 3 == 0; }

} // namespace

// Cocktail-shaker sort over the links: only neighbours that compare greater swap, so
// equal nodes keep their order. Each forward pass carries the largest node it meets to
// the end, each backward pass the smallest to the front.
void ZXMLNodeList::Sort(const ZXMLNodeComparer& comparer) {
  if (count_ < 2) return;
  auto swapNeighbours = [this](ZXMLNode* a, ZXMLNode* b) {  // a directly before b
    ZXMLNode* before = a->previous_;
    ZXMLNode* after = b->next_;
    if (before) before->next_ = b;
    else first_ = b;
    if (after) after->previous_ = a;
    else last_ = a;
    b->previous_ = before;
    b->next_ = a;
    a->previous_ = b;
    a->next_ = after;
  };
  for (;;) {
    bool swapped = false;
    for (ZXMLNode* a = first_; a->next_;) {
      ZXMLNode* b = a->next_;
      if (comparer.Compare(*a, *b) > 0) {
        swapNeighbours(a, b);  // a moved on; compare it with its new neighbour
        swapped = true;
      } else {
        a = b;
      }
    }
    if (!swapped) return;
    swapped = false;
    for (ZXMLNode* b = last_; b->previous_;) {
      ZXMLNode* a = b->previous_;
      if (comparer.Compare(*a, *b) > 0) {
        swapNeighbours(a, b);  // b moved back
        swapped = true;
      } else {
        b = a;
      }
    }
    if (!swapped) return;
  }
}

void ZXMLNode::SortSubItems(const ZHashedString& attribute) {
  children_.Sort(ZXMLAttributeTextComparer(attribute));
}

int32_t ZXMLNode::CountMatchingSubItems(const ZString& element, const ZHashedString& key1, const ZHashedString& key2,
                                        const ZSearchFilter& filter) const {
  int32_t count = 0;
  ZString text;
  ZString second;
  for (const ZXMLNode* c = children_.first_; c; c = c->next_) {
    if (SameName(c->name_, element)) {
      c->GetAttributeString(text, key1, ZString());
      c->GetAttributeString(second, key2, ZString());
      text.Append(" ");
      text.Append(second);
      if (filter.Matches(text)) ++count;
    }
    count += c->CountMatchingSubItems(element, key1, key2, filter);
  }
  return count;
}

void ZXMLNode::RandomMerge(ZXMLNode& other, bool recursive) {
  if (&other == this) return;
  if (DrawBit()) value_ = other.value_;

  // Walk this node's children; `next` is read first because the child may be deleted.
  // Copies appended below land after every child present now and are walked too.
  for (ZXMLNode* s = children_.first_; s;) {
    ZXMLNode* next = s->next_;
    const bool nextHasSameName = next && SameName(next->name_, s->name_);
    ZXMLNode* o = other.FindSubItem(s->name_);
    if (!o) {
      s = next;
      continue;
    }
    const uint32_t h = DrawOfEight();
    if (h == 1) {
      s->Assign(*o);
    } else if (h == 2 && nextHasSameName) {
      if (DrawBit()) {
        s->Delete();
      } else {
        ZXMLNode* copy = NewPooled(o->name_);
        AppendChild(copy);
        copy->Assign(*o);
      }
    } else if (h != 0 && recursive) {
      s->RandomMerge(*o, true);
    }
    o->Delete();
    s = next;
  }

  for (ZXMLNode* p = other.children_.first_; p; p = p->next_) {
    if (!DrawBit()) continue;
    ZXMLNode* copy = NewPooled(p->name_);
    AppendChild(copy);
    copy->value_ = p->value_;
    copy->attributes_.Assign(p->attributes_);
  }

  for (ZXMLAttribute* a = other.attributes_.First(); a; a = a->next) {
    if (DrawOneInThree()) SetAttribute(a->name, a->value);
  }
}
