#pragma once
// The three readers that load national registry files into DNCDATA and keep the national rows of
// ACSTATS: doimport_flatfull (full flat files), doimport_flatchg (change files) and doimport_xml.
//
// Each reader holds DNCDATA and ACSTATS for exclusive use and imports its file in one
// transaction: a failure or a crash part-way leaves both tables as they were before the file.
// Lines that are not of the file's form are not stored; the reader reports them once, with their
// number and the first of them, after the import. At the end every ACSTATS row whose count is 0
// is marked for deletion, whatever its area code and type. Progress goes to the progress window,
// messages to the message box service.

#include <cstdint>
#include <filesystem>

#include "framework/utilities.h"

namespace norvane::imports {

// Characters per block of a full flat file when IMPORT_BUFFER gives none: 144 records.
inline constexpr std::int64_t kDefaultImportBuffer = 1728;

struct ReaderContext {
    std::filesystem::path dataDir;
    framework::utilities* utilities = nullptr;
    // The full flat reader refreshes its window once per block of this many characters (at most
    // a thousand times per file); records are read the same whatever the size.
    std::int64_t importbuffer = kDefaultImportBuffer;
    // Empties DNCDATA and ACSTATS inside the file's transaction before the file is read (a full
    // import's first file), so that a failure or a crash part-way keeps the old list whole.
    bool emptyFirst = false;
};

enum class ReadOutcome {
    Imported,  // the file's records are in the tables
    Failed,    // a message has been shown; the tables are as they were
};

// Loads a full flat file. With `wholeList` the file is (part of) the whole national list, loaded
// into a DNCDATA that has just been emptied, and the counts come from one pass over the table;
// without it, the file replaces every number of the area codes it holds (rows marked deleted stay
// until the table is compressed), and lines with area code or number 0 are skipped.
ReadOutcome doimport_flatfull(const ReaderContext& context, const std::filesystem::path& file,
                              bool wholeList);

// Applies a change file, line by line in file order: "A" adds a number the table lacks, "D"
// deletes every copy of a number it holds, anything else changes nothing. Every area code of the
// file gets the file's stamp and is recounted.
ReadOutcome doimport_flatchg(const ReaderContext& context, const std::filesystem::path& file);

// Loads an XML file: the numbers of each area code that has at least one number in the file
// replace that area code's numbers; the table is then compressed. A missing file loads nothing.
ReadOutcome doimport_xml(const ReaderContext& context, const std::filesystem::path& file);

}  // namespace norvane::imports
