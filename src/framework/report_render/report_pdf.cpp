#include "framework/report_render/report_pdf.h"

#include <QGuiApplication>
#include <memory>

#include "framework/report_render/report_pages.h"

namespace norvane::framework {
namespace {

// A Qt application on the offscreen platform, made only when the process has none.
std::unique_ptr<QGuiApplication> offscreenApplication() {
    if (QCoreApplication::instance()) return nullptr;
    static int argc = 1;
    static char name[] = "norvane-cli";
    static char* argv[] = {name, nullptr};
    const QByteArray previous = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    if (previous.isNull())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", previous);
    return application;
}

// Qt's own warnings (a missing runtime folder, a file that cannot be opened) stay off the
// terminal while a PDF is written: a failure is reported as the call's status.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

Status writeReportPdf(const report::Document& document, const std::filesystem::path& file,
                      Paper paper) {
    const QtMessageHandler previous = qInstallMessageHandler(quiet);
    struct Restore {
        QtMessageHandler handler;
        ~Restore() { qInstallMessageHandler(handler); }
    } restore{previous};
    const auto application = offscreenApplication();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return Status::error("A PDF file can only be written by a program with a display.");
    const QPageSize::PageSizeId size = paper == Paper::A4 ? QPageSize::A4 : QPageSize::Letter;
    return writeReportPdfFile(document, QString::fromStdString(file.string()),
                              reportPageLayout(size));
}

}  // namespace norvane::framework
