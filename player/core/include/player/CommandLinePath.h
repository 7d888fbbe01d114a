#pragma once
// The recording named on the player's command line.
#include <optional>
#include <string>
#include <string_view>

namespace player {

// WinMain: a relative path is made absolute against the starting folder, before the form
// changes the current directory. A quoted path keeps its quotes.
std::string AbsoluteCommandLine(std::string_view commandLine, std::string_view workingFolder);

// The path a command line names, quoted or not, whatever it names; empty for none.
std::string PathOfCommandLine(std::string_view commandLine);

// FormShow: the path of a ".dvr" file (any letter case), taken from a command line that is
// one path, quoted or not; nothing for any other command line.
std::optional<std::string> RecordingPathOfCommandLine(std::string_view commandLine);

} // namespace player
