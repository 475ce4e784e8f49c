#pragma once
// A fixed-width call list: the sample lines and scroll state of the field page, the fields the
// user marks on it (`lstFields`, checked by `field_definition`), and the layout of `importfile`
// that they give, with filler columns over the characters no field covers.
//
// Positions and lengths count characters from 1 (the lines are UTF-8 text, see TextLines).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scrub/load_result.h"
#include "scrub/text_lines.h"

namespace norvane::scrub {

class ScrubWorkspace;

// A row of `lstFields`: the name as entered, the start position (from 1) and the length.
struct DefinedField {
    std::string name;
    int start = 0;
    int length = 0;
    bool operator==(const DefinedField&) const = default;
};

// One column of a fixed-width `importfile`: a field, or a filler over characters between fields.
struct LayoutColumn {
    std::string name;
    int start = 0;  // from 1
    int length = 0;
    bool filler = false;
    bool operator==(const LayoutColumn&) const = default;
};

inline constexpr int kFillerLength = 100;

// The columns of `importfile` for fields with distinct names: the fields by start position (in
// list order where two start alike), and before each field, and after the last one up to the end
// of the first line, filler columns "filler1", "filler2", ... of at most 100 characters over the
// characters that no field covers. Filler numbers skip a name that a field bears. Fields may
// overlap: each takes its own characters, and the walk goes on after the furthest one.
std::vector<LayoutColumn> fixedWidthLayout(const std::vector<DefinedField>& fields,
                                           std::size_t firstLineLength);

// A row's position or length as the list shows it: right-aligned in four places.
std::string fourPlaces(int number);

// The logic of `field_definition`, the small screen that names one field.
class FieldDefinition {
  public:
    FieldDefinition(std::vector<DefinedField>& list, int start, int length);

    int start() const { return start_; }
    int length() const { return length_; }
    // The name proposed on opening: FIELD followed by the number of rows in the list plus 1.
    const std::string& proposedName() const { return proposed_; }
    // The name box as typed: letters upper-cased, at most 20 characters.
    static std::string typed(std::string_view text);
    // Leaving the name box: true when every character of the trimmed name is A-Z or 0-9;
    // otherwise shows the DATAERROR message and returns false.
    bool leaveName(std::string_view name);
    // Save: after the name check, refuses with the FATALERROR message a name that a row of the
    // list bears already; otherwise appends the row and returns true (the screen closes).
    bool save(std::string_view name);

  private:
    std::vector<DefinedField>& list_;
    int start_;
    int length_;
    std::string proposed_;
};

// Page 3 of the scrub wizard.
class FixedWidthPage {
  public:
    static constexpr int kDispWidth = 100;
    static constexpr std::size_t kListLines = 100;

    // The sample lines of a fixed-width load: `linelength` and `stepvalue` follow the first line;
    // the scroll position and the clicked line stay as they were, the field list starts empty.
    void setLines(TextLines lines);
    // Back on page 3.
    void dropLines();
    bool hasLines() const { return lines_.has_value(); }
    const std::vector<std::string_view>& lines() const;

    double currleft() const { return currleft_; }
    // The whole character position at which every window begins (currleft without its
    // fraction); a field marked in a window starts from it too.
    int windowStart() const;
    std::size_t linelength() const { return linelength_; }
    // The characters of the longest line.
    std::size_t longestLine() const { return longestLine_; }
    double stepvalue() const { return stepvalue_; }
    int selitem() const { return selitem_; }

    // The four scroll buttons.
    void scrollRight();
    void scrollLeft();
    void scrollToStart();
    void scrollToEnd();

    // The window of a line (from 1) at the present position: up to 100 characters.
    std::string_view window(std::size_t line) const;
    // updatelistbox: the entries of List1, the windows of the first 100 lines.
    std::vector<std::string_view> updatelistbox() const;
    // A click on line `line` (from 1) of List1.
    void selectLine(int line);
    // The selection box: the window of the line last clicked.
    std::string_view selectionBox() const { return window(static_cast<std::size_t>(selitem_)); }

    const std::vector<DefinedField>& fields() const { return fields_; }
    // Add Field with `markLength` characters marked from `markOffset` (from 0) of the selection
    // box: the DATAERROR message and nothing when none are marked, else the field_definition to
    // open, at the window's start plus the offset.
    std::optional<FieldDefinition> addField(std::size_t markOffset, std::size_t markLength);
    // The field_definition for characters given by position rather than marked (the command
    // line's fields). A field that starts past the end of the longest line would hold nothing
    // and cost a filler column per 100 characters before it: the DATAERROR message and nothing.
    std::optional<FieldDefinition> fieldDefinition(int start, int length);
    // Remove Field: asks the BIGQUESTION and removes the selected row on Yes; with no row
    // selected shows the SYSINFO message. True when a row was removed.
    bool removeField(std::optional<std::size_t> selected);
    // Next and Remove Field are enabled while the list holds a row.
    bool nextEnabled() const { return !fields_.empty(); }
    bool removeEnabled() const { return !fields_.empty(); }

    // Next: writes FIELDLIST from the list (exportflag set), builds `importfile` by the layout and
    // appends every line by position. SELECT when importfile holds a record, else ERROR; the
    // wizard goes on to page 4 either way (a store failure shows its message and gives ERROR).
    // Names that cannot serve as column names are made usable and distinct, in FIELDLIST and
    // importfile alike.
    LoadResult next(ScrubWorkspace& workspace);

  private:
    std::optional<TextLines> lines_;
    std::size_t linelength_ = 0;
    std::size_t longestLine_ = 0;
    double stepvalue_ = 0;
    double currleft_ = 1;
    int selitem_ = 1;
    std::vector<DefinedField> fields_;
};

}  // namespace norvane::scrub
