/*
 * Writes a bash script that completes norvane-cli's command line. bashCompletion puts one shell
 * function together: it looks for the command among the words already typed, then branches into a
 * case for that command, or into the program's own case while none is typed. In either, a word
 * after an option that takes a value is completed by valueCases; otherwise a word starting with a
 * hyphen gets the option names, and any other word gets command names, folders or files. The lists
 * are fixed when the script is written, so completing a word does not run the program.
 */
#include "cli/docs/shell_completion.h"

#include <CLI/CLI.hpp>

namespace norvane::cli::docs {
namespace {

// Joins with single blanks, the form that compgen -W splits into words again.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// The option's names, long and short.
std::vector<std::string> names(const CLI::Option& option) {
    std::vector<std::string> words;
    const std::string all = option.get_name(false, true);
    // For "-h,--help" this gives "-h" and then "--help"; min turns a missing comma into the end of
    // the string, and start then passes the length and ends the loop.
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t comma = std::min(all.find(',', start), all.size());
        words.push_back(all.substr(start, comma - start));
        start = comma + 1;
    }
    return words;
}

// "csv|xls|txt": the values listed, when the value's name lists them in lower case; empty for a
// placeholder (FILE, TABLE|ALL).
std::vector<std::string> choices(const std::string& typeName) {
    std::vector<std::string> words;
    // A single word such as FILE or DAYS is a placeholder, not a list.
    if (typeName.find('|') == std::string::npos) return words;
    // One capital makes the whole name a placeholder. A blank would split a choice in two and a
    // double quote would end the quoted list in the script, so names with either are not offered.
    for (char c : typeName)
        if ((c >= 'A' && c <= 'Z') || c == ' ' || c == '"') return words;
    // "csv|xls|txt" is cut at 3 and 7, then at its length 11, giving three words.
    for (std::size_t start = 0; start <= typeName.size();) {
        std::size_t bar = std::min(typeName.find('|', start), typeName.size());
        words.push_back(typeName.substr(start, bar - start));
        start = bar + 1;
    }
    return words;
}

// One case of `case $prev in` per option that takes a value: its choices, folders, files, or
// nothing to offer.
std::string valueCases(const CLI::App& app, const std::string& indent) {
    std::string text;
    for (const CLI::Option* option : app.get_options()) {
        // A flag takes no value, so the word after it is completed as if the flag were not there;
        // positionals have no name that could stand in $prev.
        if (option->get_positional() || option->get_expected_min() == 0) continue;
        const std::string type = option->get_type_name();
        std::string reply;
        if (auto listed = choices(type); !listed.empty())
            reply = "COMPREPLY=($(compgen -W \"" + joined(listed) + "\" -- \"$cur\"))";
        else if (type == "DIR")
            reply = "COMPREPLY=($(compgen -d -- \"$cur\"))";
        else if (type == "FILE")
            reply = "COMPREPLY=($(compgen -f -- \"$cur\"))";
        else
            reply = ":";  // a value of the user's own
        std::string patterns;
        // All names of an option share one case, as in "-h|--help)".
        for (const std::string& name : names(*option))
            patterns += (patterns.empty() ? "" : "|") + name;
        // The return keeps the code after the case from replacing the reply with option names or
        // files.
        text += indent + patterns + ") " + reply + "; return ;;\n";
    }
    return text;
}

std::string optionWords(const CLI::App& app) {
    std::vector<std::string> words;
    for (const CLI::Option* option : app.get_options())
        if (!option->get_positional())
            for (const std::string& name : names(*option)) words.push_back(name);
    return joined(words);
}

// What an argument in the place of the command's positionals is: folders for DIR, else files.
std::string argumentReply(const CLI::App& app) {
    // One positional named DIR anywhere in the declarations is enough for folders.
    for (const CLI::Option* option : app.get_options())
        if (option->get_positional() && option->get_name() == "DIR")
            return "COMPREPLY=($(compgen -d -- \"$cur\"))";
    return "COMPREPLY=($(compgen -f -- \"$cur\"))";
}

}  // namespace

std::string bashCompletion(const CLI::App& program, const std::vector<const CLI::App*>& commands) {
    std::vector<std::string> commandNames;
    for (const CLI::App* command : commands) commandNames.push_back(command->get_name());
    // The program's own options that take a value, skipped when the command is looked for.
    std::string valued;
    // In "norvane-cli --workdir DIR load" the script's loop meets --workdir at 1, steps over DIR
    // and finds load at 3. Without this list DIR would be taken for the command.
    for (const CLI::Option* option : program.get_options())
        if (!option->get_positional() && option->get_expected_min() > 0)
            for (const std::string& name : names(*option))
                valued += (valued.empty() ? "" : "|") + name;

    // The pattern of valued options stands before "-*" because bash takes the first case that
    // matches; the other way round their values would not be skipped. The loop stops before the
    // word being typed, so a half-typed command name still falls under the empty command and is
    // completed from the command names.
    std::string text = "# bash completion for " + program.get_name() +
                       ", written from its own option declarations.\n"
                       "_norvane_cli() {\n"
                       "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                       "    local i command=\n"
                       "    COMPREPLY=()\n"
                       "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                       "        case ${COMP_WORDS[i]} in\n" +
                       (valued.empty() ? "" : "            " + valued + ") ((i++)) ;;\n") +
                       "            -*) ;;\n"
                       "            *) command=${COMP_WORDS[i]}; break ;;\n"
                       "        esac\n"
                       "    done\n"
                       "    case $command in\n"
                       "        '')\n"
                       "            case $prev in\n" +
                       valueCases(program, "                ") +
                       "            esac\n"
                       "            if [[ $cur == -* ]]; then\n"
                       "                COMPREPLY=($(compgen -W \"" +
                       optionWords(program) +
                       "\" -- \"$cur\"))\n"
                       "            else\n"
                       "                COMPREPLY=($(compgen -W \"" +
                       joined(commandNames) +
                       "\" -- \"$cur\"))\n"
                       "            fi\n"
                       "            return ;;\n";
    for (const CLI::App* command : commands) {
        text += "        " + command->get_name() + ")\n";
        // Without an option that takes a value, the inner case is left out altogether.
        std::string cases = valueCases(*command, "                ");
        if (!cases.empty()) text += "            case $prev in\n" + cases + "            esac\n";
        text +=
            "            if [[ $cur == -* ]]; then\n"
            "                COMPREPLY=($(compgen -W \"" +
            optionWords(*command) +
            "\" -- \"$cur\"))\n"
            "            else\n"
            "                " +
            argumentReply(*command) +
            "\n"
            "            fi\n"
            "            return ;;\n";
    }
    // Reached when the word found is not a known command: files are offered. "-o filenames" makes
    // bash treat the replies as file names, for instance adding a slash to a folder.
    text +=
        "    esac\n"
        "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        "}\n"
        "complete -o filenames -F _norvane_cli " +
        program.get_name() + "\n";
    return text;
}

}  // namespace norvane::cli::docs
