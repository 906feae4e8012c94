#pragma once
// The records through which the details dialogs exchange texts with items: an item's
// four texts, and the lines the dialog only shows.
#include "model/text.h"

struct BlobDetailsRecord : ItemTexts {
  DialogLineText Hierarchy;
  ItemTexts& Texts() { return *this; }
  const ItemTexts& Texts() const { return *this; }
};

struct EdgeDetailsRecord : ItemTexts {
  DialogLineText StartItem;
  DialogLineText EndItem;
  ItemTexts& Texts() { return *this; }
  const ItemTexts& Texts() const { return *this; }
};
