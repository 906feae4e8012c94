// The dialog templates "DIALOG_1" (Blob Details), "DIALOG_2" (Edge Details) and
// "DIALOG_3" (Display Options), in dialog units.
#include "resources/resources.h"

namespace tessaly {

namespace {

using platform::ControlTemplate;
using Kind = ControlTemplate::Kind;
using Align = ControlTemplate::Align;

// Builds the three dialog templates as plain data. Small helpers each make one kind of control, a
// Make function lays them out on a captioned template, and an accessor keeps the result in a
// static. Geometry is passed as x, y, w, h throughout. Labels carry -1, so they cannot be told
// apart by identifier as the other controls can.
ControlTemplate Label(const char* text, int x, int y, int w, int h, Align align = Align::Left) {
  ControlTemplate c{Kind::Label, -1, text, x, y, w, h};
  c.align = align;
  return c;
}

ControlTemplate Edit(int id, const char* text, int x, int y, int w, int h) {
  return ControlTemplate{Kind::Edit, id, text, x, y, w, h};
}

ControlTemplate LineEdit(int id, int x, int y, int w, int h) {
  // Going through Edit leaves the flag set below as the one difference from TextEdit.
  ControlTemplate c = Edit(id, "", x, y, w, h);
  c.autoHScroll = true;
  return c;
}

ControlTemplate TextEdit(int id, int x, int y, int w, int h) {
  ControlTemplate c = Edit(id, "", x, y, w, h);
  c.multiLine = true;
  return c;
}

ControlTemplate Check(int id, const char* text, int x, int y, int w, int h) {
  return ControlTemplate{Kind::CheckBox, id, text, x, y, w, h};
}

ControlTemplate Group(int id, const char* text, int x, int y, int w, int h) {
  return ControlTemplate{Kind::GroupBox, id, text, x, y, w, h};
}

// Identifiers 1 and 2 are the Windows values of IDOK and IDCANCEL, so they must not be renumbered
// or reused for a field.
ControlTemplate Ok(int x, int y, int w, int h) { return ControlTemplate{Kind::DefaultButton, 1, "&OK", x, y, w, h}; }
ControlTemplate Cancel(int x, int y, int w, int h) { return ControlTemplate{Kind::Button, 2, "&Cancel", x, y, w, h}; }

platform::DialogTemplate Template(const char* caption, int w, int h) {
  platform::DialogTemplate t;
  t.caption = caption;
  t.w = w;
  t.h = h;
  return t;
}

platform::DialogTemplate MakeBlobDetails() {
  platform::DialogTemplate t = Template("Blob Details", 214, 190);
  ControlTemplate hierarchy = Edit(105, "none", 59, 8, 142, 10);
  // The hierarchy can be read but not typed over; the edge dialog disables its two item fields
  // instead.
  hierarchy.readOnly = true;
  // Identifiers do not follow the list's order: 105 comes before 101 to 104, so find a control by
  // identifier and not by position. The right-aligned Key label ends at 18 + 34 = 52, two units
  // before its box at 54.
  t.controls = {Label("Hierarchy:", 21, 8, 36, 8),
                hierarchy,
                Label("Key:", 18, 25, 34, 10, Align::Right),
                LineEdit(101, 54, 22, 23, 13),
                Label("Name:", 84, 25, 24, 8),
                LineEdit(102, 108, 22, 100, 13),
                Label("Definition", 18, 38, 46, 10),
                TextEdit(103, 18, 48, 188, 56),
                Label("Comments", 18, 104, 48, 9),
                TextEdit(104, 18, 114, 187, 56),
                Ok(48, 174, 38, 12),
                Cancel(132, 174, 38, 12)};
  return t;
}

// Identifiers 101 to 104 are key, name, definition and comments, as in the blob dialog, but 105 is
// the start item here instead of the hierarchy, and 106 is the end item.
platform::DialogTemplate MakeEdgeDetails() {
  platform::DialogTemplate t = Template("Edge Details", 209, 197);
  ControlTemplate start = Edit(105, "none", 48, 8, 54, 10);
  start.disabled = true;
  ControlTemplate end = Edit(106, "none", 142, 8, 60, 10);
  end.disabled = true;
  t.controls = {Label("Start Item:", 12, 8, 34, 8),
                start,
                Label("End Item:", 109, 8, 32, 8),
                end,
                Label("Key:", 14, 24, 34, 10, Align::Right),
                Edit(101, "", 49, 22, 25, 12),
                Label("Name:", 79, 25, 24, 8),
                Edit(102, "", 103, 22, 100, 12),
                Label("Definition", 13, 38, 46, 9),
                TextEdit(103, 13, 48, 187, 56),
                Label("Comments", 13, 105, 48, 9),
                TextEdit(104, 13, 114, 184, 56),
                Ok(43, 174, 38, 12),
                Cancel(127, 174, 38, 12)};
  return t;
}

platform::DialogTemplate MakeDisplayOptions() {
  platform::DialogTemplate t = Template("Display Options", 218, 101);
  // Group boxes enclose their checks by coordinates alone. The blob frame runs from y 18 to 18 +
  // 79 = 97 and its last check ends at 84 + 12 = 96, so another check below it needs a taller
  // frame.
  t.controls = {Label("Set which text attributes of items should be displayed", 12, 6, 192, 8, Align::Center),
                Group(24355, "Blob Attribute Display", 12, 18, 88, 79),
                Check(24350, "Hierarchy", 18, 33, 57, 12),
                Check(24351, "Unique ID", 18, 46, 52, 12),
                Check(24352, "Name", 18, 59, 60, 12),
                Check(24353, "Definition", 18, 72, 56, 12),
                Check(24354, "Comments", 18, 84, 53, 12),
                Group(24358, "Edge Attribute Display", 116, 18, 88, 47),
                Check(24356, "Unique ID", 122, 34, 52, 12),
                Check(24357, "Name", 122, 46, 52, 12),
                Ok(110, 82, 43, 14),
                Cancel(166, 82, 43, 14)};
  return t;
}

}  // namespace

const platform::DialogTemplate& BlobDetailsTemplate() {
  // Built on the first call and kept until the program ends, because the named lookup hands out
  // this object's address.
  static const platform::DialogTemplate t = MakeBlobDetails();
  return t;
}

const platform::DialogTemplate& EdgeDetailsTemplate() {
  static const platform::DialogTemplate t = MakeEdgeDetails();
  return t;
}

const platform::DialogTemplate& DisplayOptionsTemplate() {
  static const platform::DialogTemplate t = MakeDisplayOptions();
  return t;
}

}  // namespace tessaly
