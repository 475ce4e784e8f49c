#include "store/buffered_table.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/text.h"

namespace norvane::store {
namespace {

constexpr std::size_t kPageRows = 128;
// Pages kept before the cache starts again; a screen shows a few dozen rows at a time.
constexpr std::size_t kMaxPages = 512;

bool holdsType(const Value& value, FieldType type) {
    switch (type) {
        case FieldType::Character:
        case FieldType::Memo:
            return std::holds_alternative<std::string>(value);
        case FieldType::Integer:
            return std::holds_alternative<std::int64_t>(value);
        case FieldType::Logical:
            return std::holds_alternative<bool>(value);
        case FieldType::Date:
            return std::holds_alternative<Date>(value);
        case FieldType::DateTime:
            return std::holds_alternative<DateTime>(value);
    }
    return false;
}

Record blankRecord(const TableDef& def, std::int64_t recno) {
    Record record;
    record.recno = recno;
    for (const auto& field : def.fields) record.values.push_back(blankValue(field.type));
    return record;
}

}  // namespace

BufferedTable::BufferedTable(SqlTable& table, const Environment& environment, Buffering buffering)
    : table_(table), environment_(environment), buffering_(buffering) {}

Status BufferedTable::setOrder(std::string_view tag) {
    if (!tag.empty() && !def().index(tag))
        return Status::invalid(fmt::format("Table {} has no index {}.", def().name, tag));
    NORVANE_RETURN_IF_ERROR(leaveCurrent());
    order_ = std::string(tag);
    return reload(0);
}

Status BufferedTable::requery() {
    return reload(currentRecno());
}

Status BufferedTable::reload(std::int64_t keep) {
    auto recnos = table_.recnosInOrder(order_, !hidesDeleted());
    if (!recnos.isOk()) return recnos.status();
    std::vector<std::int64_t> appended;
    for (const auto& [recno, pending] : pending_)
        if (pending.appended) appended.push_back(recno);
    std::sort(appended.begin(), appended.end(), std::greater<>());
    if (order_.empty())
        recnos->insert(recnos->end(), appended.begin(), appended.end());
    else
        recnos->insert(recnos->begin(), appended.begin(), appended.end());
    view_ = std::move(*recnos);
    pages_.clear();
    ++viewVersion_;
    current_ = keep != 0 ? rowOf(keep) : std::nullopt;
    if (!current_ && !view_.empty()) current_ = 0;
    return Status::ok();
}

std::optional<std::size_t> BufferedTable::rowOf(std::int64_t recno) const {
    auto it = std::find(view_.begin(), view_.end(), recno);
    if (it == view_.end()) return std::nullopt;
    return static_cast<std::size_t>(it - view_.begin());
}

Result<Record> BufferedTable::stored(std::size_t row) {
    std::size_t page = row / kPageRows;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        if (pages_.size() >= kMaxPages) pages_.clear();
        std::size_t first = page * kPageRows;
        std::size_t last = std::min(view_.size(), first + kPageRows);
        std::vector<std::int64_t> recnos;
        for (std::size_t r = first; r < last; ++r)
            if (view_[r] > 0) recnos.push_back(view_[r]);
        auto records = table_.readMany(recnos);
        if (!records.isOk()) return records.status();
        std::vector<Record> rows;
        rows.reserve(last - first);
        std::size_t next = 0;
        for (std::size_t r = first; r < last; ++r) {
            if (next < records->size() && (*records)[next].recno == view_[r])
                rows.push_back(std::move((*records)[next++]));
            else
                rows.push_back(blankRecord(def(), view_[r]));  // gone meanwhile, or appended
        }
        it = pages_.emplace(page, std::move(rows)).first;
    }
    return it->second[row - page * kPageRows];
}

Result<Record> BufferedTable::row(std::size_t row) {
    if (row >= view_.size())
        return Status::invalid(fmt::format("Table {} shows no row {}.", def().name, row + 1));
    if (auto it = pending_.find(view_[row]); it != pending_.end()) return it->second.edited;
    return stored(row);
}

BufferedTable::Pending* BufferedTable::currentPending() {
    if (!current_) return nullptr;
    auto it = pending_.find(view_[*current_]);
    return it == pending_.end() ? nullptr : &it->second;
}

const BufferedTable::Pending* BufferedTable::currentPending() const {
    if (!current_) return nullptr;
    auto it = pending_.find(view_[*current_]);
    return it == pending_.end() ? nullptr : &it->second;
}

Result<BufferedTable::Pending*> BufferedTable::pendingForCurrent() {
    if (!current_)
        return Status::invalid(fmt::format("Table {} has no current record.", def().name));
    if (Pending* pending = currentPending()) return pending;
    auto record = stored(*current_);
    if (!record.isOk()) return record.status();
    Pending pending;
    pending.asRead = *record;
    pending.edited = *record;
    pending.changed.assign(def().fields.size(), false);
    return &pending_.emplace(view_[*current_], std::move(pending)).first->second;
}

Status BufferedTable::leaveCurrent() {
    if (buffering_ != Buffering::Row || !currentHasPending()) return Status::ok();
    return commitRecord(currentRecno());
}

Status BufferedTable::go(std::size_t row) {
    if (row >= view_.size())
        return Status::invalid(fmt::format("Table {} shows no row {}.", def().name, row + 1));
    if (current_ == row) return Status::ok();
    std::int64_t target = view_[row];
    NORVANE_RETURN_IF_ERROR(leaveCurrent());
    current_ = rowOf(target);
    return Status::ok();
}

Status BufferedTable::goEnd() {
    NORVANE_RETURN_IF_ERROR(leaveCurrent());
    current_.reset();
    return Status::ok();
}

Status BufferedTable::skipOrLast() {
    if (!current_) return Status::ok();
    std::size_t at = *current_;
    std::int64_t recno = view_[at];
    NORVANE_RETURN_IF_ERROR(leaveCurrent());
    // The commit may have taken the record out of the view (deleted) or moved it (a new key).
    std::size_t next = at;
    if (auto row = rowOf(recno)) next = *row + 1;
    if (view_.empty())
        current_.reset();
    else
        current_ = std::min(next, view_.size() - 1);
    return Status::ok();
}

Result<bool> BufferedTable::seekPrefix(std::string_view prefix) {
    if (order_.empty())
        return Status::invalid(fmt::format("Table {} is in no index order.", def().name));
    NORVANE_RETURN_IF_ERROR(leaveCurrent());
    auto found = table_.seekPrefix(order_, prefix, !hidesDeleted());
    if (!found.isOk()) return found.status();
    current_ = found->has_value() ? rowOf(**found) : std::nullopt;
    return current_.has_value();
}

Status BufferedTable::setValue(std::string_view fieldName, Value value) {
    int index = def().fieldIndex(fieldName);
    if (index < 0)
        return Status::invalid(fmt::format("Table {} has no field {}.", def().name, fieldName));
    const FieldDef& field = def().fields[static_cast<std::size_t>(index)];
    if (!holdsType(value, field.type))
        return Status::invalid(fmt::format("Field {} of table {} takes another type of value.",
                                           field.name, def().name));
    if (auto* text = std::get_if<std::string>(&value)) {
        *text = std::string(platform::trimRight(*text));
        if (field.type == FieldType::Character &&
            platform::charCount(*text) > static_cast<std::size_t>(field.width))
            return Status::invalid(fmt::format("Field {} of table {} holds at most {} characters.",
                                               field.name, def().name, field.width));
    }
    if (!current_)
        return Status::invalid(fmt::format("Table {} has no current record.", def().name));
    if (const Pending* held = currentPending();
        held && held->edited.values[static_cast<std::size_t>(index)] == value)
        return Status::ok();
    if (!currentPending()) {
        auto record = stored(*current_);
        if (!record.isOk()) return record.status();
        if (record->values[static_cast<std::size_t>(index)] == value) return Status::ok();
    }
    auto pending = pendingForCurrent();
    if (!pending.isOk()) return pending.status();
    (*pending)->edited.values[static_cast<std::size_t>(index)] = std::move(value);
    (*pending)->changed[static_cast<std::size_t>(index)] = true;
    return Status::ok();
}

Status BufferedTable::appendBlank() {
    NORVANE_RETURN_IF_ERROR(leaveCurrent());
    std::int64_t recno = nextAppended_--;
    Pending pending;
    pending.asRead = blankRecord(def(), recno);
    pending.edited = pending.asRead;
    pending.changed.assign(def().fields.size(), false);
    pending.appended = true;
    pending_.emplace(recno, std::move(pending));
    std::size_t at = order_.empty() ? view_.size() : 0;
    view_.insert(view_.begin() + static_cast<std::ptrdiff_t>(at), recno);
    pages_.clear();
    ++viewVersion_;
    current_ = at;
    return Status::ok();
}

Status BufferedTable::markDeleted(bool deleted) {
    auto pending = pendingForCurrent();
    if (!pending.isOk()) return pending.status();
    Pending& held = **pending;
    held.edited.deleted = deleted;
    bool fieldsChanged =
        std::find(held.changed.begin(), held.changed.end(), true) != held.changed.end();
    if (!held.appended && !fieldsChanged && held.edited.deleted == held.asRead.deleted)
        pending_.erase(currentRecno());
    return Status::ok();
}

FieldState BufferedTable::fieldState(std::size_t field) const {
    const Pending* pending = currentPending();
    if (!pending || field >= pending->changed.size()) return FieldState::Unchanged;
    if (pending->appended)
        return pending->changed[field] ? FieldState::AppendedChanged : FieldState::Appended;
    return pending->changed[field] ? FieldState::Changed : FieldState::Unchanged;
}

bool BufferedTable::deletionChanged() const {
    const Pending* pending = currentPending();
    return pending && pending->edited.deleted != pending->asRead.deleted;
}

bool BufferedTable::isAppended() const {
    const Pending* pending = currentPending();
    return pending && pending->appended;
}

Result<Value> BufferedTable::oldValue(std::string_view fieldName) const {
    int index = def().fieldIndex(fieldName);
    if (index < 0)
        return Status::invalid(fmt::format("Table {} has no field {}.", def().name, fieldName));
    if (const Pending* pending = currentPending())
        return pending->asRead.values[static_cast<std::size_t>(index)];
    if (!current_)
        return Status::invalid(fmt::format("Table {} has no current record.", def().name));
    auto record = const_cast<BufferedTable*>(this)->stored(*current_);
    if (!record.isOk()) return record.status();
    return record->values[static_cast<std::size_t>(index)];
}

bool BufferedTable::currentHasPending() const {
    return currentPending() != nullptr;
}

Status BufferedTable::refuse(int number, std::string message) {
    lastError_ = CommitError{number, message};
    return Status::error(std::move(message));
}

Status BufferedTable::commitRecord(std::int64_t recno) {
    auto it = pending_.find(recno);
    if (it == pending_.end()) return Status::ok();
    lastError_ = CommitError{};
    Pending& pending = it->second;
    auto failed = [&](const Status& status) {
        if (status.code() == Status::Code::Busy) return refuse(kErrorRecordInUse, status.message());
        if (status.message().find("UNIQUE") != std::string::npos)
            return refuse(
                kErrorUniqueness,
                fmt::format("Uniqueness of an index of table {} is violated.", def().name));
        return refuse(kErrorWrite, status.message());
    };
    std::int64_t kept = recno;
    bool reorder = false;
    if (pending.appended) {
        if (pending.edited.deleted) {
            // A record deleted before it was ever written leaves nothing behind.
            pending_.erase(it);
            if (auto row = rowOf(recno)) removeRow(*row);
            pages_.clear();
            return Status::ok();
        }
        auto appended = table_.appendRecord(pending.edited.values);
        if (!appended.isOk()) return failed(appended.status());
        kept = *appended;
        if (auto row = rowOf(recno)) view_[*row] = kept;
        ++viewVersion_;
        reorder = !order_.empty();
    } else {
        auto written = table_.updateIfUnchanged(pending.asRead, pending.edited);
        if (!written.isOk()) return failed(written.status());
        if (!*written) {
            // What this screen read of the record is out of date: it is read afresh once the
            // changes are reverted.
            pages_.clear();
            return refuse(kErrorUpdateConflict,
                          fmt::format("Update conflict: another user changed record {} of table "
                                      "{} after it was read.",
                                      recno, def().name));
        }
        if (!order_.empty()) {
            std::string_view key = def().index(order_)->keyExpression;
            for (std::size_t i = 0; i < pending.changed.size(); ++i)
                if (pending.changed[i] && key.find(def().fields[i].name) != std::string_view::npos)
                    reorder = true;
        }
        if (pending.edited.deleted && hidesDeleted()) {
            pending_.erase(it);
            pages_.clear();
            if (auto row = rowOf(recno)) removeRow(*row);
            return Status::ok();
        }
    }
    pending_.erase(recno);
    pages_.clear();
    if (reorder) {
        std::int64_t current = currentRecno() == recno ? kept : currentRecno();
        return reload(current);
    }
    return Status::ok();
}

Status BufferedTable::commit() {
    if (buffering_ == Buffering::Row) {
        if (!currentHasPending()) return Status::ok();
        return commitRecord(currentRecno());
    }
    std::vector<std::int64_t> recnos;
    for (const auto& [recno, pending] : pending_) recnos.push_back(recno);
    for (std::int64_t recno : recnos) NORVANE_RETURN_IF_ERROR(commitRecord(recno));
    return Status::ok();
}

void BufferedTable::revert() {
    Pending* pending = currentPending();
    if (!pending) return;
    std::size_t at = *current_;
    bool appended = pending->appended;
    pending_.erase(view_[at]);
    // The record is shown, and edited next, as the table holds it now, not as it was read: after
    // a refused commit another user's change is what the table holds.
    pages_.clear();
    if (!appended) return;
    view_.erase(view_.begin() + static_cast<std::ptrdiff_t>(at));
    ++viewVersion_;
    if (view_.empty())
        current_.reset();
    else
        current_ = std::min(at, view_.size() - 1);
}

void BufferedTable::removeRow(std::size_t row) {
    view_.erase(view_.begin() + static_cast<std::ptrdiff_t>(row));
    pages_.clear();
    ++viewVersion_;
    if (current_ && *current_ > row) --*current_;
    if (current_ && *current_ >= view_.size())
        current_ = view_.empty() ? std::nullopt : std::optional(view_.size() - 1);
}

void BufferedTable::revertAll() {
    std::int64_t keep = currentRecno();
    bool any = false;
    for (const auto& [recno, pending] : pending_) any = any || pending.appended;
    pending_.clear();
    pages_.clear();
    if (!any) return;
    std::erase_if(view_, [](std::int64_t recno) { return recno < 0; });
    pages_.clear();
    ++viewVersion_;
    current_ = keep > 0 ? rowOf(keep) : std::nullopt;
    if (!current_ && !view_.empty()) current_ = 0;
}

bool chkchg(const BufferedTable& table) {
    if (table.buffering() == Buffering::Table && table.anyPending()) return true;
    if (table.deletionChanged() || table.isAppended()) return true;
    for (std::size_t i = 0; i < table.def().fields.size(); ++i)
        if (table.fieldState(i) != FieldState::Unchanged) return true;
    return false;
}

}  // namespace norvane::store
