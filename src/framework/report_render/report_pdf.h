#pragma once
// A report document written as a PDF file, for callers without Qt (norvane-cli).

#include <filesystem>

#include "framework/report_document.h"
#include "platform/status.h"

namespace norvane::framework {

enum class Paper { Letter, A4 };

// Writes the document to `file` as a PDF on the paper given, portrait, with 15 mm margins. Without
// a Qt application in the process, one runs on Qt's offscreen platform for the call (no display
// is needed). The file appears whole or not at all.
Status writeReportPdf(const report::Document& document, const std::filesystem::path& file,
                      Paper paper = Paper::Letter);

}  // namespace norvane::framework
