// The documentation export of controls: the window export, the control sections and the
// pictures they refer to.
#include "library/gui/documentation/ZDocumentationContext.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/documentation/ZHelpToHTML.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZRect.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/file/ZFile.h"
#include "library/io/stream/ZStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

// Orders names by CompareTextNoCase, so two names it finds equal count as one. MarkWindowExported
// searches with this order and then tests equality with the same comparison; the two have to stay
// in step or its search misses names.
bool ZDocumentationContext::NoCaseLess::operator()(const ZString& a, const ZString& b) const {
  return CompareTextNoCase(a, b) < 0;
}

// Answers whether the name was there already and adds it if not. The list stays sorted because a
// new name goes in where the binary search stopped: after "Editor", the name "EDITOR" answers true
// and "About" is put in front.
bool ZDocumentationContext::MarkWindowExported(const ZString& name) {
  auto at = std::lower_bound(ExportedWindows.begin(), ExportedWindows.end(), name, NoCaseLess());
  if (at != ExportedWindows.end() && CompareTextNoCase(*at, name) == 0) return true;
  ExportedWindows.insert(at, name);
  return false;
}

// Handed out by reference, so a caller switches the mode by assigning to it. Zero, the start
// value, writes help sections only; any other value also resets and lays out a window before its
// picture and calls the documentation events and ExportDocumentation.
int32_t& DocumentationMode() {
  static int32_t mode = 0;
  return mode;
}

namespace {

enum : int32_t { kTypeEmpty = 0, kTypeWindow = 2, kTypePanel = 3, kTypeControl = 4, kTypeMenu = 23 };

ZString Decimal(int64_t v) { return ZString::Int(v); }

// A container gets a section even without help of its own, as long as something below it has help.
// It is also a candidate for a titled block with a main picture instead of a small h6 entry.
bool IsContainer(const ZControl& c) {
  return c.controlType == kTypeWindow || c.controlType == kTypePanel || c.controlType == kTypeControl ||
         c.controlType == kTypeMenu;
}

// The control's area in its window (inclusive).
ZRect AreaOf(const ZControl& c) {
  // Right and bottom are the last pixels inside, hence the -1: 20 pixels at x = 10 give 10 to 29.
  // ExportControlImage adds the 1 back when it computes the picture's size.
  return ZRect(c.windowPos.x, c.windowPos.y, c.windowPos.x + c.GetWidth() - 1, c.windowPos.y + c.GetHeight() - 1);
}

// Empty rectangles do not count.
ZRect Union(const ZRect& a, const ZRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return ZRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom));
}

// The text between the first "<name>" and the first "</name>"; empty when either is
// missing or the end comes first.
ZString NameTagText(const ZString& text) {
  static const ZString kOpen("<name>"), kClose("</name>");
  const int32_t open = text.FindExact(kOpen, 0), close = text.FindExact(kClose, 0);
  // Both searches start at 0, so the last test catches a closing tag in front of the opening one.
  // For "<name>Gain</name> sets", open is 0 and close is 10, and the result is the 4 characters
  // from 6.
  if (open < 0 || close < 0 || close < open + kOpen.Length()) return ZString();
  return text.Mid(open + kOpen.Length(), close - open - kOpen.Length());
}

// Replaces every "<img icon ...>" of the title by an img tag of the picture `image` makes;
// true when one was replaced.
template <class Image>
bool IconsToPictures(ZString& title, Image&& image) {
  static const ZString kTag("<img icon"), kEnd(">");
  bool replaced = false;
  for (;;) {
    // Searching from the start each time still ends, because the new tag continues with " src" or,
    // without a picture, is just "<img/>", and neither matches "<img icon". The image function
    // runs once per tag, so each replaced tag saves a file of its own.
    const int32_t at = title.FindExact(kTag, 0);
    if (at < 0) return replaced;
    const int32_t end = title.FindExact(kEnd, at);
    // An unclosed tag runs to the end of the title.
    title.Delete(at, (end < 0 ? title.Length() : end + 1) - at);
    ZString tag("<img");
    tag.Append(image());
    tag.Append(ZString("/>"));
    title.Insert(at, tag);
    replaced = true;
  }
}

// base.png, else base0.png ... base999.png (the last overwritten when all exist).
ZString ChooseFileName(const ZDocumentationContext& context, const ZString& base) {
  ZString name = base;
  name.Append(ZString(".png"));
  // Only files on disk count as taken, and the chosen name is not reserved. The caller has to save
  // under it before asking again, or the same name comes back. Pictures left in the folder by an
  // earlier export push the numbers up as well.
  if (!ZFile::Exists(ZFile::CombinePath(context.ImagesFolder, name))) return name;
  for (int32_t i = 0; i < 1000; ++i) {
    name = base;
    name.Append(Decimal(i));
    name.Append(ZString(".png"));
    if (!ZFile::Exists(ZFile::CombinePath(context.ImagesFolder, name))) break;
  }
  return name;
}

void WriteLine(ZDocumentationContext& context, const char* text) { context.Output->WriteLine(ZString(text)); }

// The opening of a container section (outside a sub-window), its title line and its
// centred main picture, as both section writers build them.
void AppendContainerOpening(ZString& text, const ZDocumentationContext& context, const ZString& level,
                            bool& containerOpened) {
  // Inside a sub-window the surrounding div is already written by ExportSubWindowDocumentation.
  // containerOpened then stays as it was, so no closing tag is written for a div that was not
  // opened here.
  if (context.InSubWindow) return;
  text.Append(ZString("\n\n\n<div class=\"container"));
  text.Append(level);
  text.Append(ZString("\">"));
  containerOpened = true;
}

// The title goes in as markup, not as escaped text, since IconsToPictures may have put img tags
// into it.
void AppendHeading(ZString& text, const ZString& level, const ZString& title) {
  text.Append(ZString("\n<h"));
  text.Append(level);
  text.Append(ZString(">"));
  text.Append(title);
  text.Append(ZString("</h"));
  text.Append(level);
  text.Append(ZString(">\n"));
}

void AppendMainPicture(ZString& text, ZControl& control, ZDocumentationContext& context) {
  text.Append(ZString("<div align=\"center\"><img class=\"mainscreenshot\" "));
  text.Append(control.ExportControlImage(context, ZString()));
  text.Append(ZString("/></div>\n"));
}

} // namespace

// The block for a control without help text of its own to show. It writes nothing when both sides
// are under 8 pixels, so 7 x 7 is skipped and 8 x 1 is not. The div stays open: containerOpened
// tells the caller to close it after the children. The heading tag stops at level 5 while
// context.HeadingLevel may be higher.
void WriteMainScreenshot(ZControl& control, ZDocumentationContext& context, bool& containerOpened,
                         const ZString& title) {
  if (std::max(control.GetWidth(), control.GetHeight()) < 8) return;
  const ZString level = Decimal(std::min(context.HeadingLevel, 5));
  ZString text("<p></p>");
  AppendContainerOpening(text, context, level, containerOpened);
  if (!title.IsEmpty()) AppendHeading(text, level, title);
  AppendMainPicture(text, control, context);
  context.Output->WriteText(text);
}

// Searches depth first and stops at the first help text. The control's own text does not count,
// and hidden children are not left out.
bool ZControl::HasHelpInDescendants() const {
  for (ZControl* child : children)
    if (!child->helpText.IsEmpty() || child->HasHelpInDescendants()) return true;
  return false;
}

// Cuts the control out of the context's screenshot, saves the cut as a PNG and answers the
// attributes for an img tag. windowPos has to match the moment the screenshot was taken, so the
// layout must be up to date. Each call saves another file, even for the same control. Without a
// screenshot nothing is saved and the text is empty.
ZString ZControl::ExportControlImage(ZDocumentationContext& context, ZString prefix) {
  ZBitmap* shot = context.Screenshot;
  if (!shot || shot->Width <= 0 || shot->Height <= 0) return ZString();
  ZRect area = AreaOf(*this);
  if (attachedLabel) {
    area = Union(area, AreaOf(*attachedLabel));
  } else if (controlType == kTypeEmpty && children.Count() > 0) {
    // A control of the empty type is cut down to the box around its children, limited to its own
    // area: a 200 pixel wide one whose children span 10 to 49 gives a picture 40 pixels wide.
    ZRect box;
    for (ZControl* child : children) box = Union(box, AreaOf(*child));
    area = ZRect(std::max(box.left, area.left), std::max(box.top, area.top), std::min(box.right, area.right),
                 std::min(box.bottom, area.bottom));
  }
  // A clipped area without pixels saves a one-pixel white picture.
  const int32_t width = std::max(1, area.right - area.left + 1), height = std::max(1, area.bottom - area.top + 1);
  ZBitmap picture(width, height);
  picture.Fill(ZColor(255, 255, 255, 255));
  picture.CopyRect(0, 0, width - 1, height - 1, *shot, area.left, area.top);
  ZString base = prefix;
  base.Append(GetIdPath(0));
  // A slash in an id would act as a folder separator in the path, so "Kn/ob" in the window "Win"
  // is saved as Win_Knob.
  base.Replace(ZString("/"), ZString(), true);
  // The longer the folder's path, the shorter the name: a folder of 100 characters leaves 150 for
  // it. From 250 on the name is empty and only the number and the extension tell the files apart.
  const int32_t room = 250 - context.ImagesFolder.Length();
  if (base.Length() > std::max(0, room)) base = base.Mid(0, std::max(0, room));
  const ZString file = ChooseFileName(context, base);
  picture.SavePNG(ZFile::CombinePath(context.ImagesFolder, file));
  // Only the shown width is scaled; the file keeps every pixel. In the default rounding mode
  // halves go to the even number: 20 gives 15, 6 gives 4 (from 4.5), 10 gives 8 (from 7.5), and
  // 1100 gives 800 instead of 825.
  const int32_t shown = std::min<int32_t>(800, int32_t(std::nearbyint(0.75 * width)));
  ZString attribute(" src=\"images/");
  attribute.Append(file);
  attribute.Append(ZString("\" width=\""));
  attribute.Append(Decimal(shown));
  attribute.Append(ZString("\" "));
  return attribute;
}

// Paints the item's icon into a bitmap of its own instead of cutting it from the screenshot. The
// screenshot only decides whether pictures are made at all. An item shown by another control takes
// that control's picture, and the prefix is dropped then.
ZString ZControl::ExportItemImage(ZSubControl& item, ZDocumentationContext& context, ZString prefix) {
  ZBitmap* shot = context.Screenshot;
  if (!shot || shot->Width <= 0 || shot->Height <= 0) return ZString();
  // The control the style shows the item with, when there is one.
  if (item.shownBy && item.shownBy != this) return item.shownBy->ExportControlImage(context, ZString());
  int32_t w = 0, h = 0;
  ZBitmap picture;
  {
    // The icon is asked for its size through a drawer, and a drawer needs a bitmap, so a one-pixel
    // one serves until the real size is known.
    ZBitmap measure(1, 1);
    ZDrawerToZBitmap inner(&measure);
    ZControlDrawer drawer(&inner, this);
    if (item.icon.Get()) item.icon->GetSize(item.icon, &drawer, w, h);
  }
  // An item without an icon, or with one of size 0, still gets a picture of at least one white
  // pixel.
  w = std::max(1, w), h = std::max(1, h);
  picture.SetSize(w, h);
  picture.Fill(ZColor(255, 255, 255, 255));
  if (item.icon.Get()) {
    ZDrawerToZBitmap inner(&picture);
    ZControlDrawer drawer(&inner, this);
    item.icon->Paint(item.icon, &drawer, ZRect(0, 0, w - 1, h - 1), nullptr, 255);
  }
  ZString base = prefix;
  base.Append(GetIdPath(0));
  base.Append(ZString("_"));
  base.Append(item.caption);
  base.Replace(ZString("/"), ZString(), true);
  const ZString file = ChooseFileName(context, base);
  picture.SavePNG(ZFile::CombinePath(context.ImagesFolder, file));
  ZString attribute(" src=\"images/");
  attribute.Append(file);
  attribute.Append(ZString("\" "));
  return attribute;
}

// Writes the control's own entry, then its caption items, its type page and its children, in that
// order. `title` replaces the heading only if it starts with a capital A to Z; `force` asks for
// the main picture even where there is no help to print. Depth and HeadingLevel are raised on the
// way and put back at the end, so siblings start from the same values.
void ZControl::WriteDocumentationSection(ZDocumentationContext& context, ZString title, bool force) {
  // 1.
  ++context.Depth;
  const int32_t headingLevel = context.HeadingLevel;
  bool containerOpened = false;
  ZString heading;
  // Filled once and read twice: "info" is the text of this section, while "controlname", "control"
  // and the "controlitem" children feed the type page in step 11.
  ZXMLNode help(ZString("help"));
  GetHelpText(help);
  ZString text;
  help.GetAttributeString(text, ZString("info"), ZString());
  const bool container = IsContainer(*this);
  // A return in this lambda gives up only the control's own entry. The caption items, the type
  // page, the children and the closing div below still get their turn.
  [&] {
    // 2.
    if (text.IsEmpty() && !(container && HasHelpInDescendants())) {
      if (force) WriteMainScreenshot(*this, context, containerOpened, ZString());
      return;
    }
    // 3.
    if (!title.IsEmpty() && title.At(0) >= 'A' && title.At(0) <= 'Z') {
      // The name "#", which ExportSubWindowDocumentation passes on as a title, fails this test, so
      // such a window is headed by its own name.
      heading = title;
    } else if (documentation & kEditorRoot) {
      heading = module ? module->GetName() : ZString();
    } else {
      heading = NameTagText(text);
      if (heading.IsEmpty()) heading = caption;
      if (heading.IsEmpty()) heading = id;
    }
    // 4.
    if (text.IsEmpty() && heading.IsEmpty()) return;
    // 5.
    ZString bare("<name>");
    bare.Append(heading);
    bare.Append(ZString("</name>"));
    // Help that consists of nothing but the heading in name tags has nothing to tell, so no entry
    // is written. This has to run before the icons in the heading become pictures, as the heading
    // would no longer match the text.
    if (CompareTextNoCase(text, bare) == 0) {
      if (force) WriteMainScreenshot(*this, context, containerOpened, heading);
      return;
    }
    // 6, 7.
    ZString html = HelpMarkupToHTML(text);
    // Runs after the early returns, so no picture file is saved for an entry that is not written.
    // The icon tags of the body are removed because the heading or the main picture shows the
    // control.
    const bool iconInTitle = IconsToPictures(heading, [&] { return ExportControlImage(context, ZString()); });
    RemoveIconImageTags(html);
    // 8.
    ZString section;
    const bool sectionControl =
        (container || (documentation & kDocumentationSection)) && std::max(GetWidth(), GetHeight()) >= 8;
    if (sectionControl) {
      const ZString level = Decimal(std::min(context.HeadingLevel, 5));
      // Raised after this section's own level was taken, so the children's headings come out one
      // level deeper. At a level of 7 this heading is still h5.
      ++context.HeadingLevel;
      AppendContainerOpening(section, context, level, containerOpened);
      // The heading line is written even when the heading is empty.
      AppendHeading(section, level, heading);
      AppendMainPicture(section, *this, context);
    } else if (!iconInTitle) {
      // The title brought no picture, so one is put in front of it. In the other branch the
      // heading already contains its img tag and a second picture would only repeat it.
      section.Append(ZString("\n\n<h6><img"));
      section.Append(ExportControlImage(context, ZString()));
      section.Append(ZString("/>\n"));
      section.Append(heading);
      section.Append(ZString("</h6>"));
    } else {
      section.Append(ZString("\n\n<h6>"));
      section.Append(heading);
      section.Append(ZString("</h6>"));
    }
    // The text is empty for a container that is here only because of help further down; it gets a
    // heading and a picture but no paragraph.
    if (!html.IsEmpty()) {
      section.Append(ZString("\n<p>\n"));
      section.Append(html);
      section.Append(ZString("\n</p>"));
    }
    context.Output->WriteText(section);
  }();
  // 9.
  context.InSubWindow = false;
  // 10. Caption items.
  if (captionType != 0 && (documentation & kDocumentChildren)) {
    for (int32_t i = 0; i < subControls.Count(); ++i) {
      ZSubControl& item = *subControls[i];
      if (!item.ButtonVisible() || !item.documented) continue;
      if (!item.help.IsEmpty()) {
        ZString itemTitle = NameTagText(item.help);
        // An item whose help has no name is skipped entirely, its event below included. An item
        // with no help at all writes no entry but still reaches the event.
        if (itemTitle.IsEmpty()) continue;
        ZString itemHtml = HelpMarkupToHTML(item.help);
        const bool itemIcon = IconsToPictures(itemTitle, [&] { return ExportItemImage(item, context, ZString()); });
        RemoveIconImageTags(itemHtml);
        itemHtml = HelpMarkupToHTML(itemHtml);
        ZString entry;
        if (!itemIcon) {
          entry.Append(ZString("\n\n<h6><img"));
          entry.Append(ExportItemImage(item, context, ZString()));
          entry.Append(ZString("/>\n"));
          entry.Append(itemTitle);
          entry.Append(ZString("</h6>"));
        } else {
          entry.Append(ZString("\n<h6>"));
          entry.Append(itemTitle);
          entry.Append(ZString("</h6>\n"));
        }
        entry.Append(ZString("\n<p>\n"));
        entry.Append(itemHtml);
        entry.Append(ZString("\n</p>"));
        context.Output->WriteText(entry);
      }
      // Raised right after the item's entry, with the context passed along, so what a handler
      // writes to the output follows that entry.
      if (DocumentationMode() != 0)
        item.documentationEvent.ExecuteImmediately(ZSubControlDocumentationInfo{nullptr, this, 0, &context});
    }
  }
  // 11. The type page, from the first control of a type in a window without an owner.
  if (window && !window->owner) {
    ZString typeName;
    help.GetAttributeString(typeName, ZString("controlname"), ZString());
    // The first control of a type wins. Later ones neither change the page nor save another
    // CONTROLS_ picture.
    if (!typeName.IsEmpty() && context.DocumentedTypes.find(typeName) == context.DocumentedTypes.end()) {
      ZString page("<h3>");
      page.Append(typeName);
      page.Append(ZString("</h3>\n\n<div align=\"center\"><img"));
      page.Append(ExportControlImage(context, ZString("CONTROLS_")));
      page.Append(ZString("/></div>\n\n<div class=\"controltypeinfo\">"));
      ZString about;
      help.GetAttributeString(about, ZString("control"), ZString());
      page.Append(about);
      page.Append(ZString("</div>\n\n<ul>"));
      for (ZXMLNode* child = help.GetFirstChild(); child; child = child->GetNext()) {
        if (!ZXMLNode::SameName(child->GetName(), ZString("controlitem"))) continue;
        page.Append(ZString("<li>"));
        page.Append(child->GetValue().ToString());
        page.Append(ZString("</li>\n"));
      }
      page.Append(ZString("</ul>"));
      // The page is kept in the context and not written to the output here. Converting it as a
      // whole also turns help markup inside the description and the list items into HTML.
      context.DocumentedTypes[typeName] = HelpMarkupToHTML(page);
    }
  }
  // 12. Children.
  if (documentation & kDocumentChildren) {
    for (int32_t i = 0; i < children.Count(); ++i) {
      ZControl* child = children[i];
      // Children that are not displayed are left out along with everything below them.
      if (child->HasFlag(kFlagCaptionBarElement) || !child->IsDisplayed()) continue;
      if (child->documentation & kDocumented)
        child->WriteDocumentationSection(context, ZString(), false);
      else if (DocumentationMode() != 0)
        child->ExportDocumentation(context);
      // The screenshot is taken again after a child unless the child has exactly its size. It goes
      // into the same bitmap, so the next child is cut from the fresh picture.
      if (context.Screenshot && (context.Screenshot->Width != child->GetWidth() ||
                                 context.Screenshot->Height != child->GetHeight()))
        if (window) window->GetScreenShot(*context.Screenshot);
    }
  }
  // 13, 14.
  if (containerOpened) context.Output->WriteText(ZString("</div>"));
  // The closing div comes after the children, which puts their sections inside this container. The
  // level is put back before ExportDocumentation, which therefore runs with the caller's values.
  context.HeadingLevel = headingLevel;
  --context.Depth;
  // 15.
  if (DocumentationMode() != 0) ExportDocumentation(context);
}

// Exports one window with a screenshot of its own and gives the context back as it was. `mode`
// picks the form: 0, or a negative value at depth 0, writes a plain section titled `name`;
// otherwise the section is nested, and a native window is wrapped in a subwindow div.
void ZControl::ExportSubWindowDocumentation(ZDocumentationContext& context, ZString name, int32_t mode, bool flag) {
  // 1.
  if (CompareTextNoCase(name, ZString("#")) != 0) {
    if (name.IsEmpty()) name = id;
    // The name is marked before anything is written, so a window reached again from its own
    // content returns here instead of recursing. The name "#" bypasses this and is exported each
    // time.
    if (context.MarkWindowExported(name)) return;
  }
  // 2.
  ZControl* const previousExclusive = ExclusiveWindow();
  // Climbs from an embedded window through its parents' windows to the outermost one, which
  // becomes the exclusive window during the export.
  ZControl* top = window;
  while (top && top->parent && top->parent->window && top->parent->window != top) top = top->parent->window;
  ExclusiveWindow() = top ? top : window;
  ZBitmap* const previousScreenshot = context.Screenshot;
  const int32_t previousWindowDepth = context.WindowDepth;
  ZBitmap picture;
  // Needed on both ways out: context.Screenshot points to the local bitmap, which is gone once
  // this method returns, and the exclusive window outlives the call too.
  auto restore = [&] {
    ExclusiveWindow() = previousExclusive;
    context.Screenshot = previousScreenshot;
    context.WindowDepth = previousWindowDepth;
  };
  try {
    // 3.
    if (DocumentationMode() != 0 && window) {
      ResetState();
      ZControl* w = window;
      if (w->HasFlag(kFlagAutomaticSize)) w->size = ZPoint(0, 0);
      w->SetFlag(kFlagStoredPlacementApplied, false);
      ZControl* t = top ? top : w;
      const bool realised = t->HasFlag(kFlagNativeWindow);
      // The minimal size is computed with the outermost window's native flag off. The flag is put
      // back right after, and its old value also decides whether anything is redrawn.
      t->SetFlag(kFlagNativeWindow, false);
      w->ComputeMinimalSize();
      t->SetFlag(kFlagNativeWindow, realised);
      if (realised) {
        if (t == w)
          w->UpdateWindowLayout();
        else if (w->HasFlag(kFlagVisible)) {
          w->Invalidate();
          w->UpdateGeometry();
        }
      }
      if (ZWindows* gui = ZWindows::Get())
        gui->documentationEvent.ExecuteImmediately(ZDocumentationNotification{nullptr, this, 0});
      // Reset a second time because handlers of the event may have changed the state. The repaint
      // that follows brings the result to the window before its screenshot is taken.
      ResetState();
      if (realised) {
        w->Invalidate();
        t->FlushInvalidation();
        t->RepaintNow();
      }
    }
    // 4, 5.
    context.Screenshot = &picture;
    // Checked only now, since the events above can close the window. The exception passes through
    // the catch below, so the context is restored first.
    if (!IsDisplayed()) throw ZException(ZString(), ZString("Window has been unexpectedly closed."), 0);
    // 6.
    if (window) window->GetScreenShot(picture);
    // 7.
    context.WindowDepth = context.Depth;
    // 8.
    if (mode == 0 || (mode < 0 && context.Depth == 0)) {
      WriteDocumentationSection(context, name, flag);
    } else if (!HasFlag(kFlagNativeWindow) || window != this) {
      // A control that is not itself a native window gets no subwindow div, just headings one
      // level deeper.
      ++context.HeadingLevel;
      WriteDocumentationSection(context, ZString(), flag);
      --context.HeadingLevel;
    } else {
      const bool raise = controlType != kTypeWindow;
      if (raise) ++context.HeadingLevel;
      WriteLine(context, "<div class=\"subwindow\">");
      // Keeps the first section from opening a container div inside this one. That section clears
      // the flag before its children, so containers further down open their own again.
      context.InSubWindow = true;
      WriteDocumentationSection(context, ZString(), flag);
      context.InSubWindow = false;
      WriteLine(context, "</div>");
      if (raise) --context.HeadingLevel;
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// Shows the window, exports it and closes it again, also when the export throws. Showing comes
// first because a window that is not displayed makes the export fail. The two flags are cleared
// before that and are not set again here.
void ZControl::ExportWindowDocumentation(ZDocumentationContext& context, const ZString& name, int32_t mode) {
  SetFlag(kFlagDeactivationEndsModal, false);
  SetFlag(kFlagAutoSaveState, false);
  ShowWindow();
  try {
    ExportSubWindowDocumentation(context, name, mode, false);
  } catch (...) {
    CloseWindow();
    throw;
  }
  CloseWindow();
}
