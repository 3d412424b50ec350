// The game's three themes as composed: each long enough not to come round within two minutes,
// with melody, chords, bass and drums, and sections that return with new notes.

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

#include "scenes/MusicComposer.hpp"

namespace velmaro {
namespace {

using engine::MusicNote;
using engine::MusicScore;

// Composes three themes from their plans and examines the resulting notes. An entry pairs a name
// for the test with the function that builds the plan, and the tests call that function
// themselves, so they share no plan or score. One test checks length, range, key and channels, the
// other that a repeated section differs from its first playing.
struct Named {
    const char* name;
    ThemePlan (*plan)();
};

const Named kThemes[] = {{"Menu", &MusicComposer::menu_theme},
                         {"Selection", &MusicComposer::selection_theme},
                         {"Play", &MusicComposer::play_theme}};

// GoogleTest finds this overload by argument lookup and prints the theme's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const Named& n, std::ostream* os) { *os << n.name; }

class ThemeTest : public ::testing::TestWithParam<Named> {};

TEST_P(ThemeTest, RunsOverTwoMinutesWithMelodyChordsBassAndDrumsInTune) {
    const ThemePlan plan = GetParam().plan();
    const MusicScore score = MusicComposer::compose(plan);
    EXPECT_GT(score.length, 120.0);
    // The length worked out from the plan alone must agree with that of the composed score.
    EXPECT_NEAR(score.length, MusicComposer::length(plan), 1e-6);
    std::set<int> channels;
    for (const MusicNote& n : score.notes) {
        channels.insert(n.channel);
        ASSERT_GE(n.start, 0.0);
        ASSERT_LT(n.start, score.length);
        ASSERT_GT(n.length, 0.0);
        // The range covers the drums as well, since their notes are skipped only after it.
        ASSERT_GE(n.key, 24);
        ASSERT_LE(n.key, 100);
        if (n.channel == MusicScore::kDrumChannel) continue;
        // Every pitched note belongs to the key.
        const int degree = ((n.key - plan.tonic) % 12 + 12) % 12;
        // The degree is the distance above the tonic within an octave. The remainder of a negative
        // number is negative in C++, hence the added 12: with tonic 57 and key 55, -2 becomes 10,
        // which is in the minor scale but not in the major one.
        const std::set<int> scale =
            plan.minor ? std::set<int>{0, 2, 3, 5, 7, 8, 10} : std::set<int>{0, 2, 4, 5, 7, 9, 11};
        ASSERT_TRUE(scale.contains(degree)) << "key " << n.key << " on channel " << n.channel;
    }
    // Comparing whole sets catches a silent part and an unexpected extra channel alike.
    EXPECT_EQ(channels, (std::set<int>{0, 1, 2, 3, MusicScore::kDrumChannel}));
    for (int c : {0, 1, 2, 3, MusicScore::kDrumChannel}) EXPECT_NE(score.voice(c), nullptr);
}

// The lead's keys from `from` to `to` seconds.
std::vector<int> lead_between(const MusicScore& score, double from, double to) {
    // The range includes `from` and leaves out `to`, so a note on the boundary belongs to the
    // section that starts there and is not counted twice.
    std::vector<int> keys;
    for (const MusicNote& n : score.notes)
        if (n.channel == 0 && n.start >= from && n.start < to) keys.push_back(n.key);
    return keys;
}

TEST_P(ThemeTest, AReturningSectionPlaysNewNotes) {
    const ThemePlan plan = GetParam().plan();
    const MusicScore score = MusicComposer::compose(plan);
    // Four beats to the bar: at a tempo of 120 a bar lasts 2 s, and a section of 8 bars lasts 16
    // s.
    const double bar = 4 * 60.0 / plan.tempo;
    // Where each section starts, and the first one that comes back.
    std::vector<double> starts;
    double at = 0.0;
    for (const ThemeSection& s : plan.form) {
        starts.push_back(at);
        at += s.bars * bar;
    }
    bool compared = false;
    // Looks for the first two sections with the same name whose first playing has a lead;
    // `compared` then ends both loops.
    for (std::size_t i = 0; i < plan.form.size() && !compared; ++i) {
        for (std::size_t j = i + 1; j < plan.form.size() && !compared; ++j) {
            if (plan.form[i].name != plan.form[j].name || !plan.form[i].lead) continue;
            const double span = plan.form[i].bars * bar;
            const auto first = lead_between(score, starts[i], starts[i] + span);
            // The second playing is cut to the length of the first. Only keys are compared, so the
            // same tune in another rhythm would still count as a repeat.
            const auto again = lead_between(score, starts[j], starts[j] + span);
            // Without this, a silent first playing would differ from any later one and pass for no
            // good reason.
            ASSERT_FALSE(first.empty());
            EXPECT_NE(first, again) << plan.form[i].name << " comes back note for note";
            compared = true;
        }
    }
    // A plan in which nothing returns must fail here rather than pass with no comparison made.
    EXPECT_TRUE(compared) << "no section of " << plan.name << " comes back";
}

INSTANTIATE_TEST_SUITE_P(Music, ThemeTest, ::testing::ValuesIn(kThemes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmaro
