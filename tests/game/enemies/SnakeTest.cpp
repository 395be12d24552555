// The Snake's fight driven through injected hits on a small level with its six paths: the
// first stage's part hits and their items, the suffering and the mouth opening on its way, the
// mouth swallowing by path and spitting at the tail, fire balls burning it down to the star,
// the fight's progress, a skipped intro, and the camera focus and the star carrier's parking
// kept inside levels smaller than they reckon with.

#include "framework/ScreenGeometry.h"
#include "framework/ViDuzPlayer.h"
#include "game/play/CAIObject.h"
#include "tests/game/enemies/EnemyTestSupport.h"

#include <utility>

namespace {

using test::EnemyLevel;

// Units per pixel, as in every coordinate of these tests.
constexpr int kPx = 256;

// Sprite 80 as the Snake's: frame 0 a 32 px part, frame 1 a 24 px hurt part, frame 2 the head,
// frame 4 the 40 x 40 head box; 42 one-frame animations (39, opening the mouth, lasts two).
CAISprite* snakeSprite()
{
    // Each image is offset by minus half its size, so the frame's box is centred on the object's
    // position. This is how a part measures 32 px and the head box 40 px.
    formats::sprites::Sprite f;
    const int part = f.addImageModule(0, 0, 0, 32, 32);
    const int hurt = f.addImageModule(0, 0, 0, 24, 24);
    const int head = f.addImageModule(0, 0, 0, 40, 40);
    const int partFrame = f.addFrame({{part, -16, -16, 0}});
    const int hurtFrame = f.addFrame({{hurt, -12, -12, 0}});
    const int headFrame = f.addFrame({{head, -20, -20, 0}});
    f.addFrame({{head, -20, -20, 0}});
    f.addFrame({{head, -20, -20, 0}});
    for (int a = 0; a < 42; ++a)
        f.addAnim({{a < 3 ? partFrame : a < 6 ? hurtFrame : headFrame, a == 39 ? 2 : 1}});
    return test::loadSprite(f);
}

using Points = std::vector<std::pair<int, int>>;

class Snake : public EnemyLevel {
protected:
    void SetUp() override
    {
        EnemyLevel::SetUp();
        CAIGame::InitItems();
        putSprite(80, snakeSprite());
        putSprite(82, test::animSprite(3));
        putSprite(84, test::animSprite(3, 2));
        CAIGame::InitPath();
        // Thirty empty paths come first, so the six real paths take indices 30 to 35: loopA is 30,
        // loopB 31, the octagon 32, and 34 is the way up through the bricks.
        for (int i = 0; i < 30; ++i) {
            CAIGame::StartNewPath(-1, 0, 0);
            CAIGame::ClosePath(0, 0);
        }
        // Both loops are centred at (300, 420) px with twelve points each: a 200 px circle drawn
        // clockwise and a 160 × 230 px ellipse drawn the other way.
        const Points loopA = ellipse(300, 420, 200, 200, 12, true), loopB = ellipse(300, 420, 160, 230, 12, false);
        for (const Points& p :
             {loopA, loopB,
              Points{{300, 250}, {450, 280}, {520, 400}, {450, 520}, {300, 550}, {150, 520}, {80, 400}, {150, 280}},
              Points{{300, 260}, {420, 450}, {400, 700}, {300, 740}, {200, 700}, {180, 450}},
              Points{{300, 260}, {300, 200}, {300, 120}, {200, 150}, {150, 250}},
              Points{{300, 380}, {200, 330}, {300, 240}, {420, 200}, {480, 300}, {420, 380}, {300, 260}}})
            path(p);
    }
    void TearDown() override
    {
        CAIGame::ClearItems();
        CAIGame::ClearPath();
        CAIGame::s_ballModifierCount = 0;
        EnemyLevel::TearDown();
    }
    static Points ellipse(int cx, int cy, int rx, int ry, int n, bool clockwise)
    {
        Points p;
        for (int i = 0; i < n; ++i) {
            // The sign of the angle sets the direction of travel. int() truncates each coordinate
            // toward zero.
            const double a = (clockwise ? 1 : -1) * 2 * M_PI * i / n;
            p.emplace_back(cx + int(rx * std::cos(a)), cy + int(ry * std::sin(a)));
        }
        return p;
    }
    // The first point opens the path and the last one closes it; only the points between them
    // become added nodes.
    static void path(const Points& p)
    {
        CAIGame::StartNewPath(-1, p.front().first * kPx, p.front().second * kPx);
        for (size_t i = 1; i + 1 < p.size(); ++i)
            CAIGame::AddNewPathNode(p[i].first * kPx, p[i].second * kPx);
        CAIGame::ClosePath(p.back().first * kPx, p.back().second * kPx);
    }
    static std::vector<int> itemsDropped()
    {
        std::vector<int> ids;
        for (CAIObject* o : CAIGame::_items_instance)
            if (o && o->m_kind == CAIObject::KIND_ITEM)
                ids.push_back(o->GetItemId());
        return ids;
    }
    CAIEnemy* snake()
    {
        CAIGame::s_isBossLevel = true;
        // The life of 120 passed here is not what the Snake keeps (the waiting test expects 300).
        // The 1536 is its base speed, which later grows to 1536 + 384.
        return add(CAIEnemy::KIND_SNAKE, 300 * kPx, 300 * kPx, 120, true, 1536);
    }
    // In the first stage, walked until its nine parts are laid behind it.
    CAIEnemy* fighting()
    {
        CAIEnemy* e = snake();
        e->SetEnemyState(CAIEnemy::STATE_ACTIVE);
        // Gives up after 400 updates. EXPECT rather than ASSERT lets the calling test go on and
        // report its own failures.
        for (int i = 0; i < 400 && e->GetTrailNodeCount() < 9; ++i)
            e->Update();
        EXPECT_EQ(e->GetTrailNodeCount(), 9);
        return e;
    }
    static bool runUntil(CAIEnemy* e, int state, int frames = 400)
    {
        for (int i = 0; i < frames && e->GetEnemyState() != state; ++i)
            e->Update();
        return e->GetEnemyState() == state;
    }
    // A ball flying straight into the open mouth.
    CAIBall* intoMouth(CAIEnemy* e, bool fire)
    {
        // The ball is put ahead of the head along its direction and aimed straight back at it.
        // m_touchedNode = −1 makes the hit land on the head, as in the part-hit test.
        CAIBall* b = freeBall(e->m_x + e->GetDirectionX() * 20, e->m_y + e->GetDirectionY() * 20,
                              -e->GetDirectionX() * 14, -e->GetDirectionY() * 14);
        b->SetPowerUp(fire ? uint32_t(CAIBall::POWER_FIRE) : 0u);
        e->m_touchedNode = -1;
        e->HittedByBall(b, 8);
        return b;
    }
    // Keeps the second entry of each boss trace.
    std::vector<int> phases() const
    {
        std::vector<int> out;
        for (const auto& v : traced("boss"))
            out.push_back(v.at(1));
        return out;
    }
};

TEST_F(Snake, ItWaitsWithItsOwnLifeNineEmptyPartsAndTheStarAboveIt)
{
    CAIEnemy* e = snake();
    EXPECT_EQ(e->GetLife(), 300);
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_WAITING);
    EXPECT_EQ(e->m_trail.maxNodes, 9);
    EXPECT_EQ(e->GetTrailNodeCount(), 0) << "parts appear as it moves";
    // 32 px comes from sprite frame 0, the part image.
    EXPECT_EQ(e->GetTrailNodeSize(8), 32 * kPx);
    EXPECT_EQ(e->m_boxW, 40 * kPx);
    EXPECT_EQ(e->GetSpecificData(13), 40 * kPx);
    // The star waits at y = 240 px, 60 px above the Snake's starting y of 300 px.
    EXPECT_EQ(e->GetFinalStar()->GetTriggerPositionY(), 240 * kPx);
    EXPECT_FALSE(e->GetFinalStar()->IsTriggerEnabled());
    EXPECT_EQ(e->GetEnemyProgression(), 0);
    EXPECT_FALSE(e->GetDisplaceOnCollide());
}

TEST_F(Snake, NinePartHitsDropTheFirstStageItemsInOrderWhileHeadAndHurtPartsOnlySparkle)
{
    CAIEnemy* e = fighting();
    CAIBall* ball = freeBall(e->m_x, e->m_y + 40 * kPx, 0, -2560);
    // Odd nodes are hit by a bullet at the node's position, and even nodes by the ball with
    // m_touchedNode set, so both kinds of hit are covered.
    auto hit = [&](int node, bool bullet) {
        if (bullet) {
            e->Hit(e->GetNodePositionX(node), e->GetNodePositionY(node), 15, CAIEnemy::HIT_BULLET);
        } else {
            e->m_touchedNode = node;
            e->HittedByBall(ball, 8);
        }
        e->Update();
    };
    hit(-1, false);
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_ACTIVE) << "the head never hurts";
    for (int node = 0; node < 9; ++node) {
        SCOPED_TRACE(node);
        hit(node, node % 2 == 1);
        EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_HURT);
        // Worked: the counter starts at 900 and loses 100 per part, so after node 0 it is 800 and
        // after node 8 it is 0.
        EXPECT_EQ(e->GetSpecificData(20), 800 - 100 * node);
        // Up to five frames let the hurt animation finish. After the ninth part the Snake goes to
        // state 29 instead of back to active.
        runUntil(e, node < 8 ? CAIEnemy::STATE_ACTIVE : 29, 5);
        EXPECT_EQ(e->m_nodeBodies[size_t(node)]->GetAnim(), e->m_nodeTypes[size_t(node)] + 3);
        EXPECT_EQ(e->GetTrailNodeSize(node), 24 * kPx) << "a hurt part is measured again";
        if (node == 3) {
            hit(node, false);  // already hurt
            EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
        }
    }
    EXPECT_EQ(itemsDropped(), std::vector<int>(std::begin(CAIEnemy::k_snakeFirstStageHitItem),
                                               std::end(CAIEnemy::k_snakeFirstStageHitItem)));
    EXPECT_EQ(e->GetEnemyState(), 29);
    EXPECT_EQ(e->GetEnemyProgression(), 60);
    const std::vector<int> s = sounds();
    EXPECT_EQ(std::count(s.begin(), s.end(), 80), 9);
    EXPECT_EQ(std::count(s.begin(), s.end(), 76), 11);
}

TEST_F(Snake, SufferingDropsMoneyAtEveryPartThenTheMouthOpensAlongItsWayIntoTheSecondStage)
{
    CAIEnemy* e = fighting();
    for (int node = 0; node < 9; ++node) {
        e->m_touchedNode = node;
        // Each part is given a 35-point explosion.
        e->Hit(0, 0, 35, CAIEnemy::HIT_EXPLOSION);
        e->Update();
        runUntil(e, node < 8 ? CAIEnemy::STATE_ACTIVE : 29, 5);
    }
    const size_t before = itemsDropped().size();
    ASSERT_TRUE(runUntil(e, 22, 400));
    // Nine items come out while the Snake suffers, one for each part.
    EXPECT_EQ(itemsDropped().size() - before, 9u);
    EXPECT_TRUE(CAIGame::IsInCinematic());
    std::vector<int> paths;
    for (int i = 0; i < 3000 && e->GetEnemyState() == 22; ++i) {
        e->Update();
        if (paths.empty() || paths.back() != e->m_path)
            paths.push_back(e->m_path);
    }
    EXPECT_EQ(e->GetEnemyState(), 21);
    EXPECT_FALSE(CAIGame::IsInCinematic());
    ASSERT_GE(paths.size(), 4u);
    // The path indices are 30 plus the path's place in SetUp's list.
    EXPECT_EQ(std::vector<int>(paths.end() - 4, paths.end()), (std::vector<int>{34, 30, 31, 32}))
        << "up through the bricks, round both loops, back on the main loop";
    EXPECT_EQ(e->m_baseSpeed, 1536 + 384);
}

TEST_F(Snake, ABallIntoTheMouthBouncesOnTheMainLoopAndGoesThroughOnTheOthers)
{
    const struct {
        int path;
        bool swallowed;
    } kCases[] = {{32, false}, {30, true}, {31, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        // Each case starts from a fresh Snake.
        CAIGame::ClearEnemies();
        CAIGame::s_enemyCount = 0;
        CAIEnemy* e = fighting();
        e->SetEnemyState(21);
        e->StartFollowPath(c.path);
        e->Update();
        CAIBall* b = intoMouth(e, false);
        e->Update();
        ASSERT_EQ(e->GetEnemyState(), c.swallowed ? 23 : 21);
        if (!c.swallowed) {
            // The ball is moved out of play so it does not meet the next case's Snake.
            b->SetBallState(CAIBall::STATE_RACKET);
            continue;
        }
        EXPECT_EQ(b->m_state, CAIBall::STATE_FIREBALL_SWALLOWED);
        ASSERT_TRUE(runUntil(e, 21, 60));
        const int n = e->GetTrailNodeCount();
        ASSERT_GE(n, 2);
        const int lx = e->GetNodePositionX(n - 1), ly = e->GetNodePositionY(n - 1);
        const int px = e->GetNodePositionX(n - 2), py = e->GetNodePositionY(n - 2);
        EXPECT_EQ(b->m_state, CAIBall::STATE_FREE);
        // The ball comes out one node step beyond the tail: the last node plus the last node minus
        // the one before it.
        EXPECT_EQ(b->m_x, 2 * lx - px);
        EXPECT_EQ(b->m_y, 2 * ly - py);
        EXPECT_EQ(CAIGame::atan2(b->m_dx, b->m_dy), CAIGame::atan2(lx - px, ly - py)) << "along the tail";
        EXPECT_EQ(e->GetLife(), 300);
        EXPECT_EQ(e->m_heldBall, nullptr);
        b->SetBallState(CAIBall::STATE_RACKET);  // out of the next Snake's way
    }
    EXPECT_TRUE(itemsDropped().empty()) << "a ball in the mouth drops nothing";
}

TEST_F(Snake, ASideHitInTheSecondStageDropsOneItemASecond)
{
    CAIEnemy* e = fighting();
    e->SetEnemyState(21);
    // Worked: 35 frames × 33 ms is about 1155 ms.
    run(e, 35);  // the cooldown left from the start
    CAIBall* b = freeBall(e->GetNodePositionX(4), e->GetNodePositionY(4) + 30 * kPx, 0, -2560);
    // Three hits come within three frames, about 99 ms, so only one item may drop.
    for (int i = 0; i < 3; ++i) {
        e->m_touchedNode = 4;
        e->HittedByBall(b, 8);
        e->Update();
    }
    ASSERT_EQ(itemsDropped().size(), 1u);
    const auto& table = CAIEnemy::k_snakeSecondStageHitItem;
    EXPECT_NE(std::find(std::begin(table), std::end(table), itemsDropped()[0]), std::end(table));
    EXPECT_EQ(e->GetEnemyState(), 21);
}

TEST_F(Snake, EachFireBallCostsAHundredLifeAndAPartAndTheThirdEndsInTheStar)
{
    CAIEnemy* e = fighting();
    // Setting the part counter to 0 counts all first-stage parts as hit. clearRecords below makes
    // phases() start from here.
    e->m_specific[20] = 0;
    e->SetEnemyState(21);
    e->StartFollowPath(32);
    clearRecords();
    // The three progressions match the ItsProgress table: 73 at 200 life, 86 at 100 life, 100 at 0
    // life.
    const int progressions[] = {73, 86, 100};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        intoMouth(e, true);
        e->Update();
        ASSERT_EQ(e->GetEnemyState(), 24) << "a fire ball is swallowed on any path";
        ASSERT_TRUE(runUntil(e, k < 3 ? 21 : 27, 200));
        EXPECT_EQ(e->GetLife(), 300 - 100 * k);
        EXPECT_EQ(e->m_trail.maxNodes, 9 - k);
        EXPECT_EQ(e->GetEnemyProgression(), progressions[k - 1]);
    }
    ASSERT_TRUE(runUntil(e, 28, 100));
    EXPECT_EQ(e->GetTrailNodeCount(), 0) << "the body exploded part by part";
    EXPECT_FALSE(CAIGame::IsInCinematic());
    const CAIObject* star = e->GetFinalStar();
    EXPECT_TRUE(star->IsTriggerEnabled());
    // After a few frames of the star phase, one more update is measured against the head's x.
    run(e, 3);
    const int x = e->m_x;
    e->Update();
    EXPECT_EQ(star->GetTriggerPositionX(), x - CAIEnemy::kFinalStarOffset) << "the head carries it";
    EXPECT_EQ(phases(), (std::vector<int>{24, 21, 24, 21, 24, 27, 28}));
    const std::vector<int> s = sounds();
    // The 6 matches the 9 − 3 parts left once the third fire ball is swallowed.
    EXPECT_EQ(std::count(s.begin(), s.end(), 102), 3 + 6);
    EXPECT_TRUE(traced("enemy").empty()) << "the Snake never dies through Die";
}

TEST_F(Snake, FireBallsSwallowedWhileTheOpenMouthLoopsStillEndInTheStar)
{
    CAIEnemy* e = fighting();
    e->m_specific[20] = 0;
    e->SetEnemyState(21);
    e->StartFollowPath(32);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        // Worked: 40 frames, about 1.3 s, between fire balls.
        run(e, 40);  // crawling on with its mouth open: the looping look of a new heading
        ASSERT_EQ(e->GetEnemyState(), 21);
        intoMouth(e, true);
        e->Update();
        ASSERT_EQ(e->GetEnemyState(), 24);
        ASSERT_TRUE(runUntil(e, k < 3 ? 21 : 27, 200));
    }
    EXPECT_TRUE(runUntil(e, 28, 200)) << "the explosion does not wait on a looping head";
}

TEST_F(Snake, ASkippedIntroEndsAtOnceWithTheStarEaten)
{
    CAIEnemy* e = snake();
    // Two updates bring the Snake to the intro's state 26.
    e->Update();  // free to appear
    e->Update();  // the intro's cinematic starts
    ASSERT_EQ(e->GetEnemyState(), 26);
    ASSERT_TRUE(CAIGame::IsInCinematic());
    CAIGame::EndCinematic();  // the player skips it
    e->Update();
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
    EXPECT_FALSE(e->GetFinalStar()->IsTriggerEnabled());
    EXPECT_EQ(sounds(), std::vector<int>{79});
    EXPECT_EQ(phases(), (std::vector<int>{1, 2, 26, 3}));
}

// The focus keeps a cell inside the level's sides; a level narrower than the view and two cells
// has no such place, and the view then stands in its middle wherever the Snake is.
TEST_F(Snake, TheCameraFocusStaysInsideTheLevelEvenWhenItIsNarrowerThanTheView)
{
    CAIEnemy* e = snake();
    // halfW and halfH are half the view in units: a size in pixels × 128 = size × 256 / 2.
    const int kCell = 24 * kPx, halfW = Screen_Width() * 128, halfH = Level_Display_Height() * 128;
    // The camera's target is the view's corner: back to the point focused.
    auto focused = [&](int x, int y) {
        e->FocusCamera_Snake(x, y);
        // Adding half the view and taking off the left border turns the camera's corner target
        // back into the point being focused.
        return std::pair(CAIGame::s_targetPosX - Display_Border_Left() * kPx + halfW, CAIGame::s_targetPosY + halfH);
    };
    const struct {
        int columns, x, expected;
    } kCases[] = {{25, 0, -1},
                  {25, 100000 * kPx, -1},
                  {60, 0, halfW + kCell},
                  {60, 700 * kPx, 700 * kPx},
                  {60, 100000 * kPx, 60 * kCell - halfW - kCell}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns, x " << c.x / kPx);
        level(c.columns, 80);
        const int width = CAIGame::LevelWidthUnits(), height = CAIGame::LevelHeightUnits();
        // Checks that only the 25-column level is narrower than the view plus two cells.
        ASSERT_EQ(width < 2 * halfW + 2 * kCell, c.expected < 0);
        // A y far above the level clamps to the top (halfH), and one far below clamps to the
        // height − halfH.
        const auto [x, y] = focused(c.x, -5000 * kPx);
        EXPECT_EQ(x, c.expected < 0 ? width / 2 : c.expected);
        EXPECT_EQ(y, halfH) << "the top";
        EXPECT_EQ(focused(c.x, 100000 * kPx).second, height - halfH) << "the bottom";
        EXPECT_EQ(CAIGame::GetCameraState(), 1);
        EXPECT_EQ(CAIGame::GetCameraSpeed(), 5120);
    }
}

// At the end of a way the head carries the star to its parking place, (921, 552) px: in a
// level smaller than that it parks inside, where the ball still reaches the star.
TEST_F(Snake, TheStarCarrierParksInsideTheLevelWhateverItsSize)
{
    CAIEnemy* e = snake();
    // Half the star's size is kept clear of the level's right edge.
    const int margin = CAIEnemy::kFinalStarSize / 2;
    for (const int columns : {50, 25}) {
        SCOPED_TRACE(testing::Message() << columns << " columns");
        level(columns, 40);
        const int width = CAIGame::LevelWidthUnits();
        // Checks that only the 25-column level is too small to park at 921 px.
        ASSERT_EQ(width - margin < 921 * kPx, columns == 25);
        e->SetEnemyState(28);
        e->StartFollowPath(32);
        // Marks the way as just ended, so the next UpdateFinalStar_Snake chooses the parking
        // place.
        e->m_specific[2] = 1;  // the way has just ended
        e->UpdateFinalStar_Snake();
        EXPECT_EQ(e->m_targetX, std::min(921 * kPx, width - margin));
        EXPECT_EQ(e->m_targetY, 552 * kPx);
        EXPECT_EQ(CAIGame::GetCameraState(), 0);
        EXPECT_TRUE(e->GetFinalStar()->IsTriggerEnabled()) << "it still carries the star";
    }
}

TEST_F(Snake, ItsProgressCountsPartsThenLife)
{
    CAIEnemy* e = fighting();
    const struct {
        int parts, life, progression;
    } kCases[] = {{900, 300, 0}, {500, 300, 26}, {0, 300, 60}, {0, 200, 73}, {0, 0, 100}};
    for (const auto& c : kCases) {
        e->m_specific[20] = c.parts;
        e->m_life = c.life;
        EXPECT_EQ(e->GetEnemyProgression(), c.progression) << c.parts << " " << c.life;
    }
}

}  // namespace
