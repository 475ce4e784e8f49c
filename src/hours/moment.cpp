#include "hours/moment.h"

#include <date/tz.h>
#include <cstdlib>

namespace norvane::hours {
namespace {

bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

Result<date::local_seconds> localOf(int y, int mo, int d, int h, int mi, int s,
                                    std::string_view text) {
    const date::year_month_day ymd =
        date::year{y} / date::month{unsigned(mo)} / date::day{unsigned(d)};
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59)
        return Status::invalid("\"" + std::string(text) + "\" is no valid date and time.");
    return date::local_seconds(date::local_days(ymd).time_since_epoch()) + std::chrono::hours(h) +
           std::chrono::minutes(mi) + std::chrono::seconds(s);
}

std::string offsetText(std::chrono::seconds offset) {
    const char sign = offset < std::chrono::seconds(0) ? '-' : '+';
    const long total = std::labs(long(offset.count())) / 60;
    std::string out(1, sign);
    out += char('0' + total / 600);
    out += char('0' + total / 60 % 10);
    out += ':';
    out += char('0' + total % 60 / 10);
    out += char('0' + total % 10);
    return out;
}

}  // namespace

const date::time_zone* userZone() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string_view name = tz;
        if (name.front() == ':') name.remove_prefix(1);
        if (auto at = name.find("zoneinfo/"); at != std::string_view::npos)
            name.remove_prefix(at + 9);
        try {
            return date::locate_zone(name);
        } catch (const std::exception&) {
        }
    }
    try {
        return date::current_zone();
    } catch (const std::exception&) {
        return date::locate_zone("Etc/UTC");
    }
}

Result<std::chrono::sys_seconds> parseMoment(std::string_view text, const date::time_zone* zone) {
    const Status bad =
        Status::invalid("\"" + std::string(text) +
                        "\" is no moment: write MM/DD/YYYY hh:mm:ss AM, or ISO 8601 with an offset "
                        "(2026-03-08T06:59:59Z, 2026-03-08T01:59:59-05:00).");
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (text.size() >= 10 && text[2] == '/' && text[5] == '/') {
        // MM/DD/YYYY hh:mm[:ss] AM
        if (!digitsAt(text, 0, 2, mo) || !digitsAt(text, 3, 2, d) || !digitsAt(text, 6, 4, y))
            return bad;
        std::size_t at = 10;
        if (at >= text.size() || text[at] != ' ') return bad;
        ++at;
        if (!digitsAt(text, at, 2, h) || text.size() < at + 5 || text[at + 2] != ':' ||
            !digitsAt(text, at + 3, 2, mi))
            return bad;
        at += 5;
        if (at < text.size() && text[at] == ':') {
            if (!digitsAt(text, at + 1, 2, s)) return bad;
            at += 3;
        }
        if (text.substr(at) != " AM" && text.substr(at) != " PM") return bad;
        if (h < 1 || h > 12) return bad;
        h = h % 12 + (text.substr(at) == " PM" ? 12 : 0);
        auto local = localOf(y, mo, d, h, mi, s, text);
        if (!local.isOk()) return local.status();
        try {
            return zone->to_sys(*local);
        } catch (const std::exception&) {
            return Status::invalid("\"" + std::string(text) + "\" is not one moment in " +
                                   std::string(zone->name()) +
                                   " (the clocks skip it or pass it twice); give it in ISO 8601 "
                                   "with an offset.");
        }
    }
    // YYYY-MM-DDThh:mm:ss followed by Z or +hh:mm / -hh:mm
    if (text.size() < 20 || !digitsAt(text, 0, 4, y) || text[4] != '-' ||
        !digitsAt(text, 5, 2, mo) || text[7] != '-' || !digitsAt(text, 8, 2, d) ||
        (text[10] != 'T' && text[10] != ' ') || !digitsAt(text, 11, 2, h) || text[13] != ':' ||
        !digitsAt(text, 14, 2, mi) || text[16] != ':' || !digitsAt(text, 17, 2, s))
        return bad;
    std::string_view rest = text.substr(19);
    int offsetMinutes = 0;
    if (rest == "Z") {
    } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':') {
        int oh = 0, om = 0;
        if (!digitsAt(rest, 1, 2, oh) || !digitsAt(rest, 4, 2, om) || om > 59) return bad;
        offsetMinutes = (oh * 60 + om) * (rest[0] == '-' ? -1 : 1);
    } else {
        return bad;
    }
    auto local = localOf(y, mo, d, h, mi, s, text);
    if (!local.isOk()) return local.status();
    return std::chrono::sys_seconds(local->time_since_epoch()) -
           std::chrono::minutes(offsetMinutes);
}

std::string isoLocal(std::chrono::sys_seconds moment, const date::time_zone* zone) {
    const date::sys_info info = zone->get_info(moment);
    return date::format("%FT%T", moment + info.offset) + offsetText(info.offset);
}

std::string usMinutes(std::chrono::sys_seconds moment, const date::time_zone* zone) {
    const auto local = zone->to_local(moment);
    return date::format("%m/%d/%Y %I:%M %p", date::floor<std::chrono::minutes>(local));
}

std::string spokenLocal(std::chrono::sys_seconds moment, const date::time_zone* zone) {
    const auto local = zone->to_local(moment);
    return date::format("%A %m/%d/%Y %I:%M %p ", date::floor<std::chrono::minutes>(local)) +
           zone->get_info(moment).abbrev;
}

}  // namespace norvane::hours
