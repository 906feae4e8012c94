// Placeholder until picture export lands.
#include "app/export_picture.h"

namespace tessaly {
bool ExportPicture(const Document&, const std::string& outPath, const PictureOptions&, std::string* error) {
  if (error) *error = outPath + ": picture export is not available yet";
  return false;
}
}  // namespace tessaly
