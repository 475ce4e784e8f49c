#include <cctype>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "scrub/classification.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

class ClassifyCommand final : public Command {
  public:
    std::string_view name() const override { return "classify"; }
    std::string_view usage() const override {
        return "the result code of each phone value, one JSON line each";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("VALUE", values_,
                       "a phone value as a call list holds it; values that begin with a dash "
                       "come after --")
            ->required();
        app.footer("A value that begins with a dash comes after -- (classify -- -555-1234).");
    }
    // CLI11 takes a dash and a digit for a value anywhere; before -- it is refused, as every other
    // argument that begins with a dash is.
    void parseOptions(CLI::App& app, std::vector<std::string> args) override {
        for (const std::string& arg : args) {
            if (arg == "--") break;
            if (arg.size() > 1 && arg[0] == '-' && std::isdigit(static_cast<unsigned char>(arg[1])))
                throw CLI::ValidationError(
                    "VALUE", "put -- before values that begin with a dash, as " + arg + ".");
        }
        Command::parseOptions(app, std::move(args));
    }
    int run(CliContext& context) override {
        // Classified as a scrub would: records marked for deletion are not seen.
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        auto lists = scrub::ClassificationLists::open(**session);
        if (!lists.isOk()) return context.fail(lists.status().message());
        for (std::string_view value : values_) {
            scrub::PhoneResult result = scrub::classifyphone(value, **lists);
            if (!(*lists)->failure().isOk()) return context.fail((*lists)->failure().message());
            context.out << jsonLine(Json{
                               {"value", value}, {"code", result.code}, {"blank", result.blank}})
                        << "\n";
        }
        return 0;
    }

  private:
    std::vector<std::string> values_;
};

}  // namespace

std::unique_ptr<Command> makeClassifyCommand() {
    return std::make_unique<ClassifyCommand>();
}

}  // namespace norvane::cli
