#pragma once
// A fresh working folder with the whole database, recording ports, and helpers to seed and read
// DNCDATA and ACSTATS, for the tests of the national imports.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/recording_ports.h"
#include "framework/utilities.h"
#include "imports/national_readers.h"
#include "program/startup.h"
#include "temp_dir.h"

namespace norvane::imports::testing {

// A local date and time as the stamps show it, e.g. "2026-03-04 05:06:07".
std::time_t localTime(const std::string& stamp);

struct ZipEntry {
    std::string name;
    std::string content;
    std::string stamp;  // stored time, local; empty: now
};
// Writes a zip archive with these entries, compressed or (`stored`) as they are.
void writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries,
              bool stored = false);

class ImportTest : public ::testing::Test {
  protected:
    ImportTest();
    void SetUp() override;

    std::filesystem::path dataDir() const { return work_.dataDir(); }
    ReaderContext context(std::int64_t importbuffer = kDefaultImportBuffer) {
        return ReaderContext{dataDir(), &utilities_, importbuffer};
    }

    // Writes a file in the import folder with a modification time of `stamp`.
    std::filesystem::path file(const std::string& name, const std::string& text,
                               const std::string& stamp = "2026-03-04 05:06:07");

    // Every visible DNCDATA record as "AAA/NNNNNNN", in areaphone order.
    std::vector<std::string> numbers();
    // DNCDATA records, those marked deleted included.
    std::int64_t recordCount();
    // Every visible ACSTATS row as "type|areacode|count|exclude T/F|lastupdate", typeac order.
    std::vector<std::string> acstats();

    // Appends national records, "AAA/NNNNNNN" each, committed.
    void seedNumbers(const std::vector<std::string>& records);
    // Marks every record of a number deleted, committed.
    void seedDelete(int areacode, std::uint32_t phone);
    // Empties DNCDATA and ACSTATS.
    void clearTables();
    // Appends ACSTATS rows given as acstats() shows them.
    void seedStats(const std::vector<std::string>& rows);

    // The texts of the boxes shown so far, "TYPE-TITLE: text" with line breaks as \r.
    std::vector<std::string> boxes() const;

    norvane::testing::TempDir dir_;
    program::WorkFolder work_;
    std::filesystem::path importDir_;
    framework::ScriptedPrompter prompter_;
    framework::RecordingProgress progress_;
    framework::RecordingStatus status_;
    framework::RecordingBusyPointer busy_;
    framework::ScopedPorts ports_;
    framework::utilities utilities_;
};

}  // namespace norvane::imports::testing
