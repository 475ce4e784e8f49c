#pragma once
// What the three readers share: their tables held for exclusive use in one transaction, and the
// report of a file that could not be imported. Private to the readers.

#include <memory>
#include <optional>
#include <string>

#include "framework/ports.h"
#include "imports/area_stats.h"
#include "imports/national_readers.h"
#include "store/data_session.h"

namespace norvane::imports::detail {

class ReaderSession {
  public:
    // Holds ACSTATS and DNCDATA for exclusive use and begins the file's transaction; with
    // `emptyFirst` both tables are emptied inside it.
    static Result<std::unique_ptr<ReaderSession>> open(const std::filesystem::path& dataDir,
                                                       bool emptyFirst);

    store::NationalTable& national() { return *national_; }
    store::SqlTable& acstats() { return *acstats_; }
    AreaStats& stats() { return *stats_; }

    // Writes the statistics, removes the rows of count 0, commits and closes the tables. Without
    // this the destructor rolls everything back.
    Status finish();

  private:
    std::unique_ptr<store::DataSession> session_;
    store::NationalTable* national_ = nullptr;
    store::SqlTable* acstats_ = nullptr;
    std::optional<AreaStats> stats_;
};

// Shows why `file` was not imported and returns Failed.
ReadOutcome notImported(const ReaderContext& context, const std::filesystem::path& file,
                        const Status& why);

// The area code as its three characters.
std::string areaText(int areacode);

}  // namespace norvane::imports::detail
