#include <cctype>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "framework/clock.h"
#include "scrub/classification.h"
#include "scrub/exemption_check.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

class ClassifyCommand final : public Command {
  public:
    std::string_view name() const override { return "classify"; }
    std::string_view usage() const override {
        return "the result code of each phone value as a scrub today gives it (an exemption in "
               "force makes a listed number *EBR or *CONS), one JSON line each";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("VALUE", values_,
                       "a phone value as a call list holds it; values that begin with a dash "
                       "come after --")
            ->required();
        app.footer(
            "Each value is classified as a scrub run today classifies it: against the national, "
            "state and company lists, and then the exemptions of EXEMPTS in force today under the "
            "federal limits and those of the number's area code's state and of every state list "
            "that holds it.\n"
            "A value that begins with a dash comes after -- (classify -- -555-1234).");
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
        auto exempt = scrub::ExemptionCheck::open(**session, context.startup.folder.root,
                                                  framework::clock().now().date);
        if (!exempt.isOk()) return context.fail(exempt.status().message());
        for (std::string_view value : values_) {
            scrub::PhoneResult result = scrub::classifyphone(value, **lists);
            if (!(*lists)->failure().isOk()) return context.fail((*lists)->failure().message());
            (*exempt)->apply(std::span(&value, 1), std::span(&result, 1), {}, **lists);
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
