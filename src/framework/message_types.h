#pragma once
// The message type table of the message box service: each type is a named constant, so that a
// misspelt type does not compile. utilities::msgbox takes one; its row gives the box's title,
// buttons and icon.

#include <string_view>

#include "framework/ports.h"

namespace norvane::framework::msgtype {

struct MessageType {
    std::string_view word;  // the type's name in the product's documents
    std::string_view title;
    int buttons;
    int icon;
};

inline constexpr MessageType kDataInfo{"DATAINFO", "Database Message...", box::kOk,
                                       box::kIconInformation};
inline constexpr MessageType kSecurity{"SECURITY", "Security Message!", box::kOk, box::kIconStop};
inline constexpr MessageType kSysError{"SYSERROR", "System Error!", box::kOk, box::kIconStop};
inline constexpr MessageType kSysInfo{"SYSINFO", "System Message...", box::kOk,
                                      box::kIconInformation};
inline constexpr MessageType kSysReq{"SYSREQ", "System Request...", box::kYesNo,
                                     box::kIconQuestion};
inline constexpr MessageType kQuestion{"QUESTION", "System Question...", box::kYesNo,
                                       box::kIconQuestion};
inline constexpr MessageType kBigQuestion{"BIGQUESTION", "Procedure Request...", box::kYesNo,
                                          box::kIconExclamation};
inline constexpr MessageType kBigQuestionCancel{"BIGQUESTIONCANCEL", "Procedure Request...",
                                                box::kYesNoCancel, box::kIconExclamation};
inline constexpr MessageType kBiggerQuestion{"BIGGERQUESTION", "BE SURE ABOUT THIS!", box::kYesNo,
                                             box::kIconStop};
inline constexpr MessageType kBiggerQuestionCancel{"BIGGERQUESTIONCANCEL", "BE SURE ABOUT THIS!",
                                                   box::kYesNoCancel, box::kIconStop};
inline constexpr MessageType kProcessError{"PROCESSERROR", "Processing Error!", box::kOk,
                                           box::kIconStop};
inline constexpr MessageType kDataError{"DATAERROR", "Data Entry Error!", box::kOk,
                                        box::kIconExclamation};
inline constexpr MessageType kExitSave{"EXITSAVE", "Data has been changed!", box::kYesNo,
                                       box::kIconQuestion};
inline constexpr MessageType kFatalError{"FATALERROR", "Fatal Error!", box::kOk, box::kIconStop};

// The type a word names, the word trimmed and upper-cased ("\tQuestion " is QUESTION). A word
// outside the table is SYSINFO, an OK box, so that no unknown word can turn a notice into a
// question that a Yes answers.
const MessageType& fromWord(std::string_view word);

}  // namespace norvane::framework::msgtype
