/*
 * Turns a title, description and icon, or a single text, into the markup of a popup row, and
 * reports the row's choice and state. The markup is made once, in the constructor. Fire hands the
 * event to the GUI queue and gives the command straight back to its caller, and GetFlags packs the
 * row's state into one byte.
 */
#include "plugin/core/ZPopupRow.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/xml/ZXMLEntityTable.h"

namespace {

// The position in this list is the icon number callers pass, so inserting or reordering names
// changes the icon of existing rows. The list must match kStandardIconCount: a missing name would
// leave a null at the end.
const char* const kStandardIcons[ZPopupRow::kStandardIconCount] = {
    "left", "right", "up", "down", "leftthin", "rightthin", "upthin", "downthin", "righttriangle",
    "lefttriangle", "uptriangle", "downtriangle", "add", "delete", "duplicate", "report", "list", "eye",
    "rotate-left", "rotate-right", "reorder", "sort", "sortdown", "minus", "mul", "div", "close", "maximize",
    "unmaximize", "minimize", "help", "collapse", "collapseh", "fullscreen", "showpopup", "load", "save",
    "saveas", "download", "upload", "export", "import", "directory", "directoryup", "drive", "ok", "cancel",
    "enable", "pencil", "selector", "eraser", "hand", "aim", "arrow", "undo", "redo", "snaphorizontal",
    "snapvertical", "grid", "fadeout", "fadein", "lock", "unlock", "clipboardcopy", "clipboardpaste", "play",
    "mute", "pause", "record", "start", "stop", "repeat", "rewindleft", "rewindright", "nextsong",
    "prevsong", "input", "sidechain", "output", "invertphase", "panic", "sound", "zoomin", "zoomout",
    "zoomdefault", "parallel", "serial", "swap", "feedback", "bullet1", "bullet2", "bullet3", "checkboxoff",
    "checkboxon", "checkboxgrayed", "www", "mail", "message", "phone", "video", "audio", "midi", "facebook",
    "twitter", "youtube", "thumbup", "thumbdown", "starfull", "starempty", "heartfull", "heartempty",
    "presets", "randomize", "process", "settings", "menu", "reset", "meters", "metervu", "analyse",
    "normalize", "search", "dragndrop", "keyboard", "tap", "eq", "graph", "clock", "layout", "morphing",
    "network", "link", "bypass", "user", "signal", "pin", "bell", "stepsequencer"};

} // namespace

ZPopupRow::ZPopupRow(const ZString& title, const ZString& description, int32_t icon, int32_t command)
    : command_(command), markup_(MakeMarkup(title, description, icon)) {}

ZPopupRow::ZPopupRow(const ZString& text) : markup_(EncodeXMLEntities(text)) {}

ZPopupRow::~ZPopupRow() = default;

const char* ZPopupRow::StandardIconName(int32_t index) {
  // Null for a number outside the list, which MakeMarkup takes as a row without an icon; -1 does
  // this.
  return index >= 0 && index < kStandardIconCount ? kStandardIcons[index] : nullptr;
}

ZString ZPopupRow::MakeMarkup(const ZString& title, const ZString& description, int32_t icon) {
  ZString image;
  if (const char* name = StandardIconName(icon)) {
    image = ZString("<img icon=");
    image.Append(name);
    image.Append(" align=center valign=center>");
  }
  // The icon cell is written even when the image is empty, so the column keeps its place. The
  // title is encoded, so a "<" in it shows as text, while the description goes in unchanged and
  // may carry markup of its own.
  return Format(ZString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                        "padding=3><center>{0}</center></td><td valign=center autosize=1><left><b>{1}</b><p><alpha "
                        "value=128>{2}</td></tr>"))
      .Arg(image)
      .Arg(EncodeXMLEntities(title))
      .Arg(description)
      .GetResult();
}

int32_t ZPopupRow::Fire() {
  // Nothing is queued without subscribers. Handlers run later from the GUI queue, so the caller
  // must not expect their effects when Fire returns.
  if (fired_.SubscriberCount() > 0) fired_.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, 0});
  return command_;
}

uint8_t ZPopupRow::GetFlags() const {
  // The check state takes the two low bits and the mask keeps it out of the enabled bit. State 2,
  // enabled, with switchB_ set gives 2 + 4 + 16 = 22.
  return uint8_t((checkState_ & 3) | (enabled_ ? 4 : 0) | (switchA_ ? 8 : 0) | (switchB_ ? 16 : 0) |
                 (switchC_ ? 32 : 0));
}
