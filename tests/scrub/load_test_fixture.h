#pragma once
// A fresh database, a scrub workspace over it and recording ports, for the loading tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "scrub/scrub_workspace.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "temp_dir.h"

namespace norvane::scrub::testing {

using Rows = std::vector<std::vector<std::string>>;

// The same text as UTF-8, as UTF-8 after a byte order mark, and as Windows-1252 bytes.
struct Encoded {
    const char* name;
    std::string bytes;
};
inline std::vector<Encoded> encodings(const std::string& utf8, const std::string& cp1252) {
    return {{"UTF-8", utf8}, {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8}, {"Windows-1252", cp1252}};
}

// The message type word a recorded box stands for, by its title.
inline std::string typeOf(const framework::MessageBoxRequest& request) {
    if (request.title == "System Error!") return "SYSERROR";
    if (request.title == "Fatal Error!") return "FATALERROR";
    if (request.title == "Data Entry Error!") return "DATAERROR";
    if (request.title == "System Message...") return "SYSINFO";
    if (request.title == "Procedure Request...") return "BIGQUESTION";
    return request.title;
}

class LoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir_ = dir_.path() / "data";
        ASSERT_TRUE(store::dbcbuilder(store::kCreateAll, "norvane", dataDir_).isOk());
        auto session = store::DataSession::open(dataDir_);
        ASSERT_TRUE(session.isOk()) << session.status().message();
        session_ = std::move(*session);
        auto workspace = ScrubWorkspace::open(*session_);
        ASSERT_TRUE(workspace.isOk()) << workspace.status().message();
        workspace_ = std::move(*workspace);
        statusStart_ = status_.events().size();  // after the database was made
    }

    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        auto file = dir_ / name;
        norvane::testing::writeFile(file, bytes);
        return file;
    }

    // FIELDLIST as "name:width" in fld order.
    std::vector<std::string> fieldNames() {
        std::vector<std::string> names;
        for (const FieldRow& row : fieldRows())
            names.push_back(row.fldname + ":" + std::to_string(row.fldsize));
        return names;
    }

    std::vector<FieldRow> fieldRows() {
        auto rows = workspace_->fields().rows();
        EXPECT_TRUE(rows.isOk()) << rows.status().message();
        return rows.isOk() ? *rows : std::vector<FieldRow>{};
    }

    // The records of a work table that are not marked deleted.
    Rows visible(std::string_view table = kImportfile) {
        Rows rows;
        const WorkTable* work = workspace_->table(table);
        if (!work) return rows;
        for (std::size_t row = 0; row < work->rowCount(); ++row) {
            if (work->isDeleted(row)) continue;
            auto& out = rows.emplace_back();
            for (std::size_t c = 0; c < work->columns().size(); ++c)
                out.emplace_back(work->value(row, c));
        }
        return rows;
    }

    // Every box shown so far as "TYPE: text".
    std::vector<std::string> messages() {
        std::vector<std::string> shown;
        for (const auto& request : prompter_.requests())
            shown.push_back(typeOf(request) + ": " + request.text);
        return shown;
    }

    // The status messages shown since the set-up, as (shown, text) with an empty text for a clear.
    std::vector<std::pair<bool, std::string>> statusShown() {
        std::vector<std::pair<bool, std::string>> shown;
        for (std::size_t i = statusStart_; i < status_.events().size(); ++i) {
            const auto& event = status_.events()[i];
            shown.emplace_back(event.kind == framework::StatusEvent::Kind::Show, event.text);
        }
        return shown;
    }

    norvane::testing::TempDir dir_;
    std::filesystem::path dataDir_;
    std::size_t statusStart_ = 0;
    framework::ScriptedPrompter prompter_;
    framework::RecordingStatus status_;
    framework::ScopedPorts ports_{framework::Ports{&prompter_, nullptr, &status_, nullptr}};
    std::unique_ptr<store::DataSession> session_;
    std::unique_ptr<ScrubWorkspace> workspace_;
};

}  // namespace norvane::scrub::testing
