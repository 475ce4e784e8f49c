#include "imports/area_stats.h"

#include <fmt/format.h>

#include "imports/record_parsers.h"
#include "platform/text.h"

namespace norvane::imports {
namespace {

const std::string& textOf(const store::Value& value) {
    static const std::string kEmpty;
    const auto* text = std::get_if<std::string>(&value);
    return text ? *text : kEmpty;
}

std::int64_t numberOf(const store::Value& value) {
    const auto* number = std::get_if<std::int64_t>(&value);
    return number ? *number : 0;
}

}  // namespace

Result<AreaStats> AreaStats::load(store::SqlTable& acstats) {
    AreaStats stats(acstats);
    const store::TableDef& def = acstats.def();
    const int typeField = def.fieldIndex("type");
    const int areaField = def.fieldIndex("areacode");
    const int countField = def.fieldIndex("count");
    const int stampField = def.fieldIndex("lastupdate");
    Status scanned = acstats.scan({false, "typeac"}, [&](const store::Record& record) {
        if (platform::trim(textOf(record.values[typeField])) != kNationalListType) return true;
        std::string_view area = platform::trimRight(textOf(record.values[areaField]));
        if (area.size() != 3) return true;
        std::int32_t areacode = digitsValue(area.data(), 3);
        if (areacode < 0) return true;
        Row row;
        row.recno = record.recno;
        row.areacode = areacode;
        row.count = numberOf(record.values[countField]);
        if (const auto* stamp = std::get_if<store::DateTime>(&record.values[stampField]))
            row.lastupdate = *stamp;
        if (stats.first_[areacode] < 0)
            stats.first_[areacode] = static_cast<int>(stats.rows_.size());
        stats.rows_.push_back(row);
        return true;
    });
    if (!scanned.isOk()) return scanned;
    return stats;
}

AreaStats::Row& AreaStats::row(int areacode) {
    return rows_[static_cast<std::size_t>(first_[areacode])];
}

void AreaStats::ensure(int areacode) {
    if (has(areacode)) return;
    first_[areacode] = static_cast<int>(rows_.size());
    Row row;
    row.areacode = areacode;
    rows_.push_back(row);
}

void AreaStats::setCount(int areacode, std::int64_t count) {
    Row& r = row(areacode);
    if (r.count != count) r.countChanged = true;
    r.count = count;
}

void AreaStats::addCount(int areacode, std::int64_t count) {
    setCount(areacode, row(areacode).count + count);
}

void AreaStats::setStamp(int areacode, const store::DateTime& stamp) {
    Row& r = row(areacode);
    if (r.lastupdate != stamp) r.stampChanged = true;
    r.lastupdate = stamp;
}

std::int64_t AreaStats::count(int areacode) const {
    return has(areacode) ? rows_[static_cast<std::size_t>(first_[areacode])].count : 0;
}

void AreaStats::zeroAllCounts() {
    for (Row& r : rows_) {
        if (r.count != 0) r.countChanged = true;
        r.count = 0;
    }
}

Status AreaStats::save() {
    for (Row& r : rows_) {
        if (r.recno == 0) {
            auto recno = acstats_->appendRecord({std::string(kNationalListType),
                                                 fmt::format("{:03}", r.areacode),
                                                 std::int64_t{r.count}, false, r.lastupdate});
            if (!recno.isOk()) return recno.status();
            r.recno = *recno;
        } else {
            if (r.countChanged)
                NORVANE_RETURN_IF_ERROR(acstats_->update(r.recno, "count", std::int64_t{r.count}));
            if (r.stampChanged)
                NORVANE_RETURN_IF_ERROR(acstats_->update(r.recno, "lastupdate", r.lastupdate));
        }
        r.countChanged = r.stampChanged = false;
    }
    return Status::ok();
}

Status AreaStats::removeZeroCounts(store::SqlTable& acstats) {
    const int countField = acstats.def().fieldIndex("count");
    std::vector<std::int64_t> zero;
    Status scanned = acstats.scan({false, {}}, [&](const store::Record& record) {
        if (numberOf(record.values[countField]) == 0) zero.push_back(record.recno);
        return true;
    });
    if (!scanned.isOk()) return scanned;
    for (std::int64_t recno : zero) NORVANE_RETURN_IF_ERROR(acstats.markDeleted(recno));
    return Status::ok();
}

}  // namespace norvane::imports
