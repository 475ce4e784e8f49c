#pragma once
// The Scrub History screen's logic: the audit entries newest first, one entry's details, its
// certificate and the check of the whole chain.

#include <filesystem>
#include <string>
#include <vector>

#include "audit/audit_log.h"
#include "framework/report_document.h"

namespace norvane::audit {

struct HistoryRow {
    std::int64_t number = 0;
    std::string time;  // local, with its offset
    std::string operation;
    std::string status;
    std::string files;  // the input files' names, then "->" and the outputs'
};

class ScrubHistory {
  public:
    explicit ScrubHistory(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

    // Reads the log afresh; fails when it cannot be read.
    Status load();
    // Newest first.
    const std::vector<HistoryRow>& rows() const { return rows_; }
    std::vector<std::string> details(std::size_t row) const;
    framework::report::Document certificate(std::size_t row, const std::string& printed) const;
    // The chain checked: whether it holds, and the sentence that says so.
    std::pair<bool, std::string> verify() const;

  private:
    const Entry& entryAt(std::size_t row) const;
    std::filesystem::path dataDir_;
    std::vector<Entry> entries_;  // number order
    std::vector<HistoryRow> rows_;
};

}  // namespace norvane::audit
