/*
 * Creates, copies and destroys runs here, where ZRichTextObject is a complete type, as cloning and
 * deleting the owned object require.
 */
#include "library/gui/text/ZRichTextRun.h"

#include "library/gui/text/ZRichTextObject.h"

ZRichTextRun::ZRichTextRun() = default;

ZRichTextRun::ZRichTextRun(const ZRichTextRun& other)
    : Object(other.Object ? other.Object->CloneObject() : nullptr), Text(other.Text), Font(other.Font),
      ColorKind(other.ColorKind), Explicit(other.Explicit), Alpha(other.Alpha), Inverted(other.Inverted) {}

ZRichTextRun::~ZRichTextRun() = default;
