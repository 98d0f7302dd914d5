// Updates cost what changed: only the components that rendered are sent, their boundaries add no
// element, and the patched page is exactly the whole render of the same state.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/runtime.h"
#include "framework/testing/driver.h"
#include "tests/framework/random_tree.h"

namespace vorla::framework {
namespace {

using testing::Driver;
namespace rt = random_tree;

struct RecordingHost final : PageHost {
    void show(const PageUpdate& u) override { updates.push_back(u); }
    std::vector<PageUpdate> updates;
};

TEST(PatchTest, RandomUpdateSequencesLeaveThePageExactlyAsAWholeRender) {
    std::size_t patches = 0, compared = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        rt::World world;
        world.rng.seed(seed);
        rt::world() = &world;
        Driver d;
        d.mount(component(rt::Tree));
        // Some runs with a page that lags, as a busy web view does.
        std::mt19937 lag(seed);
        for (int step = 0; step < 40; ++step) {
            d.set_lag(seed % 3 == 0 ? lag() % 3 : 0);
            world.step();
            d.run_until_idle();
            if (step % 5 == 4 || seed % 3 != 0) {
                d.catch_up();
                const auto whole = d.runtime().whole_page();
                ASSERT_EQ(d.page_html(), whole.patches.at(0).html) << "seed " << seed << " step " << step;
                std::map<std::string, std::string> raws;
                for (const auto& r : whole.raw) raws[r.id] = r.html;
                ASSERT_EQ(d.host().page.raws(), raws) << "seed " << seed << " step " << step;
                ++compared;
            }
        }
        EXPECT_EQ(d.host().failures, 0u) << "seed " << seed;
        patches += d.host().shows;
        rt::world() = nullptr;
    }
    EXPECT_GT(patches, 3000u);
    EXPECT_GT(compared, 3000u);
}

TEST(PatchTest, OnlyTheComponentThatChangedIsSentAndBoundariesAreComments) {
    rt::World world;
    rt::world() = &world;
    RecordingHost host;
    VirtualLoop loop;
    Runtime runtime(host, loop);
    runtime.mount(component(rt::Tree));
    ASSERT_EQ(host.updates.size(), 1u);
    const auto& first = host.updates[0].patches.at(0).html;
    // The tree (1) around the header (2) and the list (3) with its rows (4, 6, 8), boundaries as comments only.
    EXPECT_THAT(first, ::testing::StartsWith("<!--[1--><!--[2--><h1 title=\"0\">Titre 0</h1><!--]2--><div class=\"grid\"><!--[3--><ul"));
    world.rows[2].set(1);
    loop.run_until_idle();
    ASSERT_EQ(host.updates.size(), 2u);
    const auto& u = host.updates[1];
    ASSERT_EQ(u.patches.size(), 1u);
    EXPECT_EQ(u.patches[0].html.find("ligne 1"), std::string::npos);
    EXPECT_THAT(u.patches[0].html, ::testing::StartsWith("<li id=\"ligne-2\""));
    EXPECT_THAT(u.patches[0].html, ::testing::HasSubstr("ligne 2 · 1"));
    // The list re-renders for a new order; its rows, unchanged, are only named.
    world.items.set({3, 1, 2});
    loop.run_until_idle();
    const auto& moved = host.updates.back();
    ASSERT_EQ(moved.patches.size(), 1u);
    EXPECT_EQ(moved.patches[0].html.find("<li"), std::string::npos) << moved.patches[0].html;
    EXPECT_THAT(moved.patches[0].html, ::testing::HasSubstr("<!--=8--><!--=4--><!--=6-->"));
    rt::world() = nullptr;
}

TEST(PatchTest, AnInsertKeepsItsNameWhenAnotherOneAppearsBeforeItAndIsNotSentAgain) {
    rt::World world;
    rt::world() = &world;
    world.rows[1].set(2);  // row 1 shows an insert
    RecordingHost host;
    VirtualLoop loop;
    Runtime runtime(host, loop);
    runtime.mount(component(rt::Tree));
    ASSERT_EQ(host.updates.at(0).raw.size(), 1u);
    const RawInsert row_insert = host.updates[0].raw[0];
    world.figure.set(true);  // an insert earlier in the page
    loop.run_until_idle();
    const auto& shown = host.updates.back();
    ASSERT_EQ(shown.raw.size(), 1u) << "only the new insert is sent";
    EXPECT_NE(shown.raw[0].id, row_insert.id);
    const auto whole = runtime.whole_page();
    ASSERT_EQ(whole.raw.size(), 2u);
    EXPECT_EQ(whole.raw[1].id, row_insert.id) << "the row's insert keeps its name";
    EXPECT_EQ(whole.raw[1].html, row_insert.html);
    rt::world() = nullptr;
}

// A kept child that moves out of an element the update turns into something else, into a new
// element after it: a question's row holding the "Je ne sais pas" button (with its icon) matched by
// place with the next question's row of choices, the row coming again below. The page keeps the
// child's elements, and the update applies.
Node Kept() { return span({}, button({}, "gardé")); }
Node Form() { return form({}, input({})); }

Node Mover() {
    auto moved = use_signal(false);
    const auto step = [moved] { moved.set(!moved.peek()); };
    return div({}, moved.read() ? div({}, text("choix")) : component(Form), div({}, span({}, component(Kept))),
               button({.on_click = step}, "bouger"));
}

TEST(PatchTest, AKeptChildMovingOutOfAnElementThatGoesKeepsItsElements) {
    Driver d;
    d.mount(component(Mover));
    for (int round = 0; round < 4; ++round) {
        const auto before = d.find_text("gardé")->node;
        d.click_text("bouger");
        EXPECT_EQ(d.host().failures, 0u) << round;
        EXPECT_EQ(d.page_html(), d.runtime().whole_page().patches.at(0).html) << round;
        EXPECT_EQ(d.find_text("gardé")->node, before) << "the same element, round " << round;
    }
}

}  // namespace
}  // namespace vorla::framework
