#pragma once
// The index file (extension "gix") beside an ".mpg" recording: the recording's name up to its
// ".mpg" or ".mpeg" with ".gix" instead, found in any letter case. The ".mpg" source reads it;
// the export refuses it as a target.
#include <string>

// Empty when the name holds neither ".mpg" nor ".mpeg" (any case).
std::string IndexFileNameFor(const std::string& recording);
