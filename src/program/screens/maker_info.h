#pragma once
// The maker's details the screens show, from the resources folder's maker.ini: the contact lines
// of the About screen, the web site and the online support address, the About picture's tool tip
// and the dedication panel's lines. A missing file or entry shows as an empty text.

#include <string>

namespace norvane::program {

struct MakerInfo {
    // The About screen's seven contact lines, in their order.
    std::string programmer;
    std::string company;
    std::string address;
    std::string cityStateZip;
    std::string techSupport;
    std::string fax;
    std::string email;
    std::string webCaption;
    std::string webAddress;
    std::string supportAddress;
    std::string pictureTip;
    // The dedication panel.
    std::string memoryName;
    std::string memoryDates;
    std::string memoryCaption;
};

MakerInfo readMakerInfo();

}  // namespace norvane::program
