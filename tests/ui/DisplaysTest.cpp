/*
 * Draws numbers and lives on rows of sprite renderers and reads the rows back as text. The tests
 * hand a display script its sprites and a row of places, set a value, then compare the resulting
 * string with the expected one. Places start with a heart sprite, so a place that the script
 * leaves untouched shows up as '?' instead of passing for a blank. The last test takes the longer
 * way round: it plays a loaded game until the lives run out and reads the board that appears.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/PrefKeys.h"
#include "game/GameSceneFixture.h"
#include "platform/render/AssetStore.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Preferences.h"
#include "support/EngineTest.h"
#include "ui/GameOverScript.h"
#include "ui/LivesDisplayScript.h"
#include "ui/ScoreDisplayScript.h"

using eng::GameObject;
using Places = std::vector<eng::ComponentRef<eng::SpriteRenderer>>;

namespace {
// The places as text: a digit, '*' for a blank place, '?' for anything else.
std::string Shown(const Places& places) {
    std::string s;
    for (auto& p : places) {
        const eng::SpritePtr& sp = p->sprite;
        // rfind with position 0 only matches at the start. The prefix is 14 characters long, so
        // index 14 is the digit itself: "sprites/digit-7.png" gives '7'.
        if (!sp)
            s += '*';
        else if (sp->name.rfind("sprites/digit-", 0) == 0)
            s += sp->name[14];
        else
            s += '?';
    }
    return s;
}
}  // namespace

class DisplaysTest : public EngineTest {
protected:
    // The order in the vector is the order of the places in the text. The objects share one name
    // and are reached only through these references.
    Places MakePlaces(int n) {
        Places out;
        for (int i = 0; i < n; ++i) {
            GameObject* o = engine().CreateObject("place");
            o->AddComponent<eng::SpriteRenderer>()->sprite = Sprite("sprites/heart-full.png");  // something to clear
            out.push_back({eng::ObjectHandle(o)});
        }
        return out;
    }
    eng::SpritePtr Sprite(const std::string& path) { return engine().GetAssets().LoadSprite(path); }
    // Index i holds the picture of digit i, so shortening the list takes away the highest digits
    // first.
    std::vector<eng::SpritePtr> Digits() {
        std::vector<eng::SpritePtr> d;
        for (int i = 0; i < 10; ++i) d.push_back(Sprite("sprites/digit-" + std::to_string(i) + ".png"));
        return d;
    }
};

TEST_F(DisplaysTest, NumbersAreDrawnLeftAlignedInGameAndRightAlignedOnTheBoard) {
    // Five places hold the first five digits, so 123456 is cut to 12345 on both sides. For -5 the
    // sign takes a place of its own: on the left it is the blank before the 5, on the right it
    // looks the same as the padding.
    struct Case {
        int value;
        const char* left;
        const char* right;
    } cases[] = {
        {0, "0****", "****0"},          {120, "120**", "**120"}, {12345, "12345", "12345"}, {123456, "12345", "12345"},
        {2147483647, "21474", "21474"}, {-5, "*5***", "****5"},  // a sign shows as a blank place; nothing fails
    };
    GameObject* o = engine().CreateObject("Displays");
    auto* score = o->AddComponent<ScoreDisplayScript>();
    auto* board = o->AddComponent<GameOverScript>();
    score->sprites = board->numberSprites = Digits();
    score->renderers = MakePlaces(5);
    board->currentScoreRenderers = MakePlaces(5);
    board->highScoreRenderers = MakePlaces(5);
    // The rows are not rebuilt between cases, so each value must also clear what the one before it
    // left. The -5 case comes after a full row of 21474 for this reason.
    for (auto& c : cases) {
        score->SetScore(c.value);
        EXPECT_EQ(Shown(score->renderers), c.left) << c.value;
        board->SetCurrentScore(c.value);
        board->SetHighestScore(c.value);
        EXPECT_EQ(Shown(board->currentScoreRenderers), c.right) << c.value;
        EXPECT_EQ(Shown(board->highScoreRenderers), c.right) << c.value;
    }
}

TEST_F(DisplaysTest, NoPlacesOrTooFewDigitSpritesDrawWhatTheyCanWithoutFailing) {
    GameObject* o = engine().CreateObject("Displays");
    auto* score = o->AddComponent<ScoreDisplayScript>();
    score->sprites = Digits();
    // At this point the score has no renderers at all; the call only has to return.
    score->SetScore(123);
    score->renderers = MakePlaces(3);
    score->sprites.resize(2);  // only 0 and 1
    score->SetScore(120);
    // The 2 in the middle has no sprite once the list is cut to two, so its place is emptied while
    // its neighbours are still drawn.
    EXPECT_EQ(Shown(score->renderers), "1*0");
    o->AddComponent<LivesDisplayScript>()->SetLives(2);
}

TEST_F(DisplaysTest, EachLifeShowsLeftOrLost) {
    // Counts outside 0 to 3 show as the nearest full or empty row. The two integer limits would
    // expose arithmetic on the count that overflows.
    struct Case {
        int lives;
        const char* shown;  // L left, X lost
    } cases[] = {{3, "LLL"},  {2, "LLX"}, {1, "LXX"},       {0, "XXX"},
                 {-1, "XXX"}, {7, "LLL"}, {INT_MIN, "XXX"}, {INT_MAX, "LLL"}};
    GameObject* o = engine().CreateObject("LivesDisplay");
    auto* lives = o->AddComponent<LivesDisplayScript>();
    lives->lifeRemainingSprite = Sprite("sprites/heart-full.png");
    lives->lifeFinishedSprite = Sprite("sprites/heart-empty.png");
    lives->renderers = MakePlaces(3);
    for (auto& c : cases) {
        lives->SetLives(c.lives);
        std::string s;
        for (auto& r : lives->renderers) s += r->sprite == lives->lifeRemainingSprite ? 'L' : 'X';
        EXPECT_EQ(s, c.shown) << c.lives;
    }
}

class GameOverBoardTest : public GameSceneTest {};

TEST_F(GameOverBoardTest, TheBoardShowsTheScoreAndABestThatIsNeverBelowIt) {
    // The stored best of 50 is below the 120 scored later, so both rows must read 120. It is set
    // before loading so that the game starts with it.
    eng::PlayerPrefs::SetInt(PrefKeys::MaxScore, 50);
    LoadGame();
    controller->AddScore(120);
    // Three single losses use up the lives, and the frames stepped afterwards give the board time
    // to appear.
    for (int i = 0; i < 3; ++i) controller->AddLives(-1);
    Step(2);
    GameObject* board = engine().Find("GameOverBoard");
    ASSERT_NE(board, nullptr);
    auto* script = board->GetComponent<GameOverScript>();
    EXPECT_EQ(Shown(script->currentScoreRenderers), "**120");
    EXPECT_EQ(Shown(script->highScoreRenderers), "**120");
}
