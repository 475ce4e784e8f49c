#include "cli/load_options.h"

#include <cctype>
#include <charconv>

#include "cli/command_options.h"
#include "platform/text.h"
#include "scrub/call_list_loader.h"
#include "scrub/file_types.h"

namespace norvane::cli {
namespace {

bool parsePositive(std::string_view text, int& value) {
    auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size() && value > 0;
}

// NAME:START:LENGTH, the numbers taken from the right.
bool parseField(std::string_view text, FieldArg& field) {
    std::size_t second = text.rfind(':');
    if (second == std::string_view::npos || second == 0) return false;
    std::size_t first = text.rfind(':', second - 1);
    if (first == std::string_view::npos) return false;
    field.name = std::string(text.substr(0, first));
    return parsePositive(text.substr(first + 1, second - first - 1), field.start) &&
           parsePositive(text.substr(second + 1), field.length);
}

// The option of the delimiter page a --delimiter value picks.
bool parseDelimiter(std::string_view text, scrub::DelimiterOption& option, std::string& other) {
    const std::string word = platform::lower(text);
    if (word == "," || word == "comma") {
        option = scrub::DelimiterOption::Comma;
    } else if (word == "\t" || word == "\\t" || word == "tab") {
        option = scrub::DelimiterOption::Tab;
    } else if (word == ";" || word == "semicolon" || word == "semi-colon") {
        option = scrub::DelimiterOption::SemiColon;
    } else if (text.size() == 1) {
        option = scrub::DelimiterOption::Other;
        other = std::string(text);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void declareLoadOptions(CLI::App& app, LoadOptions& options) {
    app.add_option("--type", options.type,
                   "the file type code (told by the file's name if not given)")
        ->type_name("CODE");
    app.add_option_function<std::string>(
           "--delimiter",
           [&options](const std::string& text) {
               DelimiterArg delimiter;
               if (!parseDelimiter(text, delimiter.option, delimiter.other))
                   throw CLI::ValidationError(
                       "--delimiter",
                       "takes one character (or tab, comma, semicolon), not " + text + ".");
               options.delimiter = std::move(delimiter);
           },
           "the delimiter of a delimited file: one character, or tab, comma, semicolon")
        ->type_name("CHAR");
    app.add_flag("--header", options.header, "the first line names the fields");
    oneValueEach(app.add_option_function<std::vector<std::string>>(
                     "--field",
                     [&options](const std::vector<std::string>& texts) {
                         for (const std::string& text : texts) {
                             FieldArg field;
                             if (!parseField(text, field))
                                 throw CLI::ValidationError(
                                     "--field",
                                     "takes NAME:START:LENGTH with a start and a length from "
                                     "1, not " +
                                         text + ".");
                             options.fields.push_back(std::move(field));
                         }
                     },
                     "a field of a fixed-width file, from position START (1 is the first "
                     "character), LENGTH characters wide; once per field"))
        ->type_name("NAME:START:LENGTH");
}

int loadCallList(CliContext& context, scrub::ScrubWorkspace& workspace, const LoadOptions& options,
                 const std::filesystem::path& file) {
    std::string type = options.type;
    if (type.empty()) {
        if (!options.fields.empty())
            type = "FIXED";
        else if (auto guessed = scrub::typeCodeForFile(file))
            type = *guessed;
        else
            return context.fail("The type of " + file.filename().string() +
                                    " is not told by its name; give it with --type "
                                    "(DELIMITED, FIXED, DBF, ACT, XLS, XL5, XL8, WKS, WK1, "
                                    "WK3, WRK, WR1, QBP2003).",
                                framework::msgtype::kDataError);
    }
    scrub::LoaderKind kind = scrub::loaderFor(type);
    if (kind == scrub::LoaderKind::Fixed && options.fields.empty())
        return context.fail("A fixed-width file needs its fields: --field NAME:START:LENGTH.",
                            framework::msgtype::kDataError);
    if (kind != scrub::LoaderKind::Fixed && !options.fields.empty())
        return context.fail("--field defines the fields of a fixed-width (FIXED) file only.",
                            framework::msgtype::kDataError);
    if (kind != scrub::LoaderKind::Delimited && options.delimiter)
        return context.fail("--delimiter applies to delimited (DELIMITED) files only.",
                            framework::msgtype::kDataError);
    const DelimiterArg delimiter = options.delimiter.value_or(DelimiterArg{});

    // Page 1's Next, then page 2 or page 3 as the result asks.
    scrub::LoadResult result = scrub::doimportlist(workspace, type, file, options.header);
    if (result == scrub::LoadResult::NotOpened) return 1;
    if (result == scrub::LoadResult::Error) {
        scrub::showImportErrors();
        return 1;
    }
    if (result == scrub::LoadResult::Delimited &&
        scrub::selectDelimiter(workspace, file, delimiter.option, delimiter.other,
                               options.header) != scrub::LoadResult::Select)
        return 1;
    if (result == scrub::LoadResult::Fixed) {
        scrub::FixedWidthPage& page = workspace.fixedWidth();
        for (const FieldArg& field : options.fields) {
            std::optional<scrub::FieldDefinition> definition =
                page.fieldDefinition(field.start, field.length);
            if (!definition || !definition->save(scrub::FieldDefinition::typed(field.name)))
                return 1;
        }
        (void)page.next(workspace);  // page 4 follows whatever the append gave
    }
    return 0;
}

}  // namespace norvane::cli
