/*
 * Fills the Content record one file at a time and picks the folder the files come from. Each file
 * goes through read_file, which parses it, hands its root to the matching reader and turns the
 * JSON library's exceptions into ContentError. The city is read first and the levels second,
 * because the level reader checks against the city, and the combat and mission readers against
 * both.
 */
#include "scenes/ContentLoader.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "scenes/ContentCityReader.hpp"
#include "scenes/ContentCombatReader.hpp"
#include "scenes/ContentLevelReader.hpp"
#include "scenes/ContentLinkReader.hpp"
#include "scenes/ContentMenuReader.hpp"
#include "scenes/ContentMissionReader.hpp"
#include "scenes/ContentReader.hpp"
#include "scenes/ContentRobotReader.hpp"
#include "scenes/ContentTuningReader.hpp"

namespace velmaro {

namespace {
// Parses one file and hands its root to a reader. The readers check every type before they
// read a value; should one still slip, the library's exception becomes a ContentError too.
template <typename Read>
auto read_file(const std::filesystem::path& dir, const char* name, Read read) {
    // Parsed outside the try, so whatever parse_file throws leaves unchanged. The document dies
    // with this call, so a reader's result must not refer back into it.
    const nlohmann::json document = ContentReader::parse_file(dir / name);
    try {
        return read(ContentReader(name, document));
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(name, "", std::string("unreadable: ") + e.what());
    }
}
}  // namespace

Content ContentLoader::load(const std::filesystem::path& dir) {
    // With an error_code, is_directory returns false instead of throwing when the path cannot be
    // examined, so that case ends in the same ContentError as a missing folder.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        throw ContentError(dir.string(), "", "no content folder here");
    }
    Content content;
    content.city = read_file(dir, kCityFile, ContentCityReader::read);
    content.levels = read_file(dir, kLevelsFile, [&city = content.city](const ContentReader& root) {
        return ContentLevelReader::read(root, city);
    });
    content.robots = read_file(dir, kRobotsFile, ContentRobotReader::read);
    content.tuning = read_file(dir, kTuningFile, ContentTuningReader::read);
    content.links = read_file(dir, kLinksFile, ContentLinkReader::read);
    content.reminder = read_file(dir, kMenusFile, ContentMenuReader::read);
    // Needs city and levels already filled; moving this read above theirs would check the file
    // against empty data.
    content.combat = read_file(dir, kCombatFile, [&content](const ContentReader& root) {
        return ContentCombatReader::read(root, content.city, content.levels);
    });
    content.missions = read_file(dir, kMissionsFile, [&content](const ContentReader& root) {
        return ContentMissionReader::read(root, content.city, content.levels);
    });
    return content;
}

std::filesystem::path ContentLoader::default_directory() {
    // A variable that is set but empty counts as unset. The folder is not checked here; load does
    // that.
    if (const char* chosen = std::getenv(kDirectoryVariable);
        chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
#ifdef VELMARO_CONTENT_DIR
    return VELMARO_CONTENT_DIR;
#else
    // A relative path, resolved against the working directory of the process.
    return "content";
#endif
}

}  // namespace velmaro
