#include "scrub/classification.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/text.h"
#include "store/value.h"

namespace norvane::scrub {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the numbers of a table's `areaphone` key (area code + seven-character number) into a
// sorted list; keys that are not ten digits can never equal a ten-digit probe and are left out.
Result<std::vector<std::uint64_t>> readNumbers(store::DataSession& session,
                                               std::string_view table) {
    auto access = session.use(table, store::OpenMode::Shared);
    if (!access.isOk()) return access.status();
    const store::TableDef& def = (*access)->def();
    int areaField = def.fieldIndex("areacode");
    int phoneField = def.fieldIndex("phone");
    std::vector<std::uint64_t> numbers;
    store::ScanOptions options;
    options.includeDeleted = session.environment().showDeleted;
    NORVANE_RETURN_IF_ERROR((*access)->scan(options, [&](const store::Record& record) {
        std::string key = std::get<std::string>(record.values[areaField]) +
                          std::get<std::string>(record.values[phoneField]);
        int areacode = 0;
        std::uint32_t phone = 0;
        if (store::splitNumberKey(key, areacode, phone))
            numbers.push_back(std::uint64_t(areacode) * 10'000'000 + phone);
        return true;
    }));
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace

Result<std::unique_ptr<ClassificationLists>> ClassificationLists::open(
    store::DataSession& session) {
    auto national = session.useNational(store::OpenMode::Shared);
    if (!national.isOk()) return national.status();
    std::unique_ptr<ClassificationLists> lists(new ClassificationLists(**national));

    // The first ACSTATS row of each "NDNC" key, in index order, holds the no-sell flag.
    auto acstats = session.useTable("ACSTATS", store::OpenMode::Shared);
    if (!acstats.isOk()) return acstats.status();
    const store::TableDef& def = (*acstats)->def();
    int typeField = def.fieldIndex("type");
    int areaField = def.fieldIndex("areacode");
    int excludeField = def.fieldIndex("exclude");
    std::array<bool, 1000> seen{};
    store::ScanOptions options;
    options.includeDeleted = session.environment().showDeleted;
    options.orderTag = "typeac";
    NORVANE_RETURN_IF_ERROR((*acstats)->scan(options, [&](const store::Record& record) {
        if (platform::trimRight(std::get<std::string>(record.values[typeField])) != "NDNC")
            return true;
        std::string key = std::get<std::string>(record.values[areaField]);
        int areacode = 0;
        std::uint32_t unused = 0;
        if (!store::splitNumberKey(key + "0000000", areacode, unused) || seen[areacode])
            return true;
        seen[areacode] = true;
        lists->noSell_[areacode] = std::get<bool>(record.values[excludeField]);
        return true;
    }));

    // The state list is millions of numbers: read straight from its packed runs.
    auto states = session.useStates(store::OpenMode::Shared);
    if (!states.isOk()) return states.status();
    auto state = (*states)->numberSet();
    if (!state.isOk()) return state.status();
    lists->state_ = std::move(*state);
    auto company = readNumbers(session, "COMPDATA");
    if (!company.isOk()) return company.status();
    lists->company_ = std::move(*company);
    return lists;
}

void ClassificationLists::readArea(int areacode) {
    std::lock_guard lock(reading_);
    if (areasRead_[areacode].load(std::memory_order_relaxed)) return;  // read meanwhile
    auto area = national_.area(areacode);
    if (area.isOk())
        areas_[areacode] = *area;
    else if (failure_.isOk())
        failure_ = area.status();
    areasRead_[areacode].store(true, std::memory_order_release);
}

bool ClassificationLists::inState(std::uint64_t number) const {
    return state_->contains(number);
}

bool ClassificationLists::inCompany(std::uint64_t number) const {
    return !company_.empty() && std::binary_search(company_.begin(), company_.end(), number);
}

namespace {

// What a value's digits make of it: a result already (no digit, too few or too many digits), or a
// ten-digit number to test against the lists.
struct ValueForm {
    PhoneResult result;
    bool number = false;
    int areacode = 0;
    std::uint32_t phone = 0;
    std::uint64_t full = 0;  // the ten digits as a number
};

ValueForm formOf(std::string_view value) {
    // Only the first eleven digits can matter; the count decides the form.
    char digits[11];
    std::size_t count = 0;
    bool anyText = false;
    for (char c : value) {
        if (isDigit(c)) {
            if (count < sizeof digits) digits[count] = c;
            ++count;
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            anyText = true;
        }
    }
    ValueForm form;
    const char* number = digits;
    if (count == 0) {
        form.result.blank = anyText;  // a value without digits is blanked; a blank one stays blank
        return form;
    }
    if (count <= 9) {
        form.result.code = code::kIncomplete;
        return form;
    }
    if (count == 11 && digits[0] == '1') {
        number = digits + 1;
    } else if (count != 10) {
        form.result.code = code::kUnknown;
        return form;
    }
    form.number = true;
    form.areacode = (number[0] - '0') * 100 + (number[1] - '0') * 10 + (number[2] - '0');
    for (int i = 3; i < 10; ++i)
        form.phone = form.phone * 10 + static_cast<std::uint32_t>(number[i] - '0');
    form.full = std::uint64_t(form.areacode) * 10'000'000 + form.phone;
    return form;
}

// The tests before the national number: true when they settle the code.
bool settledBeforeNational(const ValueForm& form, PhoneResult& result, ClassificationLists& lists) {
    if (!lists.nationalHasArea(form.areacode)) {
        result.code = code::kInvalidArea;
        return true;
    }
    if (lists.noSellZone(form.areacode)) {
        result.code = code::kNoSellZone;
        return true;
    }
    return false;
}

// The tests after the national number, given whether it holds the number.
void settleAfterNational(const ValueForm& form, bool national, PhoneResult& result,
                         ClassificationLists& lists) {
    if (national)
        result.code = code::kNational;
    else if (lists.state(form.full))
        result.code = code::kState;
    else if (lists.company(form.full))
        result.code = code::kCompany;
}

}  // namespace

std::optional<std::uint64_t> tenDigitNumber(std::string_view value) {
    const ValueForm form = formOf(value);
    if (!form.number) return std::nullopt;
    return form.full;
}

PhoneResult classifyphone(std::string_view value, ClassificationLists& lists) {
    const ValueForm form = formOf(value);
    PhoneResult result = form.result;
    if (!form.number || settledBeforeNational(form, result, lists)) return result;
    settleAfterNational(form, lists.national(form.areacode, form.phone), result, lists);
    return result;
}

void classifyphones(std::span<const std::string_view> values, std::span<PhoneResult> results,
                    ClassificationLists& lists) {
    // In batches: the forms and the cheap tests first, then the national probes back to back so
    // that their reads of the bitmaps (one cache miss each) overlap, then the rest. The probes
    // are counted here and added to the lists' count once, so that threads share no counter
    // per probe.
    constexpr std::size_t kBatch = 64;
    ValueForm forms[kBatch];
    std::uint8_t probe[kBatch];
    std::uint8_t held[kBatch];
    std::uint8_t inState[kBatch];
    std::uint64_t count = 0;
    for (std::size_t begin = 0; begin < values.size(); begin += kBatch) {
        const std::size_t n = std::min(kBatch, values.size() - begin);
        std::size_t probes = 0;
        for (std::size_t i = 0; i < n; ++i) {
            forms[i] = formOf(values[begin + i]);
            PhoneResult& result = results[begin + i];
            result = forms[i].result;
            if (!forms[i].number) continue;
            ++count;
            if (!lists.nationalArea(forms[i].areacode)) {
                result.code = code::kInvalidArea;
                continue;
            }
            ++count;
            if (lists.noSell_[forms[i].areacode]) {
                result.code = code::kNoSellZone;
                continue;
            }
            probe[probes++] = static_cast<std::uint8_t>(i);
        }
        for (std::size_t p = 0; p < probes; ++p)
            held[p] = lists.inNational(forms[probe[p]].areacode, forms[probe[p]].phone);
        // The state probes of the numbers the national list does not hold, back to back too.
        for (std::size_t p = 0; p < probes; ++p)
            inState[p] = !held[p] && lists.inState(forms[probe[p]].full);
        for (std::size_t p = 0; p < probes; ++p) {
            PhoneResult& result = results[begin + probe[p]];
            ++count;
            if (held[p]) {
                result.code = code::kNational;
                continue;
            }
            ++count;
            if (inState[p]) {
                result.code = code::kState;
                continue;
            }
            ++count;
            if (lists.inCompany(forms[probe[p]].full)) result.code = code::kCompany;
        }
    }
    lists.countProbes(count);
}

Result<bool> dolookup(std::string_view key, store::TableAccess& table, std::string_view tag,
                      bool includeDeleted) {
    return table.hasKey(tag, key, includeDeleted);
}

void doreplace(WorkTable& table, std::size_t row, std::string_view column, std::string_view code) {
    int index = table.columnIndex(column);
    if (index >= 0) table.setValue(row, static_cast<std::size_t>(index), code);
}

IsPhoneAnswer isphone(const WorkTable* table, std::string_view field) {
    if (!table) return kNoFileOpen;
    int column = table->columnIndex(field);
    if (column < 0) return kNoValidField;
    int visited = 0;
    long samples = 0;
    long digitTotal = 0;
    for (std::size_t row = 0; row < table->rowCount() && visited < 101; ++row) {
        if (table->isDeleted(row)) continue;
        std::string_view text = platform::trim(table->value(row, static_cast<std::size_t>(column)));
        if (text.empty()) continue;
        ++visited;
        text = cutToChars(text, 12);  // twelve characters, not bytes
        long digits = std::count_if(text.begin(), text.end(), isDigit);
        if (digits > 0) {
            ++samples;
            digitTotal += digits;
        }
    }
    if (samples == 0) return false;
    long average = (2 * digitTotal + samples) / (2 * samples);  // halves round up
    return average >= 7 && average <= 11;
}

}  // namespace norvane::scrub
