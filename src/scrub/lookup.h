#pragma once
// The single number look-up: is one telephone number callable?
//
// Its rules are its own, not the scrub's: an area code counts as known when the national or the
// company list holds a number in it; the national, state and company lists are then searched for
// the number whatever the area code; no-sell zones are not consulted. Each search opens the
// tables it needs shared, in the caller's data session, and closes those it opened before it
// returns, so that no table stays open between two look-ups.

#include <optional>
#include <string>
#include <string_view>

#include "framework/utilities.h"
#include "platform/status.h"
#include "store/data_session.h"

namespace norvane::scrub {

inline constexpr std::string_view kUnknownAreaMessage =
    "The area code you have entered is either invalid, or DNC data is not available.";
inline constexpr std::string_view kGoodNumber = "Good Number!";
inline constexpr std::string_view kDoNotCall = "DO NOT CALL!";

// True when the national list or the company list holds a number whose area code is the first
// three characters of `areacode`.
Result<bool> isgoodac(store::DataSession& session, std::string_view areacode);

// True when none of the national, state and company lists holds the key made of the first ten
// characters of `areacode` followed by `number`. All three lists are searched, in this order.
Result<bool> isgoodnumber(store::DataSession& session, std::string_view areacode,
                          std::string_view number);

enum class LookUpAnswer { Cleared, Good, DoNotCall, Exempt };

// An entry box's value as the look-up takes it: the dash of the number's display removed and the
// positions not typed as blanks, `width` characters in all.
std::string entryValue(std::string_view text, std::size_t width);

// What Look Up does: an unknown area code shows kUnknownAreaMessage as DATAERROR and gives no
// answer (nullopt); otherwise Good or DoNotCall. A failure of the store is shown as SYSERROR and
// gives no answer either.
std::optional<LookUpAnswer> lookUp(store::DataSession& session, std::string_view areacode,
                                   std::string_view number, framework::utilities& utilities);

// For a number a list holds: when the company list does not hold it and an exemption of EXEMPTS
// is in force on `today` (under the federal limits and those of its area code's and its state
// lists' states), the text "Exempt until MM/DD/YYYY: established business relationship" (see
// exemptions::exemptText); empty when none is. The limits are found from the data folder's
// working folder as the shipped files are.
Result<std::string> lookUpExemption(store::DataSession& session, std::string_view areacode,
                                    std::string_view number, const store::Date& today);

// The opening notice: when the national list holds no number, tells (as SYSINFO) that every
// number checked will be invalid. True when the notice was shown.
bool lookUpOpeningNotice(const std::filesystem::path& dataDir, framework::utilities& utilities);

}  // namespace norvane::scrub
