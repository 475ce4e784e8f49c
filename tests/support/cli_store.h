#pragma once
// A norvane-cli working folder on the store of a test: for PostgreSQL its settings file names the
// test's database, so that every command run there (and the process's store address, which the
// start-up sets) works on it; for SQLite the folder keeps its own files.

#include <filesystem>
#include <string>

#include "temp_dir.h"
#include "test_store.h"

namespace norvane::testing {

inline void pointAtStore(const std::filesystem::path& workDir, const TestStore& store) {
    if (store.engine() != store::Engine::PostgreSql) return;
    std::filesystem::create_directories(workDir);
    writeFile(workDir / "norvane.ini",
              "[CONFIG]\nMEM_BUFFER=335544320\n[Database]\nEngine=postgresql\n"
              "Connection=" +
                  store.address().conninfo + "\n");
}

}  // namespace norvane::testing
