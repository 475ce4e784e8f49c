#pragma once
// The system record as the settings screen and `norvane-cli settings` edit it: its fields, the
// entry rule of each, the check of the two day counts, and the two registry passwords, which are
// kept in SYSTEM only in their protected form (platform/secret_box.h).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/secret_box.h"
#include "platform/status.h"
#include "store/data_session.h"
#include "store/value.h"

namespace norvane::program {

enum class SettingKind { Text, Password, Date, Days };

// One field of the system record that the settings screen shows.
struct SettingField {
    std::string_view name;   // the field of SYSTEM
    std::string_view label;  // the screen's label
    SettingKind kind;
    // The most characters an entry may hold (text and passwords). The passwords and the account
    // number take at most 15, the registry's own limit; the password fields are wider only to
    // hold the protected form.
    int maxChars = 0;
};

inline constexpr int kMinDays = 1;
inline constexpr int kMaxDays = 31;
inline constexpr int kDefaultComplyDays = 31;
inline constexpr int kDefaultNotifyDays = 7;
inline constexpr std::string_view kDefaultCompanyName = "YOUR COMPANY NAME";
inline constexpr std::string_view kAlertDaysMessage =
    "The Alert Days must be less than the Compliance Days!";
// What follows the reason a stored password cannot be read with the user's key.
inline constexpr std::string_view kPasswordKeptNote =
    "The password is kept as it is stored unless you type a new one.";
// How `settings` lists a password that is stored but that the user's key cannot open.
inline constexpr std::string_view kPasswordNotReadable =
    "set, but not readable with this user's key";

// The screen's fields in the order of the screen.
std::span<const SettingField> settingFields();
// nullptr when `name` is none of them (matched without regard to case).
const SettingField* settingField(std::string_view name);

// Characters of a UTF-8 text.
std::size_t charCount(std::string_view text);

// Checks an entry for a field and turns it into the value stored: a text or password no longer
// than the field allows, a date as MM/DD/YYYY (empty: the blank date), a day count from 1 to 31.
// An entry that breaks the rule is refused with a message naming the field's label.
Result<store::Value> parseSetting(const SettingField& field, std::string_view text);

// Alert Days above Compliance Days is refused with kAlertDaysMessage; equal values pass.
Status checkAlertDays(std::int64_t notifyDays, std::int64_t complyDays);

// The screen's limits on a record's values (in the table's field order) that come from outside
// it (an exchange file): a password held in the clear of at most 15 characters, the two day
// counts from 1 to 31, and Alert Days not above Compliance Days, refused with the messages of
// parseSetting and checkAlertDays.
Status checkSystemValues(const std::vector<store::Value>& values);

// Puts each password of a record's values (in the table's field order) that is held in the clear
// into its protected form; a value already protected is kept as it is. `box` is opened when a
// password first needs protecting and kept for the next record; a key that cannot be opened
// fails, and nothing is changed.
Status protectPasswords(std::vector<store::Value>& values, std::optional<platform::SecretBox>& box);

// What the settings screen shows of a stored password: a value kept in the clear as it is, a
// protected one opened with the user's key, empty when that key cannot open it. `box` is opened
// (no key file is made) when a value first needs it and kept for the next value.
std::string shownPassword(std::string_view stored, std::optional<platform::SecretBox>& box);

// Why a stored password cannot be opened with the user's key (it was sealed by another user or
// under a key file that is lost, or it is damaged); empty when it opens or is not protected. No
// key file is made to find out.
std::string unreadablePassword(std::string_view stored);

// The system record (sysid 1, not marked deleted) of the session's SYSTEM table, in field order,
// with its record number; nullopt when there is none.
struct SystemRecord {
    std::int64_t recno = 0;
    std::vector<store::Value> values;
    const store::Value& get(std::string_view field) const;
    void set(std::string_view field, store::Value value);
};
Result<std::optional<SystemRecord>> readSystemRecord(store::DataSession& session);

// What the screen starts from when SYSTEM holds no record: sysid 1, Compliance Days 31, Alert
// Days 7 and the company name "YOUR COMPANY NAME".
SystemRecord newSystemRecord();

// The protected form a password is stored in. A value already protected is kept as it is, so
// that a password nobody retyped is written back exactly as it was read.
std::string storedPassword(const platform::SecretBox& box, std::string_view value);

// Writes `record` into SYSTEM in one transaction: the record at its record number, or a new one
// when its record number is 0 (the record number is then set). Each password is written in its
// protected form, so a value that an earlier version kept in the clear is protected at the first
// save. The key is opened only when a password needs protecting.
Status saveSystemRecord(store::DataSession& session, SystemRecord& record);

// Applies "FIELD=VALUE" settings to the system record and saves it: every plain field the screen
// shows may be set, each entry checked as the screen checks it and the day counts by
// checkAlertDays after all are applied. Nothing is written unless every setting passes.
Status applySettings(store::DataSession& session, std::span<const std::string> assignments);

// The user's key file as it stands before a save that may protect a password, and so make it.
struct KeyFileBefore {
    std::filesystem::path file;  // empty when there is no folder for one
    bool missing = false;
};
KeyFileBefore keyFileBefore();

// What the user is told after a password was protected under a key made just then, when the key
// file was missing `before`: the key file was made, and a password protected under the old key
// (the other of `stored`) stays unreadable. Empty when no key was made or every stored password
// opens.
std::string newKeyNotice(const KeyFileBefore& before, std::span<const std::string> stored);

// Sets one password ("rpassword" or "dpassword") to `clear` (at most 15 characters), stored
// protected; an empty value clears it. Returns what the user is to be told, empty when nothing:
// that the other password, stored protected, cannot be read with the user's key, which the
// settings screen says too (and that the key was made just now when there was none).
Result<std::string> setPassword(store::DataSession& session, std::string_view field,
                                std::string_view clear);

// The record as "field=value" lines in field order, the passwords as "set", "not set", or
// kPasswordNotReadable when the user's key cannot open the stored value.
Result<std::vector<std::string>> describeSystemRecord(store::DataSession& session);

}  // namespace norvane::program
