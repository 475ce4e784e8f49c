#pragma once
// Streams out of an OLE2 compound file, the container that Excel 5.0 and later keep their
// workbooks in ("Book" for Excel 5.0/95, "Workbook" for Excel 97-2003).
//
// The whole file is in memory; a stream is copied out of its sectors into one piece. Every
// sector number, chain and size is checked against the file, so a damaged file gives an error
// and never a read past its end or an endless chain.

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace norvane::formats {

// Whether the bytes begin with the compound file signature.
bool isOle2(std::string_view file);

// The content of the first of `names` (compared without regard to case, in the order given) that
// is a stream at the top level of the compound file. Status::notFound when none of them is there,
// Status::invalid when the file is damaged.
Result<std::string> readOle2Stream(std::string_view file,
                                   std::initializer_list<std::string_view> names);

}  // namespace norvane::formats
