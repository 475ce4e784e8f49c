/*
 * Holds one state's numbers as a sorted list of packed integers, area code times 10,000,000 plus
 * phone. The sort in select is what lets search use a binary search, and division and remainder
 * give back the two parts.
 */
#include "imports/state_view.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/text.h"
#include "store/state_table.h"

namespace norvane::imports {
namespace {

constexpr std::uint64_t kAreaNumbers = 10'000'000;

}  // namespace

Result<StateView> StateView::select(store::DataSession& session, std::string_view state) {
    auto table = session.useStates(store::OpenMode::Shared);
    if (!table.isOk()) return table.status();
    auto numbers = (*table)->numbers(state);
    if (!numbers.isOk()) return numbers.status();
    StateView view;
    view.state_ = std::string(platform::trim(state));
    view.numbers_ = std::move(*numbers);
    std::sort(view.numbers_.begin(), view.numbers_.end());
    return view;
}

std::string StateView::areacode(std::size_t row) const {
    return fmt::format("{:03}", numbers_[row] / kAreaNumbers);
}

std::string StateView::phone(std::size_t row) const {
    // Padding restores zeros lost in the packing: 2120000012 leaves 12, shown as 0000012.
    return fmt::format("{:07}", numbers_[row] % kAreaNumbers);
}

long long StateView::search(std::string_view text) const {
    auto first = store::stateNumber(platform::trim(text), "0000000");
    if (!first) return -1;
    auto at = std::lower_bound(numbers_.begin(), numbers_.end(), *first);
    // Searching 212 looks for the first number from 2120000000 on, and the limit of 2130000000
    // rejects a hit in a later area code.
    if (at == numbers_.end() || *at >= *first + kAreaNumbers) return -1;
    return at - numbers_.begin();
}

}  // namespace norvane::imports
