/*
 * Looks up a message type by its word in a fixed table of pointers to the header's constants, so
 * the reference returned stays valid for the whole run.
 */
#include "framework/message_types.h"

#include <string>

#include "platform/text.h"

namespace norvane::framework::msgtype {
namespace {

// A type missing from this list is not found by fromWord, which then answers kSysInfo.
constexpr const MessageType* kMessageTypes[] = {
    &kDataInfo,     &kSecurity,    &kSysError,          &kSysInfo,        &kSysReq,
    &kQuestion,     &kBigQuestion, &kBigQuestionCancel, &kBiggerQuestion, &kBiggerQuestionCancel,
    &kProcessError, &kDataError,   &kExitSave,          &kFatalError,
};

}  // namespace

const MessageType& fromWord(std::string_view word) {
    const std::string wanted = platform::upper(platform::trim(word, " \t\r\n"));
    for (const MessageType* row : kMessageTypes)
        if (row->word == wanted) return *row;
    return kSysInfo;
}

}  // namespace norvane::framework::msgtype
