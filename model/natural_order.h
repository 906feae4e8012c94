#pragma once
// The order people read numbered texts in: runs of digits compare as numbers (2 before
// 10), everything else byte by byte.
#include <string_view>

// Of texts equal so, the one with fewer leading zeros comes first, then byte order, so
// the order is total. Answers <0, 0 or >0.
int CompareNatural(std::string_view a, std::string_view b);
