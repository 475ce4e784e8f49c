#pragma once
// The Scrub Certificate: one audit entry in words on one page, printed through the program's
// report engine (the desktop's preview, norvane-cli's PDF file).

#include "audit/audit_log.h"
#include "framework/report_document.h"

namespace norvane::audit {

inline constexpr const char* kCertificateTitle = "Scrub Certificate";

// The certificate of an entry: what ran, when, by whom; the files with their sizes and SHA-256;
// the lists' dates it relied on and whether each was within the Compliance Days; the counts by
// result code; the entry's hash. `printed` is the moment shown on the page.
framework::report::Document scrubCertificate(const Entry& entry, const std::string& printed);

}  // namespace norvane::audit
