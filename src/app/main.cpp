// The desktop program: norvane [--workdir DIR | DIR]. It starts in its working folder (DIR, or
// Norvane in the user's home, made at the first start), runs the start-up with its splash screen
// and main menu, and ends when the main menu is closed.
#include <CLI/CLI.hpp>
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/desktop_arguments.h"
#include "framework/utilities.h"
#include "framework/widgets/qt_ports.h"
#include "program/screens/desktop_startup.h"
#include "program/screens/desktop_style.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Norvane");
    QApplication::setOrganizationName("Norvane Software");
    QGuiApplication::setDesktopFileName("com.norvane.Norvane");  // the menu entry's windows

    norvane::app::DesktopArguments given;
    std::unique_ptr<CLI::App> parser = norvane::app::desktopParser(given);
    // Qt has taken the arguments it knows (-platform and the like) out of argv.
    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1))
        arguments.push_back(argument.toStdString());
    std::reverse(arguments.begin(), arguments.end());  // CLI11 takes the arguments last first
    try {
        parser->parse(arguments);
    } catch (const CLI::CallForHelp&) {
        std::fputs(parser->help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "norvane: %s\n%s", e.what(), parser->help().c_str());
        return 2;
    }

    norvane::program::applyDesktopStyle(app);
    norvane::framework::QtPorts ports;
    // The working folder is the program's current folder, as every relative name expects. A
    // program started from the menu has no terminal: its message is a message box.
    auto workDir = norvane::app::chooseWorkFolder(given);
    std::error_code ec;
    if (workDir.isOk()) std::filesystem::current_path(*workDir, ec);
    if (!workDir.isOk() || ec) {
        std::string message = workDir.isOk() ? "The program cannot work in " + workDir->string() +
                                                   ": " + ec.message() + "."
                                             : workDir.status().message();
        std::fprintf(stderr, "norvane: %s\n", message.c_str());
        norvane::framework::utilities().msgbox(message, norvane::framework::msgtype::kSysError);
        return 1;
    }

    norvane::program::DesktopOptions options;
    options.workDir = std::filesystem::current_path(ec);
    norvane::program::DesktopProgram program(options);
    if (!program.start()) return 1;
    return program.run();
}
