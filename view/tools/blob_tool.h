#pragma once
// Drags out a new Function or Process blob, named in the blob details dialog with its
// proposed place in the hierarchy and key.
#include "view/tools/shape_tool.h"

namespace tools {

class BlobTool : public ShapeTool {
 public:
  explicit BlobTool(int16 kind);
  void Release(ToolHost& host, Gesture& g, POINT p, std::uint16_t keys) override;

 private:
  void Create(ToolHost& host, Gesture& g, RECT r, const BlobDetailsRecord& details);
  int16 kind_;
};

}  // namespace tools
