#pragma once
// stateview: the STATEDNC records of one state for the number viewer, sorted by area code and
// then phone. The viewer's grid reads the rows from here, one at a time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "store/data_session.h"

namespace norvane::imports {

class StateView {
  public:
    // Every record of the state (blanks at the ends of the code ignored), sorted.
    static Result<StateView> select(store::DataSession& session, std::string_view state);

    const std::string& state() const { return state_; }
    std::size_t size() const { return numbers_.size(); }
    std::string areacode(std::size_t row) const;
    std::string phone(std::size_t row) const;

    // The first row, counted from the top, whose area code equals `text` (blanks at the ends
    // ignored); -1 when no row has it.
    long long search(std::string_view text) const;

  private:
    std::string state_;
    std::vector<std::uint64_t> numbers_;  // area code * 10,000,000 + phone, ascending
};

}  // namespace norvane::imports
