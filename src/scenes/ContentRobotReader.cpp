/*
 * Reads the robot list, then checks the robots against each other. The entries are first read one
 * by one, and their count, indices, names and textures are checked in file order. Robots and
 * readers are then put in index order, because the price and rating rules compare neighbours.
 * Records and readers travel as parallel lists, so a broken rule can name the exact field in the
 * file.
 */
#include "scenes/ContentRobotReader.hpp"

#include <algorithm>
#include <map>
#include <sstream>
#include <utility>

namespace velmaro {

namespace {
constexpr std::size_t kLongestName = 24;
constexpr int kHighestPrice = 1'000'000;
// Pairs each JSON key with its member, so the rules below can loop over the bars and still name
// the faulty field. A bar added to read_ratings() but not here would skip those rules.
constexpr std::pair<const char*, float RobotRatings::*> kBars[] = {
    {"stamina", &RobotRatings::stamina},
    {"health", &RobotRatings::health},
    {"energy", &RobotRatings::energy},
    {"power", &RobotRatings::power}};

std::string number_text(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string robot_name(const RobotRecord& robot) {
    return "robot " + std::to_string(robot.index) + " (" + robot.name + ")";
}
}  // namespace

std::vector<RobotRecord> ContentRobotReader::read(const ContentReader& root) {
    root.allow_only({"robots"});
    const ContentReader list = root.field("robots");
    const std::vector<ContentReader> items = list.elements();
    std::vector<RobotRecord> robots;
    for (const ContentReader& r : items) robots.push_back(read_robot(r));
    // The index check cannot replace this one: it only wants 0 to size - 1, so three robots
    // numbered 0 to 2 would satisfy it.
    if (robots.size() != kRobotCount) {
        list.fail("the selection screen shows exactly " + std::to_string(kRobotCount) +
                  " robots, found " + std::to_string(robots.size()));
    }
    std::vector<int> indices;
    for (const RobotRecord& robot : robots) indices.push_back(robot.index);
    list.require_contiguous_indices(indices);
    // Has to run before the sort, while items[i] and robots[i] are still the same entry.
    check_names(items, robots);

    // Starts as a copy because ContentReader has no default constructor to fill a vector with. The
    // indices are by now 0 to 3, once each, so the loop overwrites every slot: with file order 2,
    // 0, 1, 3, items[0] goes to slot 2 and items[1] to slot 0. This too needs robots still
    // unsorted.
    std::vector<ContentReader> by_index(items);
    for (std::size_t i = 0; i < robots.size(); ++i) {
        by_index[static_cast<std::size_t>(robots[i].index)] = items[i];
    }
    std::sort(robots.begin(), robots.end(),
              [](const RobotRecord& a, const RobotRecord& b) { return a.index < b.index; });
    check_progression(by_index, robots);
    return robots;
}

RobotRecord ContentRobotReader::read_robot(const ContentReader& r) {
    r.allow_only({"index", "name", "price", "ratings", "bodyTexture", "hatTexture", "bodyColour",
                  "hatColour", "carColour"});
    RobotRecord robot;
    robot.index = r.field("index").integer_in(0, static_cast<int>(kRobotCount) - 1);
    const ContentReader name = r.field("name");
    robot.name = name.non_empty_text();
    // size() counts bytes, so in UTF-8 a letter outside ASCII uses up more than one of the 24.
    if (robot.name.size() > kLongestName) {
        name.fail("longer than " + std::to_string(kLongestName) + " characters");
    }
    robot.price = r.field("price").integer_in(0, kHighestPrice);
    robot.ratings = read_ratings(r.field("ratings"));
    robot.body_texture = r.field("bodyTexture").identifier();
    robot.hat_texture = r.field("hatTexture").identifier();
    robot.body_colour = r.field("bodyColour").colour();
    robot.hat_colour = r.field("hatColour").colour();
    robot.car_colour = r.field("carColour").colour();
    return robot;
}

RobotRatings ContentRobotReader::read_ratings(const ContentReader& r) {
    r.allow_only({"stamina", "health", "energy", "power"});
    return {r.field("stamina").number_in(0.0f, 1.0f), r.field("health").number_in(0.0f, 1.0f),
            r.field("energy").number_in(0.0f, 1.0f), r.field("power").number_in(0.0f, 1.0f)};
}

void ContentRobotReader::check_names(const std::vector<ContentReader>& items,
                                     const std::vector<RobotRecord>& robots) {
    std::map<std::string, std::string> names;     // name -> path of its first use
    std::map<std::string, std::string> textures;  // texture -> path of its first use
    const auto claim = [](std::map<std::string, std::string>& used, const std::string& value,
                          const ContentReader& owner, const char* key, const char* what) {
        // emplace leaves an existing entry alone, so on a repeat it->second is still the path of
        // the first use.
        const auto [it, fresh] = used.emplace(value, owner.child_path(key));
        if (!fresh)
            owner.fail_child(
                key, std::string(what) + " \"" + value + "\" already used by " + it->second);
    };
    for (std::size_t i = 0; i < robots.size(); ++i) {
        claim(names, robots[i].name, items[i], "name", "name");
        // Both textures go into one map, so a hat may not reuse a body texture, not even its own
        // robot's.
        claim(textures, robots[i].body_texture, items[i], "bodyTexture", "texture");
        claim(textures, robots[i].hat_texture, items[i], "hatTexture", "texture");
    }
}

// Both lists must be in index order and not empty. Comparing neighbours is enough, as the rules
// carry over from robot to robot: with robot 0 free and prices strictly rising, robot 1 costs at
// least 1 coin and robot 2 at least 2.
void ContentRobotReader::check_progression(const std::vector<ContentReader>& items,
                                           const std::vector<RobotRecord>& robots) {
    if (robots.front().price != 0) {
        items.front().fail_child("price", "robot 0 is always owned and must be free");
    }
    check_base_ratings(items.front().field("ratings"), robots.front());
    for (std::size_t i = 1; i < robots.size(); ++i) {
        const RobotRecord& cheaper = robots[i - 1];
        if (robots[i].price <= cheaper.price) {
            items[i].fail_child("price", "must be more than the " + std::to_string(cheaper.price) +
                                             " coins of " + robot_name(cheaper) +
                                             ": prices rise with the index");
        }
        check_ratings_rise(items[i].field("ratings"), robots[i], cheaper);
    }
}

// The others' play values are robot 0's scaled by their ratings against its own.
void ContentRobotReader::check_base_ratings(const ContentReader& r, const RobotRecord& robot) {
    // As bars may not fall from one robot to the next, this keeps the later robots' bars above 0
    // as well.
    for (const auto& [key, bar] : kBars) {
        if (robot.ratings.*bar <= 0.0f) {
            r.fail_child(key, "robot 0's ratings scale every robot's play values: must be above 0");
        }
    }
}

void ContentRobotReader::check_ratings_rise(const ContentReader& r, const RobotRecord& robot,
                                            const RobotRecord& cheaper) {
    for (const auto& [key, bar] : kBars) {
        if (robot.ratings.*bar < cheaper.ratings.*bar) {
            r.fail_child(key, "below the " + number_text(cheaper.ratings.*bar) + " of " +
                                  robot_name(cheaper) + ": ratings rise with the price");
        }
    }
    // Equal bars pass the loop, so a dearer robot with the same four ratings is caught here.
    if (robot.ratings.total() <= cheaper.ratings.total()) {
        r.fail("no better than the ratings of " + robot_name(cheaper) +
               ": a dearer robot must rate higher in at least one bar");
    }
}

}  // namespace velmaro
