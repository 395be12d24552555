// The pools of short-lived level objects: the fade-text ring (replacing by type and priority,
// spacing of rising texts, eight shown at a time, blinking and drift), one-shot animations,
// explosions, physical objects kept packed, the flash and the dummy nodes taken in turn.
#include "tests/game/play/ItemTestSupport.h"

namespace {

struct Pools : test::ItemLevel {
    wchar_t text[8] = L"hello";
    int addText(int type, int priority, int rise = 70, int world = 1, int duration = 1000)
    {
        return CAIGame::AddFadeText(text, 1, 300 * 256, 500 * 256, rise, duration, 0, 500, 100, type, world, 1,
                                    priority);
    }
    static CAIObject* textAt(int slot) { return CAIGame::_fade_text_instance[slot]; }
    static int timeLeft(int slot) { return textAt(slot)->GetParameter(3); }
};

TEST_F(Pools, SameTypeTextsReplaceInPlaceByPriority)
{
    EXPECT_EQ(addText(84, 0), 0);
    EXPECT_EQ(addText(84, 0), 0);  // priority 0 over 0: replaces, the ring does not grow
    EXPECT_EQ(CAIGame::GetFadeTextCount(), 1);
    EXPECT_EQ(addText(84, -1), 0);  // more important: replaces too
    EXPECT_EQ(addText(84, 0), -2);  // less important than the one showing: dropped
    EXPECT_EQ(addText(7, 0), 1);    // another type appends
    EXPECT_EQ(addText(-1, 0), 2);   // no type always appends
    EXPECT_EQ(CAIGame::GetFadeTextCount(), 3);

    CAIGame::InitFadeTexts();
    EXPECT_EQ(addText(84, -1), 0);
    EXPECT_EQ(addText(84, 0), -2);  // a more important text of the type shows: dropped
    EXPECT_EQ(CAIGame::GetFadeTextCount(), 1);

    CAIGame::InitFadeTexts();
    for (int i = 0; i < 48; ++i)
        ASSERT_EQ(addText(-1, 0, 0), i);
    EXPECT_EQ(addText(5, 0, 0), -1);  // the ring is full
    EXPECT_EQ(CAIGame::GetFadeTextCount(), 48);
}

TEST_F(Pools, RisingTextsAddedCloseTogetherPushTheOthersOn)
{
    CAIGame::_timeElapsed = 100;
    addText(-1, 0);
    CAIGame::UpdateFadeTexts();
    addText(-1, 0);  // the first is 100 ms old: it moves on by 250 ms
    EXPECT_EQ(timeLeft(0), 900 - 250);
    CAIGame::UpdateFadeTexts();
    EXPECT_EQ(timeLeft(0), 550);
    EXPECT_EQ(timeLeft(1), 900);
    addText(-1, 0);  // the second is 100 ms old: 250 ms short of 350
    EXPECT_EQ(timeLeft(0), 550 - 250);
    EXPECT_EQ(timeLeft(1), 900 - 250);
    EXPECT_EQ(timeLeft(2), 1000);
    addText(-1, 0, 0);  // a still text is not pushed, but still spaces the others
    EXPECT_EQ(timeLeft(2), 1000 - 350);
    EXPECT_EQ(timeLeft(3), 1000);
    addText(-1, 0, 70, 0);  // screen texts are neither
    EXPECT_EQ(timeLeft(4), 1000);
    EXPECT_EQ(timeLeft(2), 650);
}

TEST_F(Pools, OnlyTheFirstEightFromTheHeadAge)
{
    for (int i = 0; i < 12; ++i)
        addText(-1, 0, 0, 1, i == 0 ? 100 : 1000);
    CAIGame::_timeElapsed = 100;
    CAIGame::UpdateFadeTexts();  // the head text expires and is dropped
    EXPECT_EQ(CAIGame::GetFadeTextCount(), 11);
    EXPECT_EQ(CAIGame::s_currentMessage, 1);
    for (int slot = 1; slot < 12; ++slot)
        EXPECT_EQ(timeLeft(slot), slot < 8 ? 900 : 1000) << slot;
    CAIGame::UpdateFadeTexts();
    EXPECT_EQ(timeLeft(8), 900);  // the ninth ages once the head moved on
    EXPECT_EQ(timeLeft(9), 1000);
}

TEST_F(Pools, CancelledTextsLeaveTheRingThroughItsHead)
{
    addText(3, 0);
    addText(4, 0);
    addText(3, 0);  // replaces the first: two texts
    addText(-1, 0);
    CAIGame::CancelMessage(3);
    EXPECT_EQ(textAt(0)->m_kind, CAIObject::KIND_FREE);
    EXPECT_EQ(textAt(1)->m_kind, CAIObject::KIND_FADE_TEXT);
    CAIGame::_timeElapsed = 16;
    CAIGame::UpdateFadeTexts();
    EXPECT_EQ(CAIGame::GetFadeTextCount(), 2);  // one a frame
    CAIGame::CancelAllMessages();
    CAIGame::UpdateFadeTexts();
    EXPECT_EQ(CAIGame::GetFadeTextCount(), 1);
    CAIGame::UpdateFadeTexts();
    EXPECT_EQ(CAIGame::GetFadeTextCount(), 0);
}

TEST_F(Pools, TextsBlinkThroughTheirLast500msAndDriftOverTheirLife)
{
    addText(-1, 0, 70, 0, 1000);
    CAIObject* t = textAt(0);
    const struct {
        int left;
        bool hidden;
    } cases[] = {{1000, false}, {544, false}, {500, true}, {480, true}, {448, false},
                 {352, true},   {320, false}, {100, true}, {96, false}, {32, false}};
    for (const auto& c : cases) {
        t->m_params.data[3] = c.left;
        EXPECT_EQ(t->IsFadeTextHidden(), c.hidden) << c.left;
    }
    t->m_params.data[3] = 500;
    EXPECT_EQ(t->GetFadeTextDrawY(), 500 * 256 + 35);  // screen text: 35 of 70 px at half its life
    t->m_params.data[3] = 0;
    EXPECT_EQ(t->GetFadeTextDrawY(), 500 * 256 + 70);
}

TEST_F(Pools, TextsAreKeptOnScreen)
{
    // Without a font the width is 0: the centre stays unless it leaves the play area.
    wchar_t t[4] = L"x";
    const int border = Display_Border_Left();
    CAIGame::AddFadeText(t, 0, -50, 10, 0, 100, 0, 500, 100, -1, 0, 0, 0);
    EXPECT_EQ(textAt(0)->m_x, border);
    CAIGame::AddFadeText(t, 0, 100 * 256, 10, 0, 100, 0, 500, 100, -1, 1, 0, 0);
    EXPECT_EQ(textAt(1)->m_x, 100 * 256);
}

TEST_F(Pools, OneShotAnimationsAndExplosions)
{
    auto* sprite = test::animSprite(2, 2);
    putSprite(50, sprite);
    putSprite(66, test::animSprite(1, 1));
    CAIGame::AddFX(50, 1, 3, 1000, 2000, 4);
    CAIObject* fx = CAIGame::_fx_instance[0];
    EXPECT_EQ(fx->m_kind, CAIObject::KIND_ANIM);
    EXPECT_EQ(fx->GetAnimPalette(), 3);
    EXPECT_EQ(fx->m_paintFlags, 4);
    CAIGame::_timeElapsed = 33;
    CAIGame::UpdateFX();
    EXPECT_EQ(CAIGame::s_fxCount, 1);
    for (int i = 0; i < 3; ++i)
        CAIGame::UpdateFX();
    EXPECT_EQ(fx->m_kind, CAIObject::KIND_FREE);  // the play-once animation ended

    CAIGame::s_fxCount = 120;  // the count of the last update limits
    CAIGame::AddFX(50, 1, 3, 1000, 2000);
    EXPECT_EQ(fx->m_kind, CAIObject::KIND_FREE);

    for (int i = 0; i < 13; ++i)
        CAIGame::AddExplosion(1000, 1000, i);
    int live = 0;
    for (CAIObject* e : CAIGame::_explosion_instance)
        live += e->m_kind == CAIObject::KIND_EXPLOSION;
    EXPECT_EQ(live, 12);
    EXPECT_EQ(sounds(), std::vector<int>(12, 102));
}

TEST_F(Pools, PhysicalObjectsOfTwoKindsStayPacked)
{
    CAIGame::AddPhisical(29, 2, 3, 1, 1);
    CAIGame::AddPhisical(7, 0, 0, 1, 1);  // no such kind
    CAIGame::AddPhisical(21, 4, 1, 2, 1);
    ASSERT_EQ(CAIGame::_nrPhisical, 2);
    const CAIObject* star = CAIGame::GetPhisical(0);
    EXPECT_EQ(star->GetPhisicalType(), 29);
    EXPECT_EQ(star->GetParameter(0), 15360);
    EXPECT_EQ(star->GetParameter(1), 21504);
    EXPECT_EQ(star->GetParameter(0) + star->GetParameter(2), 27648);
    EXPECT_EQ(star->GetParameter(1) + star->GetParameter(3), 33792);
    EXPECT_EQ(star->GetPhisicalState(), 1);
    const CAIObject* load = CAIGame::GetPhisical(1);
    EXPECT_EQ(load->GetParameter(2), 2 * 6144);
    EXPECT_EQ(CAIGame::GetPhisical(2), nullptr);

    CAIGame::_phisical_instances[0]->SetPhisicalState(3);  // collected: removed, the last moves in
    CAIGame::UpdatePhisicals();
    ASSERT_EQ(CAIGame::_nrPhisical, 1);
    EXPECT_EQ(CAIGame::GetPhisical(0)->GetPhisicalType(), 21);

    for (int i = 0; i < 250; ++i)
        CAIGame::AddPhisical(21, 0, 0, 1, 1);
    EXPECT_EQ(CAIGame::_nrPhisical, 200);
}

TEST_F(Pools, FlashAndDummyNodes)
{
    CAIGame::_timeElapsedWithoutBulletTime = 16;
    CAIGame::SetFlash(0);
    EXPECT_TRUE(CAIGame::s_flash);
    CAIGame::UpdateFlash();
    EXPECT_FALSE(CAIGame::s_flash);
    CAIGame::SetFlash(20);
    CAIGame::UpdateFlash();
    EXPECT_TRUE(CAIGame::s_flash);
    CAIGame::UpdateFlash();
    EXPECT_FALSE(CAIGame::s_flash);

    SceneNode* saved[8];
    std::copy(std::begin(CAIGame::s_pDummylNode), std::end(CAIGame::s_pDummylNode), saved);
    for (int i = 0; i < 8; ++i)
        CAIGame::s_pDummylNode[i] = reinterpret_cast<SceneNode*>(uintptr_t(0x1000 + i * 16));
    CAIGame::s_nCurDummyNodeIdx = 0;
    SceneNode* first = CAIGame::GetDummyNode();
    for (int i = 1; i < 8; ++i)
        EXPECT_NE(CAIGame::GetDummyNode(), first);
    EXPECT_EQ(CAIGame::GetDummyNode(), first);  // the ninth is the first again
    std::copy(saved, saved + 8, CAIGame::s_pDummylNode);
    CAIGame::s_nCurDummyNodeIdx = 0;
}

}  // namespace
