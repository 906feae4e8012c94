#pragma once
// Drags out a new Function or Process blob, named in the blob details dialog with its
// proposed place in the hierarchy and key.
#include "view/tools/shape_tool.h"

namespace tools {

class BlobTool : public ShapeTool {
 public:
  explicit BlobTool(int16 kind);
  void Release(TDrawWindow& w, std::uint16_t keys) override;

 private:
  void Create(TDrawWindow& w, RECT r);
  int16 kind_;
};

}  // namespace tools
