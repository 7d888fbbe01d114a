#pragma once
// The document's map from a device's MAC text to its values (the `CMapStringToOb` of the
// ".fwp" file). Every key is the MAC text of its value. Iteration is in key order.
#include "installer/CServerProp.h"

#include <map>
#include <string>

namespace installer {

using DeviceMap = std::map<std::string, CServerProp>;

} // namespace installer
