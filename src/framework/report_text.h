#pragma once
// A report document as plain text, for norvane-cli and for anything else that has no printer:
// the same document the print preview draws, laid out in fixed-width lines.

#include <cstddef>
#include <string>

#include "framework/report_document.h"

namespace norvane::framework {

// The document as lines of at most `width` characters where its texts allow: the title and the
// heading lines centred, the printed date on the right, a rule, the column captions, a rule, the
// rows (or the document's empty text when it has none), a rule and the totals when there are
// any, then the footer lines. Columns share the line by their weights beyond the width their
// longest text needs; when the line is too narrow for every column's text, the narrowest columns
// keep their width while each needs no more than an even share of what is left, and the others
// share the rest by weight. A text is never cut: one
// longer than its column pushes the rest of its line to the right. Characters are counted in
// UTF-8. Every line ends in "\n" without trailing blanks.
std::string reportText(const report::Document& document, std::size_t width = 78);

}  // namespace norvane::framework
