#pragma once
// A database and a loaded call list for the scrub run's tests.
//
// The lists: national numbers in 212 (555-1234 among them) and 305, 305 a no-sell zone; the
// state list holds 212-555-2222, the company list 212-555-4444; no national data for any other
// area code. The system record keeps 31 compliance days and 5 alert days; every national area
// code was last updated a day before kNow.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "scrub/report_table.h"
#include "scrub/scrub_run.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "temp_dir.h"

namespace norvane::scrub {

inline const store::DateTime kNow{{2026, 3, 15}, 12, 0, 0};

class ScrubRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir_ = dir_ / "data";
        ASSERT_TRUE(store::dbcbuilder(store::kCreateAll, "norvane", dataDir_).isOk());
        ASSERT_TRUE(store::checksys(dataDir_).isOk());
        auto opened = store::DataSession::open(dataDir_);
        ASSERT_TRUE(opened.isOk()) << opened.status().message();
        session_ = std::move(*opened);
        auto system = session_->useTable("SYSTEM");
        ASSERT_TRUE((*system)->update(1, "complydays", std::int64_t{31}).isOk());
        ASSERT_TRUE((*system)->update(1, "notifydays", std::int64_t{5}).isOk());
        auto national = session_->useNational(store::OpenMode::Exclusive);
        std::vector<std::uint32_t> n212{5551234, 5550001}, n305{5550000};
        ASSERT_TRUE((*national)->appendNumbers(212, n212).isOk());
        ASSERT_TRUE((*national)->appendNumbers(305, n305).isOk());
        ASSERT_TRUE(session_->close("DNCDATA").isOk());
        const store::DateTime yesterday{{2026, 3, 14}, 12, 0, 0};
        addAreaStats("212", false, yesterday);
        addAreaStats("305", true, yesterday);
        auto state = session_->use("STATEDNC");
        ASSERT_TRUE((*state)
                        ->append({std::string("NY"), std::string("212"), std::string("5552222")})
                        .isOk());
        auto company = session_->useTable("COMPDATA");
        ASSERT_TRUE((*company)->append({std::string("212"), std::string("5554444")}).isOk());
        auto repttable = ReportTable::read(testing::sourceDir() / "resources" / "repttable.txt");
        ASSERT_TRUE(repttable.isOk()) << repttable.status().message();
        repttable_ = std::move(*repttable);
        ports_ = std::make_unique<framework::ScopedPorts>(
            framework::Ports{&prompter_, &progress_, nullptr, nullptr});
    }

    void addAreaStats(const std::string& areacode, bool exclude, const store::DateTime& updated) {
        auto stats = session_->useTable("ACSTATS");
        ASSERT_TRUE((*stats)
                        ->append({std::string("NDNC"), areacode, std::int64_t{1}, exclude, updated})
                        .isOk());
    }

    // FIELDLIST rows, in order; every field 14 wide unless given.
    struct Field {
        std::string name;
        bool exportflag = true;
        bool scrubflag = false;
        int size = 14;
    };
    void setFields(const std::vector<Field>& fields) {
        auto fieldlist = session_->useTable("FIELDLIST");
        ASSERT_TRUE((*fieldlist)->zap().isOk());
        std::vector<WorkColumn> columns;
        int fld = 0;
        for (const Field& field : fields) {
            ASSERT_TRUE((*fieldlist)
                            ->append({std::int64_t{++fld}, field.name, std::int64_t{field.size},
                                      field.exportflag, field.scrubflag})
                            .isOk());
            columns.push_back({field.name, field.size});
        }
        importfile_ = std::make_unique<WorkTable>("importfile", columns);
    }
    void addRecord(std::vector<std::string_view> values) { importfile_->appendRow(values); }

    ScrubSettings settings(int format, OutputOption option, const std::string& name = "out") {
        ScrubSettings s;
        s.callListFile = dir_ / "calls.csv";
        s.outputPath = dir_.path();
        s.outputName =
            name + "." +
            std::string(formats::outputExtension(kOutputFormats[std::size_t(format - 1)].format));
        s.outputFormat = format;
        s.outputOption = option;
        return s;
    }

    Result<ScrubOutcome> run(const ScrubSettings& s) {
        return doscrub(*session_, *importfile_, repttable_, s, kNow);
    }

    std::int64_t count(std::string_view key) const {
        const ReportRow* row = repttable_.find(key);
        return row ? row->count : -1;
    }

    testing::TempDir dir_;
    std::filesystem::path dataDir_;
    std::unique_ptr<store::DataSession> session_;
    std::unique_ptr<WorkTable> importfile_;
    ReportTable repttable_;
    framework::ScriptedPrompter prompter_;
    framework::RecordingProgress progress_;
    std::unique_ptr<framework::ScopedPorts> ports_;
};

}  // namespace norvane::scrub
