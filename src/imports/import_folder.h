#pragma once
// The import folder: SYSTEM `dncpath`, shared by the national and the state list imports, kept as
// the folder's text with a trailing separator.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "framework/utilities.h"
#include "platform/status.h"

namespace norvane::imports {

// The folder's text as it is kept and shown: the folder followed by a separator.
std::string importFolderText(const std::filesystem::path& folder);

// The stored import folder; empty when none has been chosen yet.
Result<std::string> readImportFolder(const std::filesystem::path& dataDir);
// Stores the import folder in the system record.
Status storeImportFolder(const std::filesystem::path& dataDir, const std::string& folderText);

// The file `name` in the folder the text names (the current folder for an empty text).
std::filesystem::path inImportFolder(const std::string& folderText, const std::string& name);

// The two boxes of the national and the state import screens: the import folder and the file
// name in it.
struct ImportFileBoxes {
    std::string txtImportPath;  // the import folder, shown only
    std::string Stdtextbox1;    // the file name
};

// Where an import screen's picker starts: the import folder when it exists, else the current
// folder.
std::filesystem::path pickerStartFolder(const ImportFileBoxes& boxes);

// A file chosen with an import screen's picker: its folder (made absolute) becomes the import
// folder, stored at once in SYSTEM dncpath, and its name goes into the file name box. False, after
// a message, when the folder cannot be stored; the boxes then stay as they were.
bool chooseImportFile(const std::filesystem::path& dataDir, const std::filesystem::path& file,
                      ImportFileBoxes& boxes, framework::utilities& utilities);

// What the import screens say of a file name that names no file: "NAME does not exist in the
// default NDNC path!", the name upper-cased.
std::string notInImportFolderMessage(std::string_view fileName);

// The files of a folder (not its sub-folders), in the order of their names; the temporary files
// of zip extractions are not among them.
Result<std::vector<std::filesystem::path>> folderFiles(const std::string& folderText);

}  // namespace norvane::imports
