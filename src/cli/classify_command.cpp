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
        return "classify [--] VALUE...      the result code of each phone value, one JSON line "
               "each";
    }
    int run(CliContext& context, std::span<const std::string> args) override {
        std::vector<std::string_view> values;
        bool asTheyStand = false;
        for (const std::string& arg : args) {
            if (!asTheyStand && arg == "--") {
                asTheyStand = true;
            } else if (!asTheyStand && arg.size() > 1 && arg[0] == '-') {
                return context.fail(
                    "Unknown option " + arg + " (put -- before values that begin with a dash).",
                    framework::msgtype::kDataError);
            } else {
                values.push_back(arg);
            }
        }
        if (values.empty())
            return context.fail("classify needs at least one value.",
                                framework::msgtype::kDataError);

        // Classified as a scrub would: records marked for deletion are not seen.
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        auto lists = scrub::ClassificationLists::open(**session);
        if (!lists.isOk()) return context.fail(lists.status().message());
        for (std::string_view value : values) {
            scrub::PhoneResult result = scrub::classifyphone(value, **lists);
            if (!(*lists)->failure().isOk()) return context.fail((*lists)->failure().message());
            context.out << "{\"value\": " << jsonString(value)
                        << ", \"code\": " << jsonString(result.code)
                        << ", \"blank\": " << (result.blank ? "true" : "false") << "}\n";
        }
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeClassifyCommand() {
    return std::make_unique<ClassifyCommand>();
}

}  // namespace norvane::cli
