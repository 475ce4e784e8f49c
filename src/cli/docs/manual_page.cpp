/*
 * Turns a CLI11 parser into the roff source of a manual page. manualPage chooses the fixed prose
 * by the program's name, then appends the sections in page order, taking synopsis, options and
 * arguments from the parsers. Plain text goes through roffText exactly once, while requests and
 * font changes are added around the result, since escaping them would print them as text. The
 * helpers return whole lines ending in a newline, because a roff request must start its line.
 */
#include "cli/docs/manual_page.h"

#include <CLI/CLI.hpp>

#include "cli/command_options.h"

namespace norvane::cli::docs {
namespace {

// The prose of one page; the options and commands come from the declarations.
struct Prose {
    std::string summary;  // the NAME line after the dash
    // Each string in this list, and in exitStatus, becomes a paragraph of its own.
    std::vector<std::string> description;
    std::vector<std::string> exitStatus;
    std::vector<std::pair<std::string, std::string>> files;  // file, what it is
    std::vector<std::pair<std::string, std::string>> environment;
    std::string seeAlso;
};

// Shared by both pages, so an entry changed here changes in each. The order is the order printed
// under FILES.
const std::vector<std::pair<std::string, std::string>> kWorkingFolderFiles = {
    {"norvane.ini", "the working folder's settings file"},
    {"data/",
     "the working folder's data folder: the database container norvane and its seven "
     "tables"},
    {"vyx_ver.gid",
     "the version file of the structure check: the program version the data "
     "was last converted to"},
    {"bkup/", "the backup of the data that an upgrade makes"},
    {"resources/",
     "in the working folder: a copy of a shipped file here overrides the shipped "
     "one"},
    {"/usr/share/norvane/resources",
     "the shipped files (file types, report table and layouts, pictures), found from the "
     "executable's own folder as ../share/norvane/resources, so that an unpacked tree works "
     "wherever it lies"},
};

// Also shared: the only ENVIRONMENT entry of the norvane-cli page, and the one after HOME on the
// desktop page.
const std::pair<std::string, std::string> kSecretKey = {
    "XDG_CONFIG_HOME",
    "the registry passwords of the system record are sealed under the user's "
    "own key, $XDG_CONFIG_HOME/norvane/secret.key (else "
    "~/.config/norvane/secret.key), made readable by the user alone"};

// This text is fixed, unlike the options. A change to the exit statuses, the structure check or
// the use of the output streams has to be carried over here by hand.
Prose cliProse() {
    Prose prose;
    prose.summary = "the Norvane do-not-call compliance database on the command line";
    // Neighbouring literals join into one string, and the comma after a group ends the paragraph.
    // Leaving a comma out would merge two paragraphs without a compile error.
    prose.description = {
        "norvane-cli runs the logic of the desktop program norvane without a display, for batch "
        "work: it keeps local copies of the national do-not-call registry, the states' lists and "
        "the company's own list in its working folder, scrubs call lists against them (every "
        "phone value gets a result code), writes the scrubbed list back and reports what it "
        "found.",
        "The working folder is the current folder unless --workdir names another. Before every "
        "command that opens the data folder, norvane-cli runs the structure check: when the "
        "version file vyx_ver.gid names another version than the program's (or is missing "
        "beside existing data), the data is upgraded only with --yes; otherwise the command "
        "ends with status 1 and the data is left as it was.",
        "Results go to standard output, messages to standard error. On a terminal, long work "
        "(imports, loads, scrubs) shows one line on standard error that updates in place; "
        "otherwise only the final line of each progress window is printed. An unknown or "
        "malformed option ends the command with its usage line before the working folder is "
        "touched.",
    };
    prose.exitStatus = {
        "0 on success and non-zero after any error: 1 when an error was reported, 2 for an "
        "unknown command or a malformed option of norvane-cli's own. alerts, lookup and validate "
        "give their status the meaning their descriptions above say.",
    };
    prose.files = kWorkingFolderFiles;
    prose.environment = {kSecretKey};
    prose.seeAlso = "norvane";
    return prose;
}

// The desktop program's counterpart of cliProse, with the same fields filled, so that manualPage
// can treat both alike.
Prose desktopProse() {
    Prose prose;
    prose.summary = "the do-not-call compliance database for telemarketers";
    prose.description = {
        "Norvane keeps a telemarketer compliant with the US do-not-call rules. It holds local "
        "copies of the national registry, the states' lists and the company's own list, scrubs "
        "call lists against them (every phone value gets a result code), writes the scrubbed "
        "list back and reports what it found.",
        "norvane works in one working folder: DIR, or the folder --workdir names, which must "
        "exist; with neither, Norvane in the user's home folder, made (readable by the user "
        "alone) at the first start. A new working folder gains its settings file norvane.ini "
        "and its data folder data/ at the first start. The program shows its splash screen and "
        "its main menu, raises the compliance alerts, and ends when the main menu is closed.",
        "Qt's own options, such as -platform NAME or -style NAME, are taken as well.",
    };
    prose.exitStatus = {
        "0 when the main menu was closed, 1 when the working folder could not be prepared or "
        "the data structures were not updated, 2 for a usage error.",
    };
    prose.files = kWorkingFolderFiles;
    // Put in front of the shared entries, so that the folder is listed before the files inside it.
    // The insertion changes this page's copy, not the shared list.
    prose.files.insert(prose.files.begin(), {"~/Norvane", "the working folder when none is named"});
    prose.environment = {{"HOME", "the home folder that holds the default working folder"},
                         kSecretKey};
    prose.seeAlso = "norvane-cli";
    return prose;
}

// Changes ASCII letters only and does not depend on the locale: "norvane-cli" becomes
// "NORVANE-CLI", the hyphen staying as it is.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The font escapes stay outside roffText, which would turn their backslashes into printed ones.
// The closing \fR returns to roman and not to the font before, so bold and italic are set side by
// side, never nested.
std::string bold(const std::string& text) {
    return "\\fB" + roffText(text) + "\\fR";
}

std::string italic(const std::string& text) {
    return "\\fI" + roffText(text) + "\\fR";
}

// .PP goes between paragraphs and not before the first, because the .SH line above it already
// starts one. Two texts a and b give "a", ".PP", "b", each on its own line; an empty list gives an
// empty string.
std::string paragraphs(const std::vector<std::string>& texts) {
    std::string page;
    for (std::size_t i = 0; i < texts.size(); ++i)
        page += (i > 0 ? ".PP\n" : "") + roffText(texts[i]) + "\n";
    return page;
}

// After .TP the next line is the tag and the following one its indented text, so each item must be
// exactly three lines. The pages set environment variables in bold and file names in italics.
std::string taggedList(const std::vector<std::pair<std::string, std::string>>& items,
                       bool boldTags) {
    std::string page;
    for (const auto& [tag, text] : items)
        page += ".TP\n" + (boldTags ? bold(tag) : italic(tag)) + "\n" + roffText(text) + "\n";
    return page;
}

// "name [--option VALUE]... ARG": the synopsis, the program's or command's name in bold.
std::string synopsisLine(const CLI::App& app, const std::string& prefix, const std::string& tail) {
    // The first item is the parser's name, so items[0] exists even for a parser without options.
    std::vector<std::string> items = synopsis(app);
    // With the prefix norvane-cli and the command export-tables, the line starts with both names
    // in bold, then lists what the command declares. The program's own synopsis has no prefix and
    // starts with its name alone.
    std::string line = prefix.empty() ? bold(items[0]) : bold(prefix) + " " + bold(items[0]);
    for (std::size_t i = 1; i < items.size(); ++i) line += " " + roffText(items[i]);
    if (!tail.empty()) line += " " + roffText(tail);
    return ".PP\n" + line + "\n";
}

// Every option (its names in bold, its value in italics) and every argument, in the order
// declared; the help option only when `withHelp`.
std::string optionList(const CLI::App& app, bool withHelp) {
    std::string page;
    for (const CLI::Option* option : app.get_options()) {
        // The help option is known by its pointer, so the test holds whatever names it has.
        if (!withHelp && option == app.get_help_ptr()) continue;
        // An option bound to a vector, such as export-tables' TABLE, has a maximum above one and
        // gets the dots.
        const bool many = option->get_items_expected_max() > 1;
        std::string tag;
        if (option->get_positional()) {
            tag = italic(option->get_name() + (many ? "..." : ""));
        } else {
            // The names come as one string parted by commas. For "-h,--help" the first pass takes
            // "-h" up to position 2 and moves start to 3; the second finds no comma, takes the
            // rest up to the length 9 and sets start to 10, which ends the loop.
            std::string names = option->get_name(false, true);
            for (std::size_t start = 0; start <= names.size();) {
                // find gives npos when no comma is left; min turns that into the length, so that
                // start cannot wrap round to 0 and repeat the loop.
                std::size_t comma = std::min(names.find(',', start), names.size());
                tag += (tag.empty() ? "" : ", ") + bold(names.substr(start, comma - start));
                start = comma + 1;
            }
            // A flag expects no value, so it gets no placeholder.
            if (option->get_expected_min() > 0) tag += " " + italic(option->get_type_name());
            if (many) tag += " ...";
        }
        // The tag has been escaped piece by piece already; only the description still needs
        // roffText.
        page += ".TP\n" + tag + "\n" + roffText(option->get_description()) + "\n";
    }
    return page;
}

}  // namespace

// Not to be applied twice: "-" becomes "\-", and a second pass would turn that into "\e\-", which
// prints a backslash.
std::string roffText(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        // roff reads a line starting with a dot or an apostrophe as a request. The zero-width \&
        // before it makes ".csv" print as text; inside a line both characters are left alone.
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        // Set after the guard has used the old value, so a newline affects the character that
        // follows it.
        lineStart = c == '\n';
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

std::string manualPage(const CLI::App& program, const std::vector<const CLI::App*>& commands,
                       const std::string& version) {
    const std::string name = program.get_name();
    // Any name other than norvane-cli gets the desktop prose, so renaming the command-line program
    // means changing this test too.
    const Prose prose = name == "norvane-cli" ? cliProse() : desktopProse();
    std::string page =
        ".\\\" The options and commands are written from the program's own "
        "declarations.\n";
    // The empty quoted argument is the date, left blank, so the page does not change from one
    // build day to the next.
    page += ".TH " + roffText(upper(name)) + " 1 \"\" \"Norvane " + roffText(version) +
            "\" \"User Commands\"\n";
    // The "\-" between name and summary is already roff and is therefore written outside roffText.
    page += ".SH NAME\n" + roffText(name) + " \\- " + roffText(prose.summary) + "\n";
    page += ".SH SYNOPSIS\n";
    // An empty command list marks a program without subcommands: no COMMAND in its synopsis and no
    // COMMANDS section.
    if (commands.empty()) {
        page += synopsisLine(program, "", "");
    } else {
        page += synopsisLine(program, "", "COMMAND [ARGUMENTS...]");
        page += ".PP\n" + bold(name) + " " + italic("COMMAND") + " " + bold("--help") + "\n";
    }
    page += ".SH DESCRIPTION\n" + paragraphs(prose.description);
    page += ".SH OPTIONS\n" + optionList(program, true);
    if (!commands.empty()) {
        // Said once for all commands, which is why optionList leaves the help option out of each
        // subsection below.
        page += ".SH COMMANDS\n" +
                roffText("Every command also takes -h, --help, which prints its options.") + "\n";
        for (const CLI::App* command : commands) {
            page += ".SS " + roffText(command->get_name()) + "\n";
            // The program's name as prefix shows the command as it is typed in full.
            page += synopsisLine(*command, name, "");
            page += ".PP\n" + roffText(command->get_description()) + "\n";
            page += optionList(*command, false);
        }
    }
    page += ".SH \"EXIT STATUS\"\n" + paragraphs(prose.exitStatus);
    page += ".SH ENVIRONMENT\n" + taggedList(prose.environment, true);
    page += ".SH FILES\n" + taggedList(prose.files, false);
    // .BR sets its arguments in bold and roman by turns and joins them without the blank, so this
    // prints as norvane(1) with only the name in bold.
    page += ".SH \"SEE ALSO\"\n.BR " + roffText(prose.seeAlso) + " (1)\n";
    return page;
}

}  // namespace norvane::cli::docs
