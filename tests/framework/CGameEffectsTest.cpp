/*
 * Tests how CGame places, scales and attaches effect instances it fetches through the global game
 * interface. EffectPoolStub installs itself as that interface for its lifetime, hands out one
 * EffectImpl per type and logs every type it is asked for. The fixture builds a minimal effect,
 * registers it as type 5 and selects resolution mode 2, so results can be checked against that
 * mode's screen. Camera values use the same fixed-point form as logic coordinates, shifted left by
 * 8, and placement is read back from the effect's first scene node.
 */
#include "framework/CGame.h"
#include "framework/GameInterface.h"

#include "effects/EffectImpl.h"
#include "engine/scene/CEmptySceneNode.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tools/formats/BeffWriter.h"

#include <map>

namespace {

using pravik::core::vector3d;

// The game's effect pool as the framework sees it: one instance per known type.
struct EffectPoolStub : IGameInterface {
    // Registering here and clearing in the destructor ties the global interface to the stub's
    // lifetime; the fixture declares it last, so it is destroyed before the effect and game it
    // serves.
    EffectPoolStub() { SetGameInterface(this); }
    ~EffectPoolStub() override { SetGameInterface(nullptr); }
    EffectImpl* GetEffect(int type) override
    {
        // Every call is logged before the lookup, unknown types included, which the order check in
        // the play test relies on.
        asked.push_back(type);
        auto it = effects.find(type);
        return it == effects.end() ? nullptr : it->second;
    }
    int CameraX() override { return cameraX; }
    int CameraY() override { return cameraY; }

    std::map<int, EffectImpl*> effects;
    std::vector<int> asked;
    int cameraX = 0, cameraY = 0;
};

class GameEffects : public test::EffectsTest {
protected:
    GameEffects()
    {
        game.SetResolutionMode(2);  // 600x1024, borders 21 and 94
        effect.Build(formats::effects::minimalEffect());
        pool.effects[5] = &effect;
    }
    vector3d<float> placed() const { return effect.GetNodes().at(0)->getPosition(); }

    CGame game;
    EffectImpl effect;
    EffectPoolStub pool;
};

TEST_F(GameEffects, PlacementFromLogicScreenAndCentre)
{
    ASSERT_FALSE(effect.GetNodes().empty());
    pool.cameraX = 100 << 8;
    pool.cameraY = 50 << 8;
    // Logic cases negate y before the shift, and -384 >> 8 gives -2 because the shift rounds down.
    // Centre cases give x - 300 and 512 - y, so (601, 1025) lands at (301, -513).
    const struct {
        int how;  // 0 logic, 1 screen with camera, 2 screen from the centre
        int x, y;
        vector3d<float> at;
    } kCases[] = {
        {0, 256, -256, {1.f, 1.f, 0.f}},   {0, 0, 1, {0.f, -1.f, 0.f}},     // negated before the shift
        {0, -384, 512, {-2.f, -2.f, 0.f}}, {1, 30, 40, {109.f, 4.f, 0.f}},  // 30 + 100 - 21, 94 - 40 - 50
        {2, 300, 512, {0.f, 0.f, 0.f}},    {2, 0, 0, {-300.f, 512.f, 0.f}}, {2, 601, 1025, {301.f, -513.f, 0.f}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.how << ": " << c.x << ", " << c.y);
        if (c.how == 0)
            game.SetEffectPosition(&effect, c.x, c.y);
        else if (c.how == 1)
            game.SetEffectPositionByRealScr(&effect, c.x, c.y);
        else
            game.SetEffectPositionByRealScrNoCaeram(&effect, c.x, c.y);
        EXPECT_EQ(placed(), c.at);
    }
    // All three setters must ignore a null effect; the test passes if none of them crashes.
    game.SetEffectPosition(nullptr, 1, 1);  // nothing to place
    game.SetEffectPositionByRealScr(nullptr, 1, 1);
    game.SetEffectPositionByRealScrNoCaeram(nullptr, 1, 1);
}

TEST_F(GameEffects, PlayTakesAnInstanceFromTheGameAndScalesIt)
{
    // 300, 100 lands at 0, 412, the same as the centre conversion: 300 - 300 and 512 - 100.
    game.PlayEffect(5, 300, 100, 2.f);
    EXPECT_EQ(placed(), vector3d<float>(0.f, 412.f, 0.f));
    EXPECT_FLOAT_EQ(effect.GetUniformScale(), 2.f);

    pool.cameraX = 10 << 8;
    // The x of 10 is 21 + 10 - 21: the left border cancels and the camera's whole-unit x is added.
    EXPECT_EQ(game.PlayEffectAtRealSrcPos(5, 21, 94, 1.f), &effect);
    EXPECT_EQ(placed(), vector3d<float>(10.f, 0.f, 0.f));
    EXPECT_FLOAT_EQ(effect.GetUniformScale(), 1.f);

    EXPECT_EQ(game.PlayEffectAtLogicPos(5, 3 << 8, 4 << 8, 0.5f), &effect);
    EXPECT_EQ(placed(), vector3d<float>(3.f, -4.f, 0.f));
    EXPECT_FLOAT_EQ(effect.GetUniformScale(), 0.5f);
    EXPECT_EQ(effect.GetParent(), nullptr);

    // A type the game has no instance for: nothing, and null where an instance is returned.
    game.PlayEffect(6, 0, 0, 1.f);
    EXPECT_EQ(game.PlayEffectAtRealSrcPos(6, 0, 0, 1.f), nullptr);
    EXPECT_EQ(game.PlayEffectAtLogicPos(6, 0, 0, 1.f), nullptr);
    // Every play asks the pool exactly once, whether or not it gets an instance back.
    EXPECT_EQ(pool.asked, (std::vector<int>{5, 5, 5, 6, 6, 6}));
}

TEST_F(GameEffects, PlayOnANodeReplacesItsChildrenAndMovesTheNode)
{
    auto* node = new pravik::scene::CEmptySceneNode();
    sceneManager->getRootSceneNode()->addChild(node);
    auto* old = new pravik::scene::CEmptySceneNode();
    node->addChild(old);
    // After addChild the node holds its own reference to old, so dropping ours leaves the node's;
    // the play must detach it.
    old->drop();
    IEmitter* emitter = effect.GetEmitters().at(0);
    // Running the emitter past its life makes the play's reset visible.
    animate(emitter, 40, 33);
    ASSERT_FALSE(emitter->m_active);  // past its life
    const pravik::core::quaternion turn(0.f, 0.f, 1.f);

    // The logic y of -(3 << 8) becomes 3 after negation, so the node is moved to 2, 3.
    EXPECT_EQ(game.PlayEffectAtLogicPos(5, 2 << 8, -(3 << 8), 3.f, node, &turn), &effect);
    EXPECT_EQ(node->getPosition(), vector3d<float>(2.f, 3.f, 0.f));
    EXPECT_EQ(node->getRotation(), turn);
    ASSERT_EQ(node->getChildren().size(), 1u);
    EXPECT_EQ(*node->getChildren().begin(), effect.GetNodes().at(0));
    EXPECT_EQ(effect.GetParent(), node);
    EXPECT_TRUE(emitter->m_active);  // reset
    EXPECT_FLOAT_EQ(effect.GetUniformScale(), 3.f);

    // Without a rotation the node keeps its own.
    game.PlayEffectAtLogicPos(5, 0, 0, 3.f, node);
    EXPECT_EQ(node->getRotation(), turn);
    EXPECT_EQ(node->getChildren().size(), 1u);
    // remove detaches the node from the root, and drop releases the reference taken by new.
    node->remove();
    node->drop();
}

}  // namespace
