#pragma once
// scrub_history: the Scrub History screen, opened from the About screen. A grid of the audit
// log's entries, newest first (grdEntries); the chosen entry's details (txtDetails); Print
// Certificate (btnPrintCertificate) shows its Scrub Certificate in the print preview; Verify
// (btnVerify) checks the whole chain and says whether it holds.

#include <QPlainTextEdit>
#include <QTableWidget>

#include "audit/scrub_history.h"
#include "framework/widgets/std_form.h"

namespace norvane::program {

class scrub_history : public framework::stdform {
    Q_OBJECT
  public:
    explicit scrub_history(QWidget* parent = nullptr);

    void printCertificate();
    void verify();

  private:
    void build();
    void fill();
    void showDetails();

    audit::ScrubHistory logic_;
    QTableWidget* grid_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
};

}  // namespace norvane::program
