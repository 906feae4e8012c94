#pragma once
// The records through which the details dialogs exchange texts with items.
#include "model/text.h"

struct BlobDetailsRecord {
  DialogLineText Hierarchy;
  KeyText Key;
  NameText Name;
  DefinitionText Definition;
  CommentsText Comments;
};

struct EdgeDetailsRecord {
  KeyText Key;
  NameText Name;
  DefinitionText Definition;
  CommentsText Comments;
  DialogLineText StartItem;
  DialogLineText EndItem;
};
