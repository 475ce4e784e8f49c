#include "imports/reader_session.h"

#include <fmt/format.h>

namespace norvane::imports::detail {

Result<std::unique_ptr<ReaderSession>> ReaderSession::open(const std::filesystem::path& dataDir,
                                                           bool emptyFirst) {
    auto session = store::DataSession::open(dataDir);
    if (!session.isOk()) return session.status();
    auto out = std::make_unique<ReaderSession>();
    out->session_ = std::move(*session);
    auto acstats = out->session_->useTable("ACSTATS", store::OpenMode::Exclusive);
    if (!acstats.isOk()) return acstats.status();
    auto national = out->session_->useNational(store::OpenMode::Exclusive);
    if (!national.isOk()) return national.status();
    out->acstats_ = *acstats;
    out->national_ = *national;
    NORVANE_RETURN_IF_ERROR(out->session_->begin());
    if (emptyFirst) {
        NORVANE_RETURN_IF_ERROR(out->acstats_->zap());
        NORVANE_RETURN_IF_ERROR(out->national_->zap());
    }
    auto stats = AreaStats::load(*out->acstats_);
    if (!stats.isOk()) return stats.status();
    out->stats_.emplace(std::move(*stats));
    return out;
}

Status ReaderSession::finish() {
    NORVANE_RETURN_IF_ERROR(stats_->save());
    NORVANE_RETURN_IF_ERROR(AreaStats::removeZeroCounts(*acstats_));
    NORVANE_RETURN_IF_ERROR(session_->commit());
    return session_->closeAll();
}

ReadOutcome notImported(const ReaderContext& context, const std::filesystem::path& file,
                        const Status& why) {
    context.utilities->msgbox(
        fmt::format("{}\r{}\r\rThis file was not imported; the national list is as it was "
                    "before it.",
                    file.string(), why.message()),
        framework::msgtype::kSysError);
    return ReadOutcome::Failed;
}

std::string areaText(int areacode) {
    return fmt::format("{:03}", areacode);
}

}  // namespace norvane::imports::detail
