// doimport_flatfull: full flat files, "DDD,DDDDDDD" per line.
//
// The file is parsed straight from large read blocks. A record is normally 12 bytes (11 and a line
// feed) or 13 (with a carriage return); the parser checks those first and falls back to finding
// the line end only for a line of another length, which it then reports as bad unless it is empty.
// Records of one area code come in runs, so they are handed to the national table a run at a time.
//
// Whole-list load: one pass appends every record to DNCDATA (duplicates kept as copies), the
// bitmaps are written ("posting"), and the counts come from the table itself.
// Area-code replacement: a first pass finds the file's area codes and checks its lines; their
// numbers in DNCDATA are marked deleted; a second pass inserts the file's numbers.

#include <array>
#include <bitset>
#include <chrono>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "framework/ports.h"
#include "imports/bad_lines.h"
#include "imports/block_reader.h"
#include "imports/file_stamp.h"
#include "imports/import_figures.h"
#include "imports/national_readers.h"
#include "imports/reader_session.h"
#include "imports/record_parsers.h"
#include "platform/parallel.h"

namespace norvane::imports {
namespace {

using Clock = std::chrono::steady_clock;
using detail::areaText;
using detail::notImported;
using detail::ReaderSession;

constexpr std::string_view kTitle = "Importing DNC List File...Please Wait...";
constexpr std::string_view kWhat = "an area code from 001 to 999 and a number";

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Scan {
    std::int64_t offset = 0;  // of the text being parsed, in the file
    std::int64_t line = 0;    // lines seen
    std::int64_t records = 0;
    BadLines bad;
    std::int64_t nextRefresh = 0;   // file offset of the next window refresh
    std::int64_t refreshBytes = 0;  // whole blocks between refreshes
};

// Parses the whole lines of `text` (and the rest as a last line when `endsLine`), handing each
// record to `sink.record(areacode, phone)` (false: the record will not be stored, and its line is
// reported with the bad ones) and calling `sink.refresh(scan)` at each refresh
// offset. Returns the bytes used.
template <class Sink>
std::size_t parseFlatFull(std::string_view text, bool endsLine, Scan& scan, Sink& sink) {
    const char* base = text.data();
    const std::size_t n = text.size();
    std::size_t p = 0;
    while (p < n) {
        if (scan.offset + static_cast<std::int64_t>(p) >= scan.nextRefresh) {
            scan.offset += static_cast<std::int64_t>(p);
            sink.refresh(scan);
            scan.offset -= static_cast<std::int64_t>(p);
            scan.nextRefresh += scan.refreshBytes;
        }
        if (p + 12 <= n) {
            const char* s = base + p;
            std::size_t length = s[11] == '\n'                                   ? 12
                                 : s[11] == '\r' && p + 13 <= n && s[12] == '\n' ? 13
                                                                                 : 0;
            if (length) {
                std::int32_t area = digitsValue(s, 3);
                std::int32_t phone = digitsValue(s + 4, 7);
                if (s[3] == ',' && isRegistryAreacode(area) && phone >= 0) {
                    ++scan.line;
                    ++scan.records;
                    if (!sink.record(area, static_cast<std::uint32_t>(phone)))
                        scan.bad.note(scan.line);
                    p += length;
                    continue;
                }
            }
        }
        const void* found = std::memchr(base + p, '\n', n - p);
        std::size_t end =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - base) : n;
        if (!found && !endsLine) break;
        ++scan.line;
        int area = 0;
        std::uint32_t phone = 0;
        switch (parseFlatFullLine(withoutCarriageReturn(text.substr(p, end - p)), area, phone)) {
            case LineKind::Record:
                ++scan.records;
                if (!sink.record(area, phone)) scan.bad.note(scan.line);
                break;
            case LineKind::Empty:
                break;
            case LineKind::Bad:
                scan.bad.note(scan.line);
                break;
        }
        p = found ? end + 1 : n;
    }
    scan.offset += static_cast<std::int64_t>(p);
    return p;
}

// Appends runs of records of one area code to DNCDATA.
class RunAppender {
  public:
    explicit RunAppender(store::NationalTable& national) : national_(national) {
        phones_.reserve(1 << 16);
    }
    void add(int areacode, std::uint32_t phone) {
        if (areacode != areacode_ || phones_.size() == phones_.capacity()) {
            flush();
            areacode_ = areacode;
        }
        phones_.push_back(phone);
        ++counts_[static_cast<std::size_t>(areacode)];
    }
    void flush() {
        if (!phones_.empty() && status_.isOk())
            status_ = national_.appendNumbers(areacode_, phones_);
        phones_.clear();
    }
    const Status& status() const { return status_; }
    std::int64_t count(int areacode) const { return counts_[static_cast<std::size_t>(areacode)]; }
    int areacode() const { return areacode_; }

  private:
    store::NationalTable& national_;
    std::vector<std::uint32_t> phones_;
    int areacode_ = -1;
    Status status_;
    std::array<std::int64_t, 1000> counts_{};
};

struct LoadSink {
    RunAppender* appender = nullptr;  // whole-list load: records go straight to DNCDATA
    std::bitset<1000> areas;          // area-code replacement: the file's area codes
    framework::ProgressWindow* progress = nullptr;
    std::int64_t estimated = 0;
    Clock::time_point start;

    bool record(int areacode, std::uint32_t phone) {
        if (appender) {
            appender->add(areacode, phone);
            return true;
        }
        // A replacement stores no number 0, but the area code still loses its earlier numbers:
        // such a line is the way to empty an area code, not a fault to report.
        areas.set(static_cast<std::size_t>(areacode));
        return true;
    }
    void refresh(const Scan& scan) {
        progress->update(std::min(100.0, percentOf(scan.records, estimated)),
                         loadingCaption(scan.records, estimated, secondsSince(start)));
    }
};

struct InsertSink {
    RunAppender* appender = nullptr;
    const std::bitset<1000>* cleaned = nullptr;  // the area codes whose numbers were removed
    framework::ProgressWindow* progress = nullptr;
    std::int64_t total = 0;
    std::int64_t done = 0;
    RefreshStep step{0};

    bool record(int areacode, std::uint32_t phone) {
        if (step.due(done))
            progress->update(percentOf(done, total),
                             "Updating Area Code Stats..." + areaText(areacode));
        ++done;
        if (phone == 0 || !cleaned->test(static_cast<std::size_t>(areacode))) return false;
        appender->add(areacode, phone);
        return true;
    }
    void refresh(const Scan&) {}
};

// The records of one piece of a block, parsed apart from the others: the numbers in file order,
// cut into runs of one area code.
struct PieceSink {
    struct Run {
        int areacode;
        std::size_t count;
    };
    std::vector<std::uint32_t> phones;
    std::vector<Run> runs;

    bool record(int areacode, std::uint32_t phone) {
        if (runs.empty() || runs.back().areacode != areacode) runs.push_back({areacode, 0});
        ++runs.back().count;
        phones.push_back(phone);
        return true;
    }
    void refresh(const Scan&) {}
};

// The whole-list load's parser: each block is cut at line ends into pieces that are parsed on
// several threads, each into its own lists; the lists are then appended to DNCDATA in the file's
// order, so the table, the line numbers and the counts come out as from one pass.
class ParallelLoad {
  public:
    static constexpr std::size_t kBlockBytes = std::size_t{64} << 20;
    static constexpr std::size_t kPieceBytes = std::size_t{2} << 20;

    ParallelLoad(store::NationalTable& national, Scan& scan, LoadSink& refresh)
        : national_(national), scan_(scan), refresh_(refresh) {}

    // Parses the whole lines of `text` (all of it when `endsLine`); returns the bytes used.
    std::size_t parse(std::string_view text, bool endsLine) {
        std::size_t whole = text.size();
        if (!endsLine) {
            std::size_t last = text.rfind('\n');
            whole = last == std::string_view::npos ? 0 : last + 1;
        }
        // Pieces end at a line start: after about kPieceBytes, and at every refresh offset, so
        // that each refresh falls on a piece's start and shows the records before it.
        std::vector<std::string_view> pieces;
        std::int64_t refreshAt = scan_.nextRefresh;
        for (std::size_t from = 0; from < whole;) {
            std::size_t cut = lineStartFrom(text, whole, from + kPieceBytes);
            while (refreshAt - scan_.offset <= static_cast<std::int64_t>(from))
                refreshAt += scan_.refreshBytes;
            if (refreshAt - scan_.offset < static_cast<std::int64_t>(cut))
                cut =
                    lineStartFrom(text, whole, static_cast<std::size_t>(refreshAt - scan_.offset));
            pieces.push_back(text.substr(from, cut - from));
            from = cut;
        }
        if (pieces.size() > parsed_.size()) parsed_.resize(pieces.size());
        if (scans_.size() < pieces.size()) scans_.resize(pieces.size());
        platform::forEachIndex(pieces.size(), kMostThreads, [&](std::size_t i) {
            PieceSink& sink = parsed_[i];
            sink.phones.clear();
            sink.runs.clear();
            sink.phones.reserve(pieces[i].size() / 12 + 1);
            scans_[i] = Scan{};
            scans_[i].nextRefresh = INT64_MAX;
            parseFlatFull(pieces[i], true, scans_[i], sink);
        });
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (scan_.offset >= scan_.nextRefresh) {
                refresh_.refresh(scan_);
                scan_.nextRefresh += scan_.refreshBytes;
            }
            const Scan& piece = scans_[i];
            if (piece.bad.count > 0) {
                if (scan_.bad.count == 0) scan_.bad.firstLine = scan_.line + piece.bad.firstLine;
                scan_.bad.count += piece.bad.count;
            }
            scan_.line += piece.line;
            scan_.records += piece.records;
            const std::uint32_t* phones = parsed_[i].phones.data();
            for (const PieceSink::Run& run : parsed_[i].runs) {
                runs_.push_back({run.areacode, {phones, run.count}});
                counts_[static_cast<std::size_t>(run.areacode)] +=
                    static_cast<std::int64_t>(run.count);
                phones += run.count;
            }
            scan_.offset += static_cast<std::int64_t>(pieces[i].size());
        }
        if (status_.isOk()) status_ = national_.appendRuns(runs_);
        runs_.clear();
        return whole;
    }

    const Status& status() const { return status_; }
    // The records the file gave each area code.
    std::int64_t count(int areacode) const { return counts_[static_cast<std::size_t>(areacode)]; }

  private:
    static constexpr unsigned kMostThreads = 16;
    // The first line start at or after `pos` in text[0, whole) (`whole` when there is none).
    static std::size_t lineStartFrom(std::string_view text, std::size_t whole, std::size_t pos) {
        if (pos >= whole) return whole;
        if (pos == 0 || text[pos - 1] == '\n') return pos;
        std::size_t newline = text.substr(0, whole).find('\n', pos);
        return newline == std::string_view::npos ? whole : newline + 1;
    }

    store::NationalTable& national_;
    Scan& scan_;
    LoadSink& refresh_;
    std::vector<PieceSink> parsed_;
    std::vector<Scan> scans_;
    std::vector<store::NationalTable::NumberRun> runs_;
    Status status_;
    std::array<std::int64_t, 1000> counts_{};
};

// Bytes between refreshes: whole blocks, so that a file gets at most about a thousand.
std::int64_t refreshBytes(std::int64_t blockSize, std::int64_t fileSize) {
    std::int64_t blocks = fileSize / blockSize / kRefreshesPerPass + 1;
    return blocks * blockSize;
}

// The records a file of `size` bytes holds, judged by its first line's end.
std::int64_t estimateRecords(std::string_view firstBytes, std::int64_t size) {
    bool crlf = firstBytes.size() >= 13 && firstBytes[11] == '\r' && firstBytes[12] == '\n';
    return size / (crlf ? 13 : 12);
}

}  // namespace

ReadOutcome doimport_flatfull(const ReaderContext& context, const std::filesystem::path& file,
                              bool wholeList) {
    framework::ProgressWindow& progress = *framework::ports().progress;
    auto stamp = fileStamp(file);
    const Clock::time_point start = Clock::now();
    const std::int64_t blockSize =
        context.importbuffer > 0 ? context.importbuffer : kDefaultImportBuffer;
    auto reader =
        BlockReader::open(file, wholeList ? ParallelLoad::kBlockBytes : BlockReader::kBufferBytes);
    progress.open(std::string(kTitle));
    if (!reader.isOk() || !stamp.isOk()) {
        context.utilities->msgbox(
            "A File System Object Reference could not be created!\r\rCheck your file selection "
            "and try again!",
            framework::msgtype::kSysError);
        progress.close();
        return ReadOutcome::Failed;
    }
    auto session = ReaderSession::open(context.dataDir, context.emptyFirst);
    if (!session.isOk()) {
        progress.close();
        return notImported(context, file, session.status());
    }
    ReaderSession& tables = **session;
    store::NationalTable& national = tables.national();
    AreaStats& stats = tables.stats();
    auto failed = [&](const Status& why) {
        progress.close();
        return notImported(context, file, why);
    };

    // What the table holds already (nothing once it was emptied for the whole list).
    std::vector<std::pair<int, std::int64_t>> before;
    if (wholeList) {
        auto held = national.areaCounts();
        if (!held.isOk()) return failed(held.status());
        before = std::move(*held);
    }

    // Load.
    Scan scan;
    scan.refreshBytes = refreshBytes(blockSize, (*reader)->size());
    RunAppender appender(national);
    LoadSink load;
    load.appender = nullptr;
    load.progress = &progress;
    load.start = start;
    ParallelLoad parallel(national, scan, load);
    bool estimated = false;
    auto parse = [&](std::string_view text, bool endsLine) -> std::size_t {
        if (!estimated) {
            load.estimated = estimateRecords(text, reader->get()->size());
            estimated = true;
        }
        return wholeList ? parallel.parse(text, endsLine)
                         : parseFlatFull(text, endsLine, scan, load);
    };
    Status read = (*reader)->run(parse);
    if (!read.isOk()) return failed(read);
    if (!parallel.status().isOk()) return failed(parallel.status());
    reader->reset();
    progress.complete();

    // Post.
    const Clock::time_point postStart = Clock::now();
    progress.update(0, "Posting DNC Data");
    if (wholeList) {
        if (Status flushed = national.flush(); !flushed.isOk()) return failed(flushed);
    }
    progress.update(100, postingCaption(scan.records, secondsSince(postStart)));
    progress.complete();

    if (!wholeList) {
        // Clean: the file's area codes lose every earlier number.
        std::vector<int> areas;
        for (int areacode = 1; areacode < 1000; ++areacode)
            if (load.areas.test(static_cast<std::size_t>(areacode))) areas.push_back(areacode);
        for (std::size_t i = 0; i < areas.size(); ++i) {
            progress.update(
                percentOf(static_cast<std::int64_t>(i), static_cast<std::int64_t>(areas.size())),
                "Cleaning DNC Data...");
            if (Status s = national.deleteArea(areas[i]); !s.isOk()) return failed(s);
            stats.ensure(areas[i]);
            stats.setCount(areas[i], 0);
            stats.setStamp(areas[i], *stamp);
        }
        progress.complete();

        // Insert the file's numbers.
        auto again = BlockReader::open(file);
        if (!again.isOk()) return failed(again.status());
        Scan insertScan;
        insertScan.nextRefresh = INT64_MAX;
        InsertSink insert;
        insert.appender = &appender;
        insert.cleaned = &load.areas;
        insert.progress = &progress;
        insert.total = scan.records;
        insert.step = RefreshStep(scan.records);
        Status reread = (*again)->run([&](std::string_view text, bool endsLine) {
            std::size_t used = parseFlatFull(text, endsLine, insertScan, insert);
            appender.flush();
            return used;
        });
        if (!reread.isOk()) return failed(reread);
        if (!appender.status().isOk()) return failed(appender.status());
        for (int areacode : areas) stats.addCount(areacode, appender.count(areacode));
        progress.complete();
    } else {
        // The counts are the table's before the load plus what the parse appended to each area
        // code (on an emptied table, the parse's alone).
        std::array<std::int64_t, 1000> counts{};
        for (auto [areacode, count] : before) counts[static_cast<std::size_t>(areacode)] = count;
        std::vector<std::pair<int, std::int64_t>> groups;
        for (int areacode = 0; areacode < 1000; ++areacode) {
            std::int64_t count =
                counts[static_cast<std::size_t>(areacode)] + parallel.count(areacode);
            if (count > 0) groups.emplace_back(areacode, count);
        }
        stats.zeroAllCounts();
        for (std::size_t i = 0; i < groups.size(); ++i) {
            auto [areacode, count] = groups[i];
            progress.update(
                percentOf(static_cast<std::int64_t>(i), static_cast<std::int64_t>(groups.size())),
                "Updating Area Code Stats... " + areaText(areacode));
            if (stats.has(areacode)) {
                stats.setCount(areacode, count);
            } else {
                stats.ensure(areacode);
                stats.setCount(areacode, count);
                stats.setStamp(areacode, *stamp);
            }
        }
        progress.complete();
    }

    if (Status s = tables.finish(); !s.isOk()) return failed(s);
    progress.close();
    reportBadLines(*context.utilities, file, scan.bad, kWhat);
    return ReadOutcome::Imported;
}

}  // namespace norvane::imports
