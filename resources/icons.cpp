// The window icon "ICON_0" and the palette's tool icons "ICON_1" to "ICON_9": 32 x 32
// pictures, black lines on a clear ground, so the palette can show a cell inverted.
#include <map>

#include "resources/resources.h"

namespace tessaly {

namespace {

std::string Svg(const std::string& body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32' viewBox='0 0 32 32'>"
         "<g fill='none' stroke='#000' stroke-width='1.6' stroke-linejoin='round' stroke-linecap='round'>" +
         body + "</g></svg>";
}

// A magnifier whose glass holds a plus or a minus.
std::string Magnifier(bool plus) {
  std::string body =
      "<circle cx='13' cy='13' r='8'/>"
      "<path d='M19 19 L27 27' stroke-width='3.2'/>"
      "<path d='M9 13 H17'/>";
  if (plus) body += "<path d='M13 9 V17'/>";
  return Svg(body);
}

const std::map<std::string, std::string>& Icons() {
  static const std::map<std::string, std::string> icons{
      // Two nested blobs joined to a third by a curved edge: the program's own icon.
      {"ICON_0", WindowIconSvg()},
      // Select: the arrow pointer.
      {"ICON_1", Svg("<path d='M10 5 L10 24 L14.5 19.5 L18 27 L21 25.5 L17.5 18.5 L23.5 18.5 Z' fill='#000'/>")},
      {"ICON_2", Magnifier(true)},
      {"ICON_3", Magnifier(false)},
      // Function blob: a plain rectangle.
      {"ICON_4", Svg("<rect x='5' y='8' width='22' height='16'/>")},
      // Process blob: the rounded rectangle.
      {"ICON_5", Svg("<rect x='5' y='8' width='22' height='16' rx='5'/>")},
      // Edge with a solid arrowhead.
      {"ICON_6", Svg("<path d='M4 26 C8 10 16 8 22 10'/><path d='M28 11 L19.5 14.5 L21 6.5 Z' fill='#000'/>")},
      // Edge with a double open chevron.
      {"ICON_7",
       Svg("<path d='M4 26 C8 10 16 8 27 10'/><path d='M21 5.5 L27 10 L21 14.5'/><path d='M16.5 5.5 L22.5 10 L16.5 "
           "14.5'/>")},
      // Hollow broad curved arrow.
      {"ICON_8",
       Svg("<path d='M4 27 C5 15 11 11 19 11 L19 6 L28 13.5 L19 21 L19 16 C13 16 9 19 9 27 Z' "
           "stroke-width='1.4'/>")},
      // Edge ending in a crow's foot.
      {"ICON_9",
       Svg("<path d='M4 26 C8 12 14 10 28 11'/><path d='M20 11 L28 5'/><path d='M20 11 L28 17'/><path d='M20 6 V16'/>")},
  };
  return icons;
}

}  // namespace

std::string IconSvg(const std::string& name) {
  auto it = Icons().find(name);
  return it == Icons().end() ? std::string() : it->second;
}

}  // namespace tessaly
