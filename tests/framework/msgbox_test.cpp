#include <gtest/gtest.h>

#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "framework/utilities.h"

namespace norvane::framework {
namespace {

using namespace box;

class MessageBoxServiceTest : public ::testing::Test {
  protected:
    ScriptedPrompter prompter_;
    ScopedPorts ports_{Ports{&prompter_}};
    utilities utilities_;
};

struct TypeCase {
    const char* type;
    const char* title;
    int buttons;
    int icon;
};

TEST_F(MessageBoxServiceTest, TypeWordsPickTitleButtonsAndIcon) {
    const TypeCase cases[] = {
        {"DATAINFO", "Database Message...", kOk, kIconInformation},
        {"SECURITY", "Security Message!", kOk, kIconStop},
        {"SYSERROR", "System Error!", kOk, kIconStop},
        {"SYSINFO", "System Message...", kOk, kIconInformation},
        {"SYSREQ", "System Request...", kYesNo, kIconQuestion},
        {"QUESTION", "System Question...", kYesNo, kIconQuestion},
        {"BIGQUESTION", "Procedure Request...", kYesNo, kIconExclamation},
        {"BIGQUESTIONCANCEL", "Procedure Request...", kYesNoCancel, kIconExclamation},
        {"BIGGERQUESTION", "BE SURE ABOUT THIS!", kYesNo, kIconStop},
        {"BIGGERQUESTIONCANCEL", "BE SURE ABOUT THIS!", kYesNoCancel, kIconStop},
        {"PROCESSERROR", "Processing Error!", kOk, kIconStop},
        {"DATAERROR", "Data Entry Error!", kOk, kIconExclamation},
        {"EXITSAVE", "Data has been changed!", kYesNo, kIconQuestion},
        {"FATALERROR", "Fatal Error!", kOk, kIconStop},
        // Trimmed and upper-cased before the look-up.
        {" dataerror", "Data Entry Error!", kOk, kIconExclamation},
        {"\tQuestion  ", "System Question...", kYesNo, kIconQuestion},
        // Words outside the table show as SYSINFO.
        {"NOSUCHTYPE", "System Message...", kOk, kIconInformation},
        {"", "System Message...", kOk, kIconInformation},
        {"DATA ERROR", "System Message...", kOk, kIconInformation},
    };
    for (const auto& c : cases) {
        prompter_.clear();
        utilities_.msgbox("Data has been saved.", msgtype::fromWord(c.type));
        ASSERT_EQ(prompter_.requests().size(), 1u);
        const auto& shown = prompter_.last();
        EXPECT_EQ(shown.text, "Data has been saved.") << c.type;
        EXPECT_EQ(shown.title, c.title) << c.type;
        EXPECT_EQ(shown.buttons, c.buttons) << c.type;
        EXPECT_EQ(shown.icon, c.icon) << c.type;
        EXPECT_EQ(shown.defaultButton, kDefaultFirst) << c.type;
        EXPECT_EQ(shown.style(), c.buttons + c.icon) << c.type;
    }
}

TEST_F(MessageBoxServiceTest, EachNamedTypeIsTheRowOfItsWord) {
    const std::pair<const char*, const msgtype::MessageType*> named[] = {
        {"DATAINFO", &msgtype::kDataInfo},
        {"SECURITY", &msgtype::kSecurity},
        {"SYSERROR", &msgtype::kSysError},
        {"SYSINFO", &msgtype::kSysInfo},
        {"SYSREQ", &msgtype::kSysReq},
        {"QUESTION", &msgtype::kQuestion},
        {"BIGQUESTION", &msgtype::kBigQuestion},
        {"BIGQUESTIONCANCEL", &msgtype::kBigQuestionCancel},
        {"BIGGERQUESTION", &msgtype::kBiggerQuestion},
        {"BIGGERQUESTIONCANCEL", &msgtype::kBiggerQuestionCancel},
        {"PROCESSERROR", &msgtype::kProcessError},
        {"DATAERROR", &msgtype::kDataError},
        {"EXITSAVE", &msgtype::kExitSave},
        {"FATALERROR", &msgtype::kFatalError},
    };
    for (const auto& [word, type] : named) EXPECT_EQ(&msgtype::fromWord(word), type) << word;
}

TEST_F(MessageBoxServiceTest, ASpaceBeforeExitAsksToConfirmTheExit) {
    struct Case {
        const char* text;
        const char* type;
        const char* title;
    } cases[] = {
        {"Please ask all users to exit the program and try again.", "SYSINFO",
         "Confirm to Exit..."},
        {"Exit without saving?", "QUESTION", "System Question..."},  // no space before it
        {"Users are exiting now.", "DATAERROR", "Confirm to Exit..."},
        {"Save before EXIT?", "EXITSAVE", "Confirm to Exit..."},
        {"Saved.\rExit now?", "SYSINFO", "System Message..."},  // a line break is no space
        {"Saved.\r Exit now?", "SYSINFO", "Confirm to Exit..."},
        {"The exit code", "SYSINFO", "Confirm to Exit..."},
        {"Find the EXE", "SYSINFO", "System Message..."},
        {"tEXIT", "SYSINFO", "System Message..."},
    };
    for (const auto& c : cases) {
        utilities_.msgbox(c.text, msgtype::fromWord(c.type));
        EXPECT_EQ(prompter_.last().title, c.title) << c.text;
    }
    // The title changes; the buttons and icon stay those of the type.
    utilities_.msgbox("Please ask all users to exit the program and try again.",
                      framework::msgtype::kSysInfo);
    EXPECT_EQ(prompter_.last().buttons, kOk);
    EXPECT_EQ(prompter_.last().icon, kIconInformation);
    utilities_.msgbox("Do you want to exit?");
    EXPECT_EQ(prompter_.last().title, "Confirm to Exit...");
    EXPECT_EQ(prompter_.last().buttons, kYesNo);
}

TEST_F(MessageBoxServiceTest, CallsWithoutATypeWordConfirmAnAction) {
    prompter_.answers() = {kAnswerYes, kAnswerNo, kAnswerNo};
    EXPECT_EQ(utilities_.msgbox("Delete the selected records?"), kAnswerYes);
    EXPECT_EQ(prompter_.last().title, "Action Confirm...");
    EXPECT_EQ(prompter_.last().text, "Delete the selected records?");
    EXPECT_EQ(prompter_.last().style(), kYesNo + kIconQuestion);
    EXPECT_EQ(utilities_.msgbox("Delete the selected records?"), kAnswerNo);

    EXPECT_EQ(utilities_.msgbox(), kAnswerNo);
    EXPECT_EQ(prompter_.last().text, "Are you sure?");
    EXPECT_EQ(prompter_.last().title, "Action Confirm...");
    EXPECT_EQ(prompter_.last().style(), kYesNo + kIconQuestion);
}

TEST_F(MessageBoxServiceTest, ReturnsTheAnswerAndPassesTheTextOnUnchanged) {
    prompter_.answers() = {kAnswerCancel, kAnswerCancel};
    const std::string text = "First line\rSecond line\r\r  after a blank line  ";
    EXPECT_EQ(utilities_.msgbox(text, framework::msgtype::kBigQuestionCancel), kAnswerCancel);
    EXPECT_EQ(prompter_.last().text, text);
    EXPECT_EQ(utilities_.msgbox(text, framework::msgtype::kBiggerQuestionCancel), kAnswerCancel);
    // An empty queue answers the first button.
    EXPECT_EQ(utilities_.msgbox("Proceed?", framework::msgtype::kQuestion), kAnswerYes);
    EXPECT_EQ(utilities_.msgbox("Done.", framework::msgtype::kSysInfo), kAnswerOk);
}

TEST_F(MessageBoxServiceTest, MessageboxFillsDefaultsFromTheEnd) {
    utilities_.messagebox();
    EXPECT_EQ(prompter_.last().text, "Click OK to continue");
    EXPECT_EQ(prompter_.last().title, "Proceed?");
    EXPECT_EQ(prompter_.last().style(), kOk + kIconQuestion + kDefaultFirst);
    utilities_.messagebox("Text", "Title", kYesNo);
    EXPECT_EQ(prompter_.last().title, "Title");
    EXPECT_EQ(prompter_.last().style(), kYesNo + kIconQuestion);
    utilities_.messagebox("Text", "Title", kYesNoCancel, kIconStop, 256);
    EXPECT_EQ(prompter_.last().defaultButton, 256);
    EXPECT_EQ(prompter_.last().style(), kYesNoCancel + kIconStop + 256);
}

}  // namespace
}  // namespace norvane::framework
