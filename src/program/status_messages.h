#pragma once
// The store's steps shown as the status message of the framework's ports.

#include "store/status_report.h"

namespace norvane::program {

// Shows each step the store reports as the status message (the ports in place when the step is
// reported), and clears it when the store's work ends.
store::StatusReport statusMessages();

}  // namespace norvane::program
