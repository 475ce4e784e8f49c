/*
 * Turns the store's step reports into calls on the framework's status port, fetched at each call.
 */
#include "program/status_messages.h"

#include "framework/ports.h"

namespace norvane::program {

store::StatusReport statusMessages() {
    return store::StatusReport{
        [](const std::string& text) { framework::ports().status->show(text); },
        [] { framework::ports().status->clear(); }};
}

}  // namespace norvane::program
