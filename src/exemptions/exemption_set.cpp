/*
 * Keeps the exemptions in memory, sorted by phone number, and answers whether a number is exempt
 * on a given day. Loading reads EXEMPTS in one scan or in parallel parts, drops records that can
 * never be in force, sorts by number and then records where each area code begins, which the
 * lookup relies on. A query finds a number's entries, has the rules compute each one's reach under
 * the states involved, and picks the best one in force. The listing works on the table directly
 * and shows unusable records too. Results point into the set and the rules, so both must outlive
 * them.
 */
#include "exemptions/exemption_set.h"

#include <algorithm>
#include <limits>
#include <thread>

#include <fmt/format.h>

#include "exemptions/calendar.h"
#include "framework/resource_files.h"
#include "platform/text.h"
#include "store/national_table.h"

namespace norvane::exemptions {
namespace {

// The ten-digit number of an area code and phone text; nullopt unless they are 3 and 7 digits.
std::optional<std::uint64_t> numberOf(std::string_view areacode, std::string_view phone) {
    // With the lengths fixed, joining the digits loses nothing: "212" and "5550100" become
    // 2125550100. Leading zeros vanish from the value but still place the number in the right
    // area.
    if (areacode.size() != 3 || phone.size() != 7) return std::nullopt;
    std::uint64_t number = 0;
    for (std::string_view part : {areacode, phone})
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            number = number * 10 + std::uint64_t(c - '0');
        }
    return number;
}

// Looks up the column positions once per table, so that reading a record needs no search by name.
struct Fields {
    int areacode, phone, kind, exdate, enddate, note, dateadded;
    explicit Fields(const store::TableDef& def)
        : areacode(def.fieldIndex("areacode")),
          phone(def.fieldIndex("phone")),
          kind(def.fieldIndex("kind")),
          exdate(def.fieldIndex("exdate")),
          enddate(def.fieldIndex("enddate")),
          note(def.fieldIndex("note")),
          dateadded(def.fieldIndex("dateadded")) {}
};

// Returns a reference into the record, valid as long as the record is. A field of another type
// makes std::get throw.
const std::string& text(const store::Record& record, int field) {
    return std::get<std::string>(record.values[std::size_t(field)]);
}
const store::Date& date(const store::Record& record, int field) {
    return std::get<store::Date>(record.values[std::size_t(field)]);
}

// The exemption a record stands for, or nullopt when it can never be in force.
std::optional<Exemption> exemptionOf(const store::Record& record, const Fields& f) {
    if (record.deleted) return std::nullopt;
    auto number = numberOf(text(record, f.areacode), text(record, f.phone));
    const std::string& k = text(record, f.kind);
    // The kind's length is checked before k[0] is read. A blank start date is refused because the
    // limits are counted from it.
    if (!number || k.size() != 1 || !isKind(k[0]) || date(record, f.exdate).isBlank())
        return std::nullopt;
    return Exemption{*number, k[0], date(record, f.exdate), date(record, f.enddate), record.recno};
}

}  // namespace

namespace {

// Appends the exemptions of EXEMPTS's records `recnos` that can ever be in force, in record order.
Status readExemptions(store::DataSession& session, store::RecnoRange recnos,
                      std::vector<Exemption>& out) {
    auto table = session.useTable("EXEMPTS", store::OpenMode::Shared);
    if (!table.isOk()) return table.status();
    // The largest value marks a range with no fixed end; its size says nothing about the number of
    // records, so nothing is reserved for it.
    if (recnos.last != std::numeric_limits<std::int64_t>::max())
        out.reserve(out.size() +
                    std::size_t(std::max<std::int64_t>(recnos.last - recnos.first + 1, 0)));
    // The fields the probe needs, straight from their stored text (many records, few fields).
    constexpr std::string_view kFields[] = {"areacode", "phone", "kind", "exdate", "enddate"};
    return (*table)->scanStoredText(
        kFields,
        [&](std::int64_t recno, std::span<const std::string_view> values) {
            auto number = numberOf(values[0], values[1]);
            // A record that fails a test is passed over by returning true, which lets the scan go
            // on.
            if (!number || values[2].size() != 1 || !isKind(values[2][0])) return true;
            const store::Date date = store::dateFromStorage(values[3]);
            if (date.isBlank()) return true;
            out.push_back({*number, values[2][0], date, store::dateFromStorage(values[4]), recno});
            return true;
        },
        recnos);
}

bool byNumber(const Exemption& a, const Exemption& b) {
    return a.number < b.number;
}

// Orders exemptions given in record order by number, each number's in record order: a stable
// radix sort of the numbers (below 2^36) in three passes of 12 bits over keys that carry each
// entry's position, then the entries moved into that order.
void sortByNumber(std::vector<Exemption>& entries) {
    const std::size_t n = entries.size();
    // 28 bits of position and 36 bits of number fill a 64-bit key exactly.
    constexpr int kPositionBits = 28;
    // Input already in order, including empty input, needs neither the keys nor the copy.
    if (std::is_sorted(entries.begin(), entries.end(), byNumber)) return;
    // A position or number too large for its share of the key would corrupt the other part, so
    // such input takes the ordinary stable sort, which gives the same order. Ten-digit numbers
    // stay well below 2^36.
    if (n >= (std::size_t(1) << kPositionBits) ||
        !std::all_of(entries.begin(), entries.end(),
                     [](const Exemption& e) { return e.number < (std::uint64_t(1) << 36); })) {
        std::stable_sort(entries.begin(), entries.end(), byNumber);
        return;
    }
    std::vector<std::uint64_t> keys(n), spare(n);
    for (std::size_t i = 0; i < n; ++i)
        keys[i] = entries[i].number << kPositionBits | std::uint64_t(i);
    // The shifts are 28, 40 and 52, lowest digits first. This works because each pass is stable
    // and so keeps the order the earlier passes made among equal digits.
    for (int shift = kPositionBits; shift < kPositionBits + 36; shift += 12) {
        std::vector<std::uint32_t> counts(4097, 0);
        // Counting one slot higher makes the running sums the start positions. For digits 5, 3, 5
        // the sums give counts[3] = 0 and counts[5] = 1, so the 3 goes to place 0 and the fives to
        // 1 and 2.
        for (std::uint64_t key : keys) ++counts[((key >> shift) & 4095) + 1];
        for (std::size_t b = 1; b < counts.size(); ++b) counts[b] += counts[b - 1];
        // Advancing the start after each placement keeps equal digits in their incoming order.
        for (std::uint64_t key : keys) spare[counts[(key >> shift) & 4095]++] = key;
        keys.swap(spare);
    }
    std::vector<Exemption> sorted;
    sorted.reserve(n);
    // The low 28 bits are the entry's original position, so each entry is copied once, after the
    // order is known.
    for (std::uint64_t key : keys)
        sorted.push_back(entries[key & ((std::uint64_t(1) << kPositionBits) - 1)]);
    entries = std::move(sorted);
}

}  // namespace

Result<ExemptionSet> ExemptionSet::load(store::DataSession& session) {
    ExemptionSet set;
    NORVANE_RETURN_IF_ERROR(readExemptions(session, {}, set.entries_));
    set.index();
    return set;
}

Result<ExemptionSet> ExemptionSet::loadInParts(const store::StoreAddress& address,
                                               const std::filesystem::path& dataDir, int parts,
                                               std::int64_t partRecords) {
    // This session finds the table's size and afterwards reads the first part on the calling
    // thread.
    auto first = store::DataSession::openAt(address, dataDir);
    if (!first.isOk()) return first.status();
    std::int64_t last = 0;
    {
        auto table = (*first)->useTable("EXEMPTS", store::OpenMode::Shared);
        if (!table.isOk()) return table.status();
        auto recno = (*table)->lastRecno();
        if (!recno.isOk()) return recno.status();
        last = *recno;
    }
    // A small table is not worth more sessions.
    parts = int(std::clamp<std::int64_t>(last / std::max<std::int64_t>(partRecords, 1), 1,
                                         std::max(parts, 1)));
    // Part p covers p * step + 1 to (p + 1) * step. With 10 records in 3 parts the step is 4: 1 to
    // 4, 5 to 8, and from 9 on. The added 1 keeps the step above zero for an empty table.
    const std::int64_t step = last / parts + 1;
    // The last part is left open, so records added after the size was read still fall into a
    // range.
    constexpr std::int64_t kEnd = std::numeric_limits<std::int64_t>::max();
    // Sized before the threads start: each thread writes just its own elements and nothing
    // reallocates, so no lock is needed.
    std::vector<std::vector<Exemption>> read(static_cast<std::size_t>(parts));
    std::vector<Status> status(static_cast<std::size_t>(parts), Status::ok());
    {
        std::vector<std::thread> readers;
        for (int part = 1; part < parts; ++part)
            readers.emplace_back([&, part] {
                // Each thread opens a session of its own instead of sharing the first one.
                auto session = store::DataSession::openAt(address, dataDir);
                const std::int64_t to = part + 1 == parts ? kEnd : (part + 1) * step;
                status[std::size_t(part)] =
                    session.isOk()
                        ? readExemptions(**session, {part * step + 1, to}, read[std::size_t(part)])
                        : session.status();
                sortByNumber(read[std::size_t(part)]);
            });
        status[0] = readExemptions(**first, {1, parts == 1 ? kEnd : step}, read[0]);
        sortByNumber(read[0]);
        // Must come before the results are read below, and before the thread objects are
        // destroyed, since destroying a joinable thread ends the program.
        for (std::thread& reader : readers) reader.join();
    }
    ExemptionSet set;
    std::size_t total = 0;
    for (std::size_t part = 0; part < read.size(); ++part) {
        // When several parts fail, the status of the lowest part is returned, whichever thread
        // finished first.
        if (!status[part].isOk()) return status[part];
        total += read[part].size();
    }
    // The parts merged: of equal numbers, the earlier part's (the lower record numbers) first.
    set.entries_.reserve(total);
    // Holds the merge position in each part; the parts are already sorted, so comparing their
    // front entries is enough.
    std::vector<std::size_t> next(read.size(), 0);
    for (;;) {
        // The part count serves as "none found yet"; if it is still there after the loop, the
        // parts are used up. The strict comparison below leaves ties with the earlier part.
        std::size_t best = read.size();
        for (std::size_t part = 0; part < read.size(); ++part)
            if (next[part] < read[part].size() &&
                (best == read.size() ||
                 read[part][next[part]].number < read[best][next[best]].number))
                best = part;
        if (best == read.size()) break;
        set.entries_.push_back(read[best][next[best]++]);
    }
    // The merge has already put the entries in order, so just the area starts remain to be built.
    set.indexAreas();
    return set;
}

ExemptionSet ExemptionSet::of(std::vector<Exemption> exemptions) {
    ExemptionSet set;
    set.entries_ = std::move(exemptions);
    // sortByNumber keeps equal numbers in the order it receives them, so the caller's entries are
    // first brought into record order, as a table scan would give them.
    std::stable_sort(set.entries_.begin(), set.entries_.end(),
                     [](const Exemption& a, const Exemption& b) { return a.recno < b.recno; });
    set.index();
    return set;
}

void ExemptionSet::index() {
    sortByNumber(entries_);
    indexAreas();
}

void ExemptionSet::indexAreas() {
    std::size_t at = 0;
    // One pass serves the whole table because the position only moves forward. Area 212 starts at
    // the first number not below 2,120,000,000. The extra slot 1000 closes area 999, so a lookup
    // can read the next start without a special case.
    for (std::size_t area = 0; area <= 1000; ++area) {
        while (at < entries_.size() && entries_[at].number < area * 10'000'000) ++at;
        areaStart_[area] = std::uint32_t(at);
    }
}

std::span<const Exemption> ExemptionSet::find(std::uint64_t number) const {
    const std::uint64_t area = number / 10'000'000;
    // A number of more than ten digits has no area slot, and the array must not be read for it.
    if (area >= 1000) return {};
    auto first = entries_.begin() + areaStart_[area];
    auto last = entries_.begin() + areaStart_[area + 1];
    if (first == last) return {};
    // The search covers just the entries of this area; it needs entries_ sorted and the starts
    // rebuilt after each change.
    auto lower = std::lower_bound(first, last, number,
                                  [](const Exemption& e, std::uint64_t n) { return e.number < n; });
    // Equal numbers stand side by side in record order, so a walk to the end of the run collects
    // them. The span refers to the set's own storage.
    auto upper = lower;
    while (upper != last && upper->number == number) ++upper;
    return {lower, upper};
}

Result<ExemptionLimits> readLimits(const std::filesystem::path& workFolder,
                                   const std::filesystem::path& executable) {
    auto rulesFile = framework::findResource(kRulesFile, workFolder, executable);
    if (!rulesFile.isOk()) return rulesFile.status();
    auto rules = ExemptionRules::read(*rulesFile);
    if (!rules.isOk()) return rules.status();
    ExemptionLimits limits{std::move(*rules), {}};
    // The area codes' states are needed for states' limits; without any they still tell which
    // values of a record's state field name a state.
    auto areaFile = framework::findResource(kAreaStatesFile, workFolder, executable);
    if (!areaFile.isOk()) {
        // With federal rows alone the area table cannot change a limit, so a missing one is
        // accepted and the limits keep an empty table. With state rows it is an error, since those
        // limits would silently go unapplied.
        if (!limits.rules.hasStateRules()) return limits;
        return Status::notFound(fmt::format(
            "The exemption rules hold states' limits, which need the states of the area codes "
            "from {}: {}",
            kAreaStatesFile, areaFile.status().message()));
    }
    auto areas = AreaStates::read(*areaFile);
    if (!areas.isOk()) {
        // An unreadable or malformed area table is treated like a missing one.
        if (!limits.rules.hasStateRules()) return limits;
        return areas.status();
    }
    limits.areas = std::move(*areas);
    return limits;
}

std::vector<std::string> statesOf(const ExemptionLimits& limits, std::uint64_t number,
                                  std::span<const std::string> extra) {
    // The division drops the seven phone digits: 2125550100 / 10,000,000 = 212.
    auto own = limits.areas.states(int(number / 10'000'000));
    std::vector<std::string> states(own.begin(), own.end());
    // Adds the caller's states without repeating one. The comparison is exact, and the table's own
    // codes are upper case.
    for (const std::string& state : extra)
        if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
    return states;
}

std::optional<InForce> inForce(const ExemptionSet& set, const ExemptionLimits& limits,
                               std::uint64_t number, std::span<const std::string> states,
                               const store::Date& day) {
    const auto found = set.find(number);
    if (found.empty()) return std::nullopt;
    const std::vector<std::string> all = statesOf(limits, number, states);
    std::optional<InForce> best;
    for (const Exemption& exemption : found) {
        // The states are the same for each entry, but the reach depends on its kind and dates, so
        // it is computed per exemption.
        Reach reach = limits.rules.reach(exemption.kind, exemption.date, exemption.end, all);
        if (!reach.inForceOn(exemption.date, day)) continue;
        if (best) {
            const bool consent = exemption.kind == kind::kConsent;
            const bool bestConsent = best->exemption->kind == kind::kConsent;
            // A blank end counts as the furthest of all: it beats any date, and no date or second
            // blank beats it.
            const bool further = reach.endsOn.isBlank() ? !best->reach.endsOn.isBlank()
                                                        : !best->reach.endsOn.isBlank() &&
                                                              reach.endsOn > best->reach.endsOn;
            // Consent replaces a business relationship even when it ends sooner; within the same
            // group the later end wins. On a tie the entry already held stays, which is the one
            // with the lower record number.
            if (consent != bestConsent ? !consent : !further) continue;
        }
        // Stores a pointer into the set, not a copy, so the answer is valid only while the set is
        // unchanged.
        best = InForce{&exemption, std::move(reach)};
    }
    return best;
}

std::string exemptText(const InForce& found) {
    const std::string_view words = kindWords(found.exemption->kind);
    // The text names the last day in force, not the exclusive end: an end of 1 July is shown as 30
    // June.
    const store::Date last = found.reach.lastDay();
    if (last.isBlank()) return fmt::format("Exempt with no end date: {}", words);
    return fmt::format("Exempt until {}: {}", store::formatDate(last), words);
}

Result<std::vector<ListedExemption>> listExemptions(store::DataSession& session,
                                                    const ExemptionLimits& limits,
                                                    const store::Date& today,
                                                    std::optional<int> endingWithin) {
    auto table = session.use("EXEMPTS", store::OpenMode::Shared);
    if (!table.isOk()) return table.status();
    const Fields f((*table)->def());
    // The horizon day itself is included: 30 days from 1 March reach 31 March. Without a filter
    // the blank date is not used.
    const store::Date horizon = endingWithin ? addDays(today, *endingWithin) : store::Date{};
    std::vector<ListedExemption> list;
    store::ScanOptions options;
    options.orderTag = "areaphone";
    NORVANE_RETURN_IF_ERROR((*table)->scan(options, [&](const store::Record& record) {
        if (record.deleted) return true;
        ListedExemption item;
        item.areacode = text(record, f.areacode);
        item.phone = text(record, f.phone);
        const std::string& k = text(record, f.kind);
        // An empty kind is listed as a space, so that the record still appears.
        item.kind = k.empty() ? ' ' : k[0];
        item.date = date(record, f.exdate);
        item.end = date(record, f.enddate);
        item.note = text(record, f.note);
        item.recno = record.recno;
        // A record that can never be in force is listed too, but keeps the default reach, which is
        // not recognised.
        if (auto exemption = exemptionOf(record, f)) {
            item.reach = limits.rules.reach(exemption->kind, exemption->date, exemption->end,
                                            statesOf(limits, exemption->number));
        }
        if (endingWithin) {
            const store::Date last = item.reach.lastDay();
            // The filter keeps exemptions in force today whose last day falls by the horizon.
            // Those without an end are left out, as they are not about to run out.
            if (!item.reach.inForceOn(item.date, today) || last.isBlank() || last > horizon)
                return true;
        }
        list.push_back(std::move(item));
        return true;
    }));
    return list;
}

}  // namespace norvane::exemptions
