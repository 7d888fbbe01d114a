#pragma once
// The rows of the device list as the exchanges see them (the view implements it). A row is tied
// to its document entry by its MAC text.
#include <string>

namespace installer {

class CServerProp;

inline constexpr int kRowImageNone = 0;
inline constexpr int kRowImageMark = 1; // no answer, or (compare) other values

class DeviceRows {
public:
    virtual ~DeviceRows() = default;
    // The first row showing macText, or -1.
    virtual int FindRow(const std::string& macText) const = 0;
    virtual std::string GetRowMacText(int row) const = 0;
    virtual void FillRow(int row, const CServerProp& prop) = 0;
    // Appends a row with image 0 and fills it; returns its number.
    virtual int AppendRow(const CServerProp& prop) = 0;
    virtual void SetRowImage(int row, int image) = 0;
};

} // namespace installer
