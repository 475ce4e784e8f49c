#include "shell/status_messages.h"

#include "framework/ports.h"

namespace norvane::shell {

store::StatusReport statusMessages() {
    return store::StatusReport{
        [](const std::string& text) { framework::ports().status->show(text); },
        [] { framework::ports().status->clear(); }};
}

}  // namespace norvane::shell
