#pragma once
// Writes "button.map" for the generated skin in the map's own grammar: one section per
// layout row, keys in their fixed order, CR LF line ends.
#include <string>

namespace skingen {

std::string buttonMapText();

} // namespace skingen
