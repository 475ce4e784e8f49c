#pragma once
// The boxes that report an error by its number: the failed low-level file operation (errchk) and
// an application error (errhandler). Both show through framework::ports()'s Prompter.

namespace norvane::framework {

// When the latest low-level file operation (platform/low_level_file.h) failed, shows
// "Read/Write Operation Failed...#" and its number right-aligned in five columns, titled with the
// error's text, and returns true; otherwise shows nothing and returns false.
bool errchk();

// Shows "Error #: " and the number right-aligned in five columns, titled "Application Error!".
void errhandler(int number);

}  // namespace norvane::framework
