#include "framework/widgets/form_utilities.h"

#include <algorithm>
#include <cctype>

#include "framework/widgets/std_form.h"

#include "platform/text.h"

namespace norvane::framework {
namespace {

bool startsWith(const std::string& text, std::string_view word) {
    return text.size() >= word.size() &&
           platform::upper(std::string_view(text).substr(0, word.size())) == word;
}

}  // namespace

bool FormUtilities::chkchg(const std::string& alias) {
    auto* form = qobject_cast<stdform*>(form_);
    if (!form) return false;
    auto session = form->session();
    if (!session.isOk()) return false;
    store::BufferedTable* table = (*session)->bufferedTable(alias);
    return table && store::chkchg(*table);
}

void FormUtilities::setmouse(const std::string& state) {
    if (!form_) return;
    const auto controls = form_->findChildren<QWidget*>();
    if (startsWith(state, "WAIT")) {
        for (QWidget* control : controls) {
            bool known = std::any_of(saved_.begin(), saved_.end(),
                                     [&](const auto& entry) { return entry.first == control; });
            if (!known) {
                std::optional<QCursor> own;
                if (control->testAttribute(Qt::WA_SetCursor)) own = control->cursor();
                saved_.emplace_back(control, own);
            }
            control->setCursor(Qt::WaitCursor);
        }
    } else if (startsWith(state, "NORMAL")) {
        for (QWidget* control : controls) {
            auto entry = std::find_if(saved_.begin(), saved_.end(),
                                      [&](const auto& e) { return e.first == control; });
            if (entry != saved_.end() && entry->second)
                control->setCursor(*entry->second);
            else
                control->unsetCursor();
        }
        saved_.clear();
    }
}

}  // namespace norvane::framework
