#pragma once
// Entry masks in the program's own notation, as text boxes take them: each character of the mask
// stands for one character of the entry.
//   X  any character          9  a digit or a sign        #  a digit, a blank or a sign
//   A  a letter               N  a letter or a digit      !  any character, made upper case
//   .  the decimal point of a numeric mask (one made of 9s and at most one .)
// Any other character of a mask stands for itself. No Qt here: the rules are plain text rules.

#include <string>
#include <string_view>

#include "store/value.h"

namespace norvane::framework {

// How many characters an integer field holds in the table store's layout (a 32-bit integer
// takes four), which its automatic mask is made from.
inline constexpr int kIntegerFieldWidth = 4;

// The mask a text box bound to a field gets by itself: `width` times X for a character field;
// (width - decimals - 1) nines, the decimal point and `decimals` nines for a numeric field (an
// integer field counts as numeric of kIntegerFieldWidth without decimals when `width` is 0);
// empty for every other type.
std::string automaticEntryMask(store::FieldType type, int width, int decimals = 0);

// A mask of 9s and at most one decimal point, entered as a number.
bool isNumericMask(std::string_view mask);

enum class MaskFit { Invalid, Partial, Complete };

// Whether `text` fits the mask. A positional mask takes at most one character per position and
// a shorter text is complete; literal characters must stand at their positions. A numeric mask
// takes an optional sign in place of a digit, at most as many digits before the point as the
// mask has positions there, and at most as many after it; a text of a sign or a point alone is
// partial.
MaskFit fitsEntryMask(std::string_view text, std::string_view mask);

}  // namespace norvane::framework
