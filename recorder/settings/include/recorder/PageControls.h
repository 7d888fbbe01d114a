#pragma once
// What the controls of one channel page hold, as plain values: the edit boxes' texts (UTF-8) and
// the three drop-down lists with their rows and selection. The page window shows exactly this;
// the tab operations and the paste change it; only storing the page moves it into the record.
#include <string>
#include <vector>

namespace recorder {

struct ListControl {
    std::vector<std::string> rows;
    int selection = -1; // -1: no row selected (CB_ERR)

    bool operator==(const ListControl&) const = default;
};

struct PageControls {
    std::string host;
    std::string port;
    std::string user;
    std::string password;
    std::string name;
    std::string maxSize; // "Max size" box, MB as typed
    std::string filePath;
    ListControl camera; // rows of CameraTable
    ListControl size;   // rows of ImageSizeTable
    ListControl rate;   // rows of FrameRateTable

    bool operator==(const PageControls&) const = default;
};

} // namespace recorder
