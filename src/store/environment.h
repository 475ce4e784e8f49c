#pragma once
// The settings of a data session that change what commands see.

namespace norvane::store {

struct Environment {
    // Off: the `=` comparison of two texts goes only as far as the right-hand text.
    bool exactCompare = false;
    // On: records marked for deletion are still seen by commands, until a step hides them.
    bool showDeleted = true;
    // The multi-record locking setting: on, a table may be buffered as a whole (table buffering
    // holds pending changes of many records at once).
    bool multiLocks = false;
};

// The environment the start-up sets for its own work and for work outside a screen.
inline Environment startupEnvironment() {
    return Environment{false, true};
}
// The environment every screen starts from: records marked for deletion hidden.
inline Environment screenEnvironment() {
    return Environment{false, false};
}

}  // namespace norvane::store
