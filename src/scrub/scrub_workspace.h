#pragma once
// What the scrub screen holds while a call list is loaded and described: its field list
// (scrub/field_list.h), the screen's private work tables by name (`loadfile`, `delimitedview`,
// `importfile`), which vanish with the workspace, the text page 1 read, and the fixed-width page's
// state, since its scroll position outlasts a load.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "scrub/field_list.h"
#include "scrub/fixed_width_layout.h"
#include "scrub/text_lines.h"
#include "scrub/work_table.h"
#include "store/data_session.h"

namespace norvane::scrub {

inline constexpr std::string_view kLoadfile = "loadfile";
inline constexpr std::string_view kDelimitedview = "delimitedview";
inline constexpr std::string_view kImportfile = "importfile";

class ScrubWorkspace {
  public:
    // Opens the session's field list (FIELDLIST, for exclusive use); fails naming the table when
    // another user holds it. The session must outlive the workspace.
    static Result<std::unique_ptr<ScrubWorkspace>> open(store::DataSession& session);

    store::DataSession& session() { return session_; }
    FieldList& fields() { return *fields_; }

    // The work table of that name (case aside), or nullptr when none is open.
    WorkTable* table(std::string_view name);
    const WorkTable* table(std::string_view name) const;
    // Puts a work table in place of the one of the same name.
    WorkTable& putTable(WorkTable table);
    void closeTable(std::string_view name);

    FixedWidthPage& fixedWidth() { return fixedWidth_; }

    // The text of a delimited call list as page 1 read it, kept for page 2 to split, so that the
    // file is read once and its text held once. The file's size and time of change are noted
    // before it is read.
    struct FileStamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed{};
        bool operator==(const FileStamp&) const = default;
    };
    // The stamp of `file` now; nullopt when it cannot be read.
    static std::optional<FileStamp> stampOf(const std::filesystem::path& file);
    void keepText(const std::filesystem::path& file, FileStamp stamp, TextLines lines);
    // Hands over the text kept for `file` while the file still has the stamp it had when read;
    // nullopt otherwise. The text is no longer kept.
    std::optional<TextLines> takeText(const std::filesystem::path& file);
    void dropText() { kept_.reset(); }

  private:
    struct KeptText {
        std::filesystem::path file;
        FileStamp stamp;
        TextLines lines;
    };
    ScrubWorkspace(store::DataSession& session, std::unique_ptr<FieldList> fields)
        : session_(session), fields_(std::move(fields)) {}

    store::DataSession& session_;
    std::unique_ptr<FieldList> fields_;
    std::vector<std::unique_ptr<WorkTable>> tables_;
    FixedWidthPage fixedWidth_;
    std::optional<KeptText> kept_;
};

}  // namespace norvane::scrub
