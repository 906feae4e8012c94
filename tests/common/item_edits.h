#pragma once
// A details edit of one text, as the dialog makes it: the item's texts with that one
// changed go back through SetTexts.
#include <string_view>

#include "model/text.h"

template <class Item>
void Rekey(Item& item, std::string_view key) {
  ItemTexts t = item.Texts();
  t.Key = key;
  item.SetTexts(t);
}

template <class Item>
void Rename(Item& item, std::string_view name) {
  ItemTexts t = item.Texts();
  t.Name = name;
  item.SetTexts(t);
}

template <class Item>
void Redefine(Item& item, std::string_view definition) {
  ItemTexts t = item.Texts();
  t.Definition = definition;
  item.SetTexts(t);
}
