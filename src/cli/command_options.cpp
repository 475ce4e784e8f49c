#include "cli/command_options.h"

#include <algorithm>

namespace norvane::cli {

void Command::parseOptions(CLI::App& app, std::vector<std::string> args) {
    std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first
    app.parse(args);
}

std::unique_ptr<CLI::App> declaredOptions(Command& command) {
    auto app =
        std::make_unique<CLI::App>(std::string(command.usage()), std::string(command.name()));
    app->formatter(std::make_shared<SynopsisFormatter>("norvane-cli"));
    app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    command.declareOptions(*app);
    for (CLI::Option* option : app->get_options())  // an argument's name says what it is
        if (option->get_positional()) option->type_name("");
    return app;
}

std::vector<std::string> synopsis(const CLI::App& app) {
    std::vector<std::string> items{app.get_name()};
    for (const CLI::Option* option : app.get_options()) {
        if (option == app.get_help_ptr()) continue;
        std::string item = option->get_name();
        const bool many = option->get_items_expected_max() > 1;
        if (!option->get_positional() && option->get_expected_min() > 0)
            item += " " + option->get_type_name();
        if (many && option->get_positional()) item += "...";
        if (!option->get_required()) item = "[" + item + "]";
        if (many && !option->get_positional()) item += "...";
        items.push_back(std::move(item));
    }
    return items;
}

std::string wrapped(const std::vector<std::string>& items, std::size_t width, std::size_t indent) {
    std::string text;
    std::size_t column = 0;
    for (const std::string& item : items) {
        if (column > 0 && column + 1 + item.size() > width) {
            text += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > 0) {
            text += ' ';
            ++column;
        }
        text += item;
        column += item.size();
    }
    return text;
}

std::string SynopsisFormatter::make_usage(const CLI::App* app, std::string) const {
    std::vector<std::string> items = synopsis(*app);
    if (!prefix_.empty()) items.insert(items.begin(), prefix_);
    if (!tail_.empty()) items.push_back(tail_);
    items.insert(items.begin(), get_label("Usage") + ":");
    return wrapped(items, 100, 8) + "\n";
}

}  // namespace norvane::cli
