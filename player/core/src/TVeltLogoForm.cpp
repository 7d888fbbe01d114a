/*
 * Builds the data behind a logo window: a version caption, the path of a logo image, and the
 * position and visibility of a static text. FormCreate fills the first two, and Memo1Change
 * reveals the text once the memo begins with a set phrase.
 */
#include "player/TVeltLogoForm.h"

#include <cstdio>

#include <platform/Paths.h>

#include "player/player_texts.h"

#ifndef VISTREL_VERSION_MAJOR
// Only the major number is tested, so a build that defines it must define the other three too.
#define VISTREL_VERSION_MAJOR 0
#define VISTREL_VERSION_MINOR 0
#define VISTREL_VERSION_PATCH 0
#define VISTREL_VERSION_TWEAK 0
#endif

namespace player {

// 1, 2, 3, 4 gives MS 0x00010002 and LS 0x00030004.
FileVersion MakeFileVersion(unsigned a, unsigned b, unsigned c, unsigned d) {
    // A version resource keeps 16 bits per number.
    return {((a & 0xFFFFu) << 16) | (b & 0xFFFFu), ((c & 0xFFFFu) << 16) | (d & 0xFFFFu)};
}

FileVersion ProgramVersion() {
    return MakeFileVersion(VISTREL_VERSION_MAJOR, VISTREL_VERSION_MINOR, VISTREL_VERSION_PATCH,
                           VISTREL_VERSION_TWEAK);
}

std::string VersionCaption(const FileVersion& version) {
    char text[64];
    std::snprintf(text, sizeof text, "Version (%u.%u.%u.%u)", (version.MS >> 16) & 0xFFu,
                  version.MS & 0xFFu, (version.LS >> 16) & 0xFFu, version.LS & 0xFFu);
    return text;
}

void TVeltLogoForm::FormCreate(const std::string& exeFolder,
                               const std::optional<FileVersion>& version) {
    // No match leaves the path empty.
    LogoPath =
        platform::findCaseInsensitive(exeFolder, texts::kAboutLogoFile).value_or(std::string());
    if (version) LabelVer = VersionCaption(*version);
}

void TVeltLogoForm::Memo1Change(const std::string& memoText) {
    const std::string phrase = texts::kHiddenPhrase;
    // Text shorter than the phrase compares unequal, and later edits never hide the text again.
    if (memoText.compare(0, phrase.size(), phrase) != 0) return;
    StaticTextLogoVisible = true;
    StaticTextLogoLeft = 40;
    StaticTextLogoTop = 40;
}

} // namespace player
