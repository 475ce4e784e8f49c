/*
 * Reads, checks and writes the one SYSTEM record that holds the program's settings. Typed entries
 * pass through parseSetting, which picks its rule from the kind given in kFields, and land in a
 * vector kept in the table's field order. A change loads the record, or defaults when there is
 * none, alters that copy and hands it to saveSystemRecord, which compares it with the stored one,
 * opens an audit entry and writes in one transaction. Passwords are sealed just before the write,
 * and what is told of them depends on whether the user's key can open the stored form.
 */
#include "program/system_settings.h"

#include "audit/audit_log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>

#include "platform/text.h"
#include "store/schema.h"

namespace norvane::program {
// Declared ahead because saveSystemRecord calls it before its definition. It leaves no audit entry
// of its own, so code that changes settings calls saveSystemRecord instead.
static Status saveSystemRecordUnrecorded(store::DataSession& session, SystemRecord& record);

namespace {

using enum SettingKind;

// Names must match fields of SYSTEM, since applySettings passes them on to fieldIndex. The 0 limit
// of dates and day counts is not read by parseSetting. Keep the size in step with the rows: a
// missing row would leave an entry with an empty name.
constexpr std::array<SettingField, 8> kFields{{
    {"registered", "Company Name", Text, 60},
    {"organization", "Organization ID", Text, 20},
    {"rpassword", "Representative Password", Password, 15},
    {"dpassword", "Download Password", Password, 15},
    {"san", "Acct Number (SAN)", Text, 15},
    {"sanexpires", "SAN Expiration Date", Date, 0},
    {"notifydays", "Alert Days", Days, 0},
    {"complydays", "Compliance Days", Days, 0},
}};

bool isPasswordField(std::string_view name) {
    return name == "rpassword" || name == "dpassword";
}

std::string quoted(std::string_view label) {
    return "\"" + std::string(label) + "\"";
}

Status daysRefused(const SettingField& field) {
    return Status::invalid(quoted(field.label) + " must be a whole number from " +
                           std::to_string(kMinDays) + " to " + std::to_string(kMaxDays) + ".");
}

Status checkDays(const SettingField& field, std::int64_t days) {
    if (days < kMinDays || days > kMaxDays) return daysRefused(field);
    return Status::ok();
}

// Finds the value by its position in the table definition, so `values` must hold the fields in
// that order. at() throws on a vector too short for the field. The reference points into the
// caller's vector and lasts only while that vector is left alone.
const store::Value& valueOf(const std::vector<store::Value>& values, std::string_view field) {
    return values.at(static_cast<std::size_t>(store::systemTable().fieldIndex(field)));
}

}  // namespace

std::span<const SettingField> settingFields() {
    return kFields;
}

const SettingField* settingField(std::string_view name) {
    for (const SettingField& field : kFields)
        if (platform::equalsNoCase(field.name, name)) return &field;
    return nullptr;
}

std::size_t charCount(std::string_view text) {
    return platform::charCount(text);
}

Result<store::Value> parseSetting(const SettingField& field, std::string_view text) {
    switch (field.kind) {
        case Text:
        case Password: {
            // Stored without trailing blanks, as every text field is.
            const std::string_view value = platform::trimRight(text);
            // Counted in characters after the trailing blanks are gone: 15 letters of two bytes
            // each fit a limit of 15, and so do 15 letters followed by blanks. Leading blanks
            // count and are kept.
            if (charCount(value) > static_cast<std::size_t>(field.maxChars))
                return Status::invalid(quoted(field.label) + " holds at most " +
                                       std::to_string(field.maxChars) + " characters.");
            return store::Value{std::string(value)};
        }
        case Date: {
            const std::string_view value = platform::trim(text);
            auto date = store::parseDate(value);
            // The blank date is let through before isValidDate is asked, which is how an empty
            // entry clears the field.
            if (!date || (!date->isBlank() && !store::isValidDate(*date)))
                return Status::invalid(quoted(field.label) +
                                       " must be a date as MM/DD/YYYY, or empty.");
            return store::Value{*date};
        }
        case Days: {
            const std::string_view value = platform::trim(text);
            int days = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), days);
            // The whole trimmed text must be consumed. "7.5" stops at the point and "+7" fails at
            // once, since from_chars takes no plus sign; a number too big for int sets ec. "-3"
            // does parse and is left to checkDays.
            if (value.empty() || ec != std::errc() || end != value.data() + value.size())
                return daysRefused(field);
            NORVANE_RETURN_IF_ERROR(checkDays(field, days));
            return store::Value{std::int64_t{days}};
        }
    }
    return Status::invalid("Unknown setting.");
}

Status checkAlertDays(std::int64_t notifyDays, std::int64_t complyDays) {
    if (notifyDays > complyDays) return Status::invalid(std::string(kAlertDaysMessage));
    return Status::ok();
}

Status checkSystemValues(const std::vector<store::Value>& values) {
    for (std::string_view field : {"rpassword", "dpassword"}) {
        const auto& held = std::get<std::string>(valueOf(values, field));
        // The protected form is skipped: the limit of 15 applies to the typed password, not to its
        // longer sealed text.
        if (platform::isProtected(held)) continue;
        auto entry = parseSetting(*settingField(field), held);
        if (!entry.isOk()) return entry.status();
    }
    const auto notify = std::get<std::int64_t>(valueOf(values, "notifydays"));
    const auto comply = std::get<std::int64_t>(valueOf(values, "complydays"));
    NORVANE_RETURN_IF_ERROR(checkDays(*settingField("notifydays"), notify));
    NORVANE_RETURN_IF_ERROR(checkDays(*settingField("complydays"), comply));
    return checkAlertDays(notify, comply);
}

Status protectPasswords(std::vector<store::Value>& values,
                        std::optional<platform::SecretBox>& box) {
    // Works on a copy, so that a failure at the second password does not leave the first one
    // already replaced. It also keeps `held`, a view into `values`, valid while the sealed text is
    // put in the copy.
    std::vector<store::Value> protectedValues = values;
    for (std::string_view field : {"rpassword", "dpassword"}) {
        const auto index = static_cast<std::size_t>(store::systemTable().fieldIndex(field));
        // Stored without trailing blanks, as the screen's entry takes it.
        const std::string_view held = platform::trimRight(std::get<std::string>(values.at(index)));
        if (held.empty() || platform::isProtected(held)) continue;
        // A record with nothing to protect does not get here, so it can be saved without a key.
        // Once open, the box serves the second password and the caller's next record.
        if (!box) {
            auto opened = platform::SecretBox::open();
            if (!opened.isOk()) return opened.status();
            box.emplace(std::move(*opened));
        }
        protectedValues[index] = storedPassword(*box, held);
    }
    values = std::move(protectedValues);
    return Status::ok();
}

std::string shownPassword(std::string_view stored, std::optional<platform::SecretBox>& box) {
    if (!platform::isProtected(stored)) return std::string(stored);
    if (!box) {
        // Refuse keeps a mere display from making a key. On failure the box stays empty, and the
        // next value tries again.
        auto opened =
            platform::SecretBox::open(platform::defaultKeyFile(), platform::MissingKey::Refuse);
        if (!opened.isOk()) return {};
        box.emplace(std::move(*opened));
    }
    auto clear = box->unprotect(stored);
    return clear.isOk() ? std::move(*clear) : std::string();
}

std::string unreadablePassword(std::string_view stored) {
    if (!platform::isProtected(stored)) return {};
    auto box = platform::SecretBox::open(platform::defaultKeyFile(), platform::MissingKey::Refuse);
    auto clear = box.isOk() ? box->unprotect(stored) : Result<std::string>(box.status());
    if (clear.isOk()) return {};
    // Without the key (or with one that is refused) no stored password opens.
    if (!box.isOk())
        return box.status().message() + "\rA stored password cannot be read without your key.";
    return clear.status().message();
}

const store::Value& SystemRecord::get(std::string_view field) const {
    return valueOf(values, field);
}

void SystemRecord::set(std::string_view field, store::Value value) {
    values.at(static_cast<std::size_t>(store::systemTable().fieldIndex(field))) = std::move(value);
}

Result<std::optional<SystemRecord>> readSystemRecord(store::DataSession& session) {
    auto table = session.useTable("SYSTEM");
    if (!table.isOk()) return table.status();
    std::optional<SystemRecord> found;
    const int sysid = store::systemTable().fieldIndex("sysid");
    // Returning true goes on to the next record and false ends the scan, so the first record with
    // sysid 1 wins. Its values are copied and outlive the scan.
    Status scanned = (*table)->scan({false, "sysid"}, [&](const store::Record& record) {
        if (std::get<std::int64_t>(record.values[static_cast<std::size_t>(sysid)]) != 1)
            return true;
        found = SystemRecord{record.recno, record.values};
        return false;
    });
    if (!scanned.isOk()) return scanned;
    return found;
}

SystemRecord newSystemRecord() {
    // recno stays 0, which makes the save append a record. The blanks come first because set()
    // reaches its slot through at() and needs the vector at full length.
    SystemRecord record;
    for (const store::FieldDef& field : store::systemTable().fields)
        record.values.push_back(store::blankValue(field.type));
    record.set("sysid", std::int64_t{1});
    record.set("registered", std::string(kDefaultCompanyName));
    record.set("complydays", std::int64_t{kDefaultComplyDays});
    record.set("notifydays", std::int64_t{kDefaultNotifyDays});
    return record;
}

std::string storedPassword(const platform::SecretBox& box, std::string_view value) {
    if (value.empty() || platform::isProtected(value)) return std::string(value);
    return box.protect(value);
}

namespace {

audit::Json valueJson(const store::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
    if (const auto* flag = std::get_if<bool>(&value)) return *flag;
    if (const auto* date = std::get_if<store::Date>(&value)) return store::storageDate(*date);
    return store::storageDateTime(std::get<store::DateTime>(value));
}

// The fields a save changes, each with its value before and after; a password only as changed.
audit::Json settingChanges(const std::optional<SystemRecord>& before, const SystemRecord& after) {
    audit::Json changes = audit::Json::array();
    const auto& fields = store::systemTable().fields;
    for (std::size_t i = 0; i < fields.size() && i < after.values.size(); ++i) {
        const store::Value* old =
            before && i < before->values.size() ? &before->values[i] : nullptr;
        // A password typed in the clear differs from its sealed form in the table, so retyping the
        // same password counts as a change.
        if (old && *old == after.values[i]) continue;
        const SettingField* setting = settingField(fields[i].name);
        audit::Json change = {{"field", std::string(fields[i].name)}};
        // Neither the old nor the new password goes into the audit entry, not even sealed.
        if (setting && setting->kind == Password) {
            change["changed"] = true;
        } else {
            change["from"] = old ? valueJson(*old) : audit::Json();
            change["to"] = valueJson(after.values[i]);
        }
        changes.push_back(change);
    }
    return changes;
}

}  // namespace

Status saveSystemRecord(store::DataSession& session, SystemRecord& record) {
    auto before = readSystemRecord(session);
    if (!before.isOk()) return before.status();
    audit::Json changes = settingChanges(*before, record);
    if (changes.empty()) return Status::ok();
    auto entry = audit::Operation::begin(session.dataDir(), "settings change",
                                         {{"options", {{"changes", changes}}}});
    // An entry that cannot be opened stops the save before anything is written.
    if (!entry.isOk()) return entry.status();
    // The entry is closed with the outcome of the write; trouble closing it does not change what
    // the caller gets.
    Status saved = saveSystemRecordUnrecorded(session, record);
    (void)(saved.isOk() ? entry->finish() : entry->fail(saved.message()));
    return saved;
}

static Status saveSystemRecordUnrecorded(store::DataSession& session, SystemRecord& record) {
    std::optional<platform::SecretBox> box;
    // Done before the transaction begins, so a key that will not open returns with nothing to roll
    // back. The caller's record holds the sealed forms from here on.
    NORVANE_RETURN_IF_ERROR(protectPasswords(record.values, box));
    auto table = session.useTable("SYSTEM");
    if (!table.isOk()) return table.status();
    NORVANE_RETURN_IF_ERROR(session.begin());
    Status written;
    if (record.recno == 0) {
        auto recno = (*table)->appendRecord(record.values);
        if (recno.isOk())
            record.recno = *recno;
        else
            written = recno.status();
    } else {
        const auto& fields = store::systemTable().fields;
        // Stops at the first field that fails. If the fifth does, the four already updated are
        // undone by the rollback below.
        for (std::size_t i = 0; i < fields.size() && written.isOk(); ++i)
            written = (*table)->update(record.recno, fields[i].name, record.values[i]);
    }
    if (!written.isOk()) {
        session.rollback();
        return written;
    }
    return session.commit();
}

Status applySettings(store::DataSession& session, std::span<const std::string> assignments) {
    auto read = readSystemRecord(session);
    if (!read.isOk()) return read.status();
    SystemRecord record = *read ? std::move(**read) : newSystemRecord();
    for (const std::string& assignment : assignments) {
        // Split at the first equals sign, so the value may hold more of them: registered=A=B sets
        // the text A=B.
        const std::size_t equals = assignment.find('=');
        if (equals == std::string::npos)
            return Status::invalid("A setting is written FIELD=VALUE: " + assignment);
        const std::string_view name = std::string_view(assignment).substr(0, equals);
        const SettingField* field = settingField(name);
        if (!field) return Status::invalid("There is no setting named " + std::string(name) + ".");
        if (field->kind == Password)
            return Status::invalid("A password is set with --password " + std::string(field->name) +
                                   ", which reads it from standard input.");
        auto value = parseSetting(*field, std::string_view(assignment).substr(equals + 1));
        if (!value.isOk()) return value.status();
        record.set(field->name, std::move(*value));
    }
    // Checked once after the loop, so the order of the settings does not matter: from 7 and 31,
    // complydays=5 followed by notifydays=3 passes, though 7 and 5 in between would not. Up to
    // here only the copy in memory has changed.
    NORVANE_RETURN_IF_ERROR(checkAlertDays(std::get<std::int64_t>(record.get("notifydays")),
                                           std::get<std::int64_t>(record.get("complydays"))));
    return saveSystemRecord(session, record);
}

Result<std::string> setPassword(store::DataSession& session, std::string_view field,
                                std::string_view clear) {
    const SettingField* setting = settingField(field);
    if (!setting || setting->kind != Password)
        return Status::invalid("There is no password named " + std::string(field) +
                               " (rpassword or dpassword).");
    auto value = parseSetting(*setting, clear);
    if (!value.isOk()) return value.status();
    auto read = readSystemRecord(session);
    if (!read.isOk()) return read.status();
    SystemRecord record = *read ? std::move(**read) : newSystemRecord();
    record.set(setting->name, std::move(*value));
    // Protecting the new password makes a key when there is none; a password protected under
    // the old key then stays unreadable, which the user is told.
    const KeyFileBefore before = keyFileBefore();
    NORVANE_RETURN_IF_ERROR(saveSystemRecord(session, record));
    const std::string_view other = setting->name == "rpassword" ? "dpassword" : "rpassword";
    // An unreadable other password is not an error: the new one is saved by now, and the reason
    // goes back as text in a successful result.
    const std::string problem = unreadablePassword(std::get<std::string>(record.get(other)));
    if (problem.empty()) return std::string();
    const std::string others[] = {std::get<std::string>(record.get(other))};
    if (std::string notice = newKeyNotice(before, others); !notice.empty()) return notice;
    return problem + "\r\r" + std::string(kPasswordKeptNote);
}

KeyFileBefore keyFileBefore() {
    KeyFileBefore before{platform::defaultKeyFile()};
    std::error_code ec;
    before.missing = !before.file.empty() && !std::filesystem::exists(before.file, ec);
    return before;
}

std::string newKeyNotice(const KeyFileBefore& before, std::span<const std::string> stored) {
    const std::filesystem::path& keyFile = before.file;
    std::error_code ec;
    // Missing before and present now means the key was made in between.
    if (!before.missing || keyFile.empty() || !std::filesystem::exists(keyFile, ec)) return {};
    std::string problem;
    for (const std::string& held : stored)
        if (problem.empty()) problem = unreadablePassword(held);
    if (problem.empty()) return {};
    return "There was no key file " + keyFile.string() +
           ": a new key was made, and the password set now is protected under it.\r\r" + problem +
           "\r\r" + std::string(kPasswordKeptNote);
}

Result<std::vector<std::string>> describeSystemRecord(store::DataSession& session) {
    auto read = readSystemRecord(session);
    if (!read.isOk()) return read.status();
    if (!*read) return Status::notFound("There is no system record.");
    std::vector<std::string> lines;
    const auto& fields = store::systemTable().fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const store::Value& value = (*read)->values[i];
        std::string shown = store::toText(value);
        // The text of a password is replaced whatever its form, so neither clear nor sealed text
        // gets into a line. A value held in the clear counts as set, since unreadablePassword has
        // no complaint about it.
        if (isPasswordField(fields[i].name)) {
            const auto& held = std::get<std::string>(value);
            shown = held.empty()                       ? "not set"
                    : unreadablePassword(held).empty() ? "set"
                                                       : std::string(kPasswordNotReadable);
        }
        lines.push_back(std::string(fields[i].name) + "=" + shown);
    }
    return lines;
}

}  // namespace norvane::program
