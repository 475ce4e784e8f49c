/*
 * Fills a MakerInfo from the MAKER and MEMORY sections of maker.ini, reading each entry by its
 * key.
 */
#include "program/screens/maker_info.h"

#include "framework/widgets/resources.h"
#include "platform/ini_file.h"

namespace norvane::program {

MakerInfo readMakerInfo() {
    MakerInfo info;
    auto file = framework::resourceFile("maker.ini");
    // Without the file every field keeps its default empty string, so callers need no separate
    // error check.
    if (file.empty()) return info;
    // Both helpers capture `file` by reference and differ only in the section they read.
    auto maker = [&](const char* key) { return platform::iniRead(file, "MAKER", key); };
    auto memory = [&](const char* key) { return platform::iniRead(file, "MEMORY", key); };
    info.programmer = maker("Programmer");
    info.company = maker("Company");
    info.address = maker("Address");
    info.cityStateZip = maker("CityStateZip");
    info.techSupport = maker("TechSupport");
    info.fax = maker("Fax");
    info.email = maker("EMail");
    info.webCaption = maker("WebCaption");
    info.webAddress = maker("WebAddress");
    info.supportAddress = maker("SupportAddress");
    info.pictureTip = maker("PictureTip");
    info.memoryName = memory("Name");
    info.memoryDates = memory("Dates");
    info.memoryCaption = memory("Caption");
    return info;
}

}  // namespace norvane::program
