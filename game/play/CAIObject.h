// The one level-object class for everything in a level that is not a ball, brick, racket or enemy.
// A kind byte selects the behaviour (0 free pool slot, 1 animation, 2 falling item, 3 fade text,
// 4 bullet, 6 particle, 9 physical object, 10 movable brick structure, 11 ball modifier,
// 12 trigger, 13 explosion) and a parameter array sized by the kind holds its state. Pools are
// built once per level and slots restarted in place with SetObject. No virtual table: balls,
// bricks, rackets and enemies own kind-1 objects as plain animation holders.
// Positions are in 1/256 pixel, level coordinates.
#pragma once

#include <cstdint>

#include "framework/CDataArray.h"

class CAIBall;
class CAIBrick;
class CAISprite;
class CAITouchObj;
class CAIRacket;
class EffectImpl;
class ViDuzPlayer;

class CAIObject {
public:
    enum {
        KIND_FREE = 0,
        KIND_ANIM = 1,
        KIND_ITEM = 2,
        KIND_FADE_TEXT = 3,
        KIND_BULLET = 4,
        KIND_PARTICLE = 6,
        KIND_PHYSICAL = 9,
        KIND_MOVABLE = 10,
        KIND_BALL_MODIFIER = 11,
        KIND_TRIGGER = 12,
        KIND_EXPLOSION = 13,
    };

    CAIObject() : CAIObject(0) {}  // a free slot with no player
    explicit CAIObject(int kind);  // a pool slot for `kind`: arrays sized, kind byte left 0
    CAIObject(int kind, int x, int y, const int* parameters, int spriteIndex);
    ~CAIObject();
    CAIObject(const CAIObject&) = delete;
    CAIObject& operator=(const CAIObject&) = delete;

    void InitializeVariable();
    // (Re)starts the object in place; parameters are read only during the call (may be null).
    void SetObject(int kind, int x, int y, const int* parameters, int spriteIndex);

    static int GetMovableStructureMaxParameterNumber() { return 29; }
    static int GetMovableStructureParameterNumber(int type);  // 0 outside types 0-8
    static int GetTriggerMaxParameterNumber() { return 18; }
    static int GetTriggerParameterNumber(int type);  // 0 outside types 0-6
    static void LoadTurboAreasSprite();              // slots 60 and 61 from the open pack
    static void ReleaseTurboAreasSprite();
    static int ParameterCountForKind(int kind);  // the kind-only counts

    // ---- Accessors
    void SetPosition(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    int GetPositionX() const { return m_x; }
    int GetPositionY() const { return m_y; }
    void SetClipped(bool clipped) { m_clipped = clipped; }
    bool IsClipped() const { return m_clipped != 0; }
    void SetAnimPalette(int palette) { m_palette = palette; }
    int GetAnimPalette() const { return m_palette; }
    void ResetAnimPalette();  // palette = parameter 0
    void ClearRenderFlag() { m_paintFlags = 0; }
    void SetRenderFlag(int bits) { m_paintFlags |= bits; }
    void UnsetRenderFlag(int bits) { m_paintFlags &= ~bits; }
    int GetCurrentAnim() const { return m_currentAnim; }
    int* GetAnimFrameRect() { return animRect; }
    void SetPixelEffect(int effect) { (void)effect; }  // nothing reads it
    int GetKind() const { return m_kind; }
    int GetParameter(int i) const { return i >= 0 && i < m_params.length ? m_params.data[i] : 0; }

    // ---- Animation (no sprite, or an index not below its animation count, changes nothing)
    void SetAnimPlayer(CAISprite* sprite, int x, int y);
    void SetAnimPlayer(CAISprite* sprite);
    void SetAnim(int anim);
    void SetAnim(unsigned char anim) { SetAnim(int(anim)); }
    void SetRepetitiveAnim(int anim);
    void SetAnimIfDiferent(int anim);
    void SetRepetitiveAnimIfDiferent(int anim);
    void ResetAnim();
    void SetFrame(int frame);
    int GetCurrAnimFrameNumber() const;  // frame count of the player's animation
    bool IsAnimEnded() const;
    void UpdateAnim();  // frees the slot once a play-once animation is over
    void UpdateScreenAnim(int ms, bool stopAtEnd);

    // ---- Frame data of the sprite (results in animRect until the next query)
    int GetCurrentFrame() const;  // -1 without a current frame
    int GetCurrAnimFrameOffsetX() const;
    int GetCurrAnimFrameOffsetY() const;
    int* GetFrameRect(int frame);     // left, top, right, bottom
    int* GetCurrentFrameRect(int n);  // x, y, width, height
    int GetMarkersNum(int frame);
    int GetMarkersNum();
    int GetMarkersPos(int frame, int* out, int count);
    int GetMarkersPos(int* out, int count);

    // ---- Painting (nothing without a sprite and a player)
    void PaintAnim(int x, int y);
    void PaintAnim();
    void PaintAnim(int dy);
    void PaintAnimByScrPos(int sx, int sy);
    void PaintScrAnim();

    // ---- Particles (kind 6) and explosions (kind 13)
    void UpdateParticle();
    void PaintParticle() { PaintParticle(0); }
    void PaintParticle(int dy);
    int GetLifeType() const { return GetParameter(4); }
    void UpdateExplosion();
    void PaintExplosion();

    // ---- Falling items (kind 2): parameters 0 id, 2 sprite slot, 3-4 size in px, 5-6 direction
    // (8.8), 7 speed factor, 8 fall direction, 9 initial fall ms, 10 drop countdown, 11 dropped,
    // 12 long-lived, 13 follows a ball, 15 followed its ball this frame. Position = centre.
    enum {
        ITEM_GLOW_BLUE,
        ITEM_GLOW_RED,
        ITEM_GLOW_GREEN,
        ITEM_GLOW_SILVER,
        ITEM_GLOW_GOLD,
        MALUS_GLOW_GOLD,
        MALUS_GLOW_RED,
        MALUS_GLOW_SILVER,
        MALUS_GLOW_GREEN,
        ITEM_GLOW_COUNT
    };
    // The glow an item shows: its slot of m_itemEffects and which open pointer (0 main,
    // 1 secondary) takes it; -1 for none.
    static int ItemGlowSlot(int id, int itemClass, int& which);
    void CreateEffectForItem();
    void OpenItemSFX(int id, int itemClass);
    void CloseItemSFX(int unused = -1);
    void SFXPause();
    void SFXResume();
    void UpdateSFX();
    void SetFallingSpeed();
    void InitItem();
    void UpdateItem();
    void FollowBall(int n);
    void RotateItemDirToPoint(int x, int y);
    bool HasToFollowBall() const;
    bool IsInRangeToDrop() const;
    bool IsInRangeToFall() const;
    bool IsInCurrentCameraLimit() const;
    void AddItemTutorials(int id);  // the new item's pop-up boxes
    bool CanDisapear() const;
    bool isColliding(const CAIRacket* racket) const;
    void GetAbsorbed(const CAIRacket* racket, int strength);
    void PaintItem(int dy);
    void PaintItem() { PaintItem(0); }
    int GetItemId() const { return GetParameter(0); }
    int GetItemWidth() const { return GetParameter(3) * 256; }
    int GetItemHeight() const { return GetParameter(4) * 256; }
    int GetItemLeft() const { return m_x - GetItemWidth() / 2; }
    int GetItemRight() const { return m_x + GetItemWidth() / 2; }
    int GetItemTop() const { return m_y - GetItemHeight() / 2; }
    int GetItemBottom() const { return m_y + GetItemHeight() / 2; }
    int GetItemCenterX() const { return m_x; }
    int GetItemCenterY() const { return m_y; }
    int GetItemFallDirection() const { return GetParameter(8); }
    bool IsItemDropped() const { return GetParameter(11) != 0; }
    bool IsItemGift() const { return GetParameter(0) > 50; }
    bool IsItemFollowingBallLastFrame() const { return GetParameter(15) != 0; }
    CAIBall* GetItemFollowedBall() const { return m_ball; }
    CAIBall* GetItemBallFollowed() const { return m_ball; }

    // ---- Bullets (kind 4): 0 type (0 laser, 1 melter, 2 force wave), 1-2 rectangle left, top,
    // 3-4 width, height, 5-6 the melter's pair, 7 the merged group, 8 melter timer, 9 racket id,
    // 10 upgrade level, 11 widening speed, 12-13 speed, 14 orientation, 15 paint flags, 16 size.
    void InitBullet();
    void UpdateBullet();
    void BulletMove();
    void UpdateCollisionPosition();
    void UpdateLaser() {}
    void UpdateForceWave() {}
    void UpdateBulletMelter();
    void UpdateBulletMelterCollisionArea();
    void ImpactBricks();
    void ImpactBalls();
    void ImpactPhysicals();
    void ImpactEnemies();
    static int CheckIfBulletImpactedStaticBricks(int x, int y, int w, int h);  // the group, or -1
    int CheckIfBulletImpactedMovingBricks(int x, int y, int w, int h);
    int CheckIfBulletImpactedPucks(int x, int y, int w, int h);
    int Melt(int x, int y);                                // 1 when a pair was chosen
    int MeltGroup(int column, int row, const int* range);  // range: columns, rows (first, last)
    static bool MeltTwoGroups(int g, int n, const int* range);
    void PaintBullet();
    void PaintLaser();
    void PaintBulletMelter();
    void PaintForceWave();
    int GetBulletType() const { return GetParameter(0); }
    int GetBulletUpgradeLevel() const { return GetParameter(10); }
    int GetBulletOrientation() const { return GetParameter(14); }
    int GetBulletSpeedX() const { return GetParameter(12); }
    int GetBulletSpeedY() const { return GetParameter(13); }
    int GetBulletCollisionX() const { return GetParameter(1); }
    int GetBulletCollisionY() const { return GetParameter(2); }
    int GetBulletCollisionW() const { return GetParameter(3); }
    int GetBulletCollisionH() const { return GetParameter(4); }
    int GetBulletRenderFlags() const { return GetParameter(15); }
    void SetBulletRenderFlags(int flags) { setParameter(15, flags); }
    int GetBulletRacketOwnerId() const { return GetParameter(9); }
    int GetBulletSize() const { return GetParameter(16); }
    void SetBulletSize(int w, int h) { setParameter(3, w), setParameter(4, h); }
    int GetBulletForceWaveExpandSpeed() const { return GetParameter(11); }
    void SetBulletForceWaveExpandSpeed(int speed) { setParameter(11, speed); }
    void SetMelterMeltedFirstGroup(int g) { setParameter(5, g); }
    void SetMelterMeltedSecondGroup(int g) { setParameter(6, g); }
    int GetMelterTimer() const { return GetParameter(8); }
    int GetMelterMergedGroup() const { return GetParameter(7); }

    // ---- Physical objects (kind 9): 0-1 position (heavy load top-left, star centre), 2-3 size,
    // 4 type (21 heavy load, 29 collectable star), 6 force, 7 state, 8 timer, 9 counter.
    void InitPhisicalItem() {}
    void InitHeavyLoad() {}
    void InitCollectableStar() {}
    void UpdatePhisicalItem();
    void UpdateHeavyLoad();
    void UpdateCollectableStar();
    void CollectStar();
    void PaintPhisicalItem();
    bool PhisicalHittedByBall(CAIBall* ball);
    void HeavyLoadHittedByBall(CAIBall* ball);
    bool IsBallCollidingPhisical(const CAIBall* ball) const;
    bool IsPhisicalCollidingRacket() const;
    bool IsPointCollidePhisical(int x, int y) const;
    bool IsRectCollidingPhisical(int x, int y, int w, int h) const;
    int GetPhisicalRect() const;  // left, top, w, h into s_genericParameters; the type
    bool IsPhisicalCollidable() const { return GetPhisicalType() == 21; }
    bool IsCollectableStar() const { return GetPhisicalType() == 29; }
    bool IsCollected() const { return GetPhisicalState() == 3; }
    bool IsFalling() const { return m_currentAnim == 2; }
    bool CanDestroy() const;
    bool ForceDeletionOfPhisical() const;
    int GetPhisicalType() const { return GetParameter(4); }
    int GetPhisicalState() const { return GetParameter(7); }
    void SetPhisicalState(int state) { setParameter(7, state); }
    int GetPhisicalGenericTimer() const { return GetParameter(8); }
    void UpdatePhisicalGenericTimer();
    void ResetPhisicalGenericTimer() { setParameter(8, 0); }
    int GetPhisicalGenericCounter() const { return GetParameter(9); }
    void SetPhisicalGenericCounter(int n) { setParameter(9, n); }
    int GetPhisicalForce() const { return GetParameter(6); }

    // ---- Fade texts (kind 3): 0 ring slot, 1 palette, 2 duration, 3 time left, 4 font slot,
    // 5 drift px, 6 drift direction, 7 banner, 8-9 blink window (high, low), 10 replace group,
    // 11 camera-relative, 12 priority.
    void UpdateFadeText();
    void PaintFadeText();
    bool IsFadeTextHidden() const;  // inside its blink window on a hidden beat
    int GetFadeTextDrawY() const;   // y in screen px after its drift
    int GetReplaceType() const { return GetParameter(10); }
    int GetPriority() const { return GetParameter(12); }
    bool GetIsMoving() const { return GetParameter(5) != 0; }

    // ---- Triggers (kind 12): parameters 0 id, 1 type, 2 state, 3-4 size, 5 event, 6 fires left,
    // 7 fires allowed, 8-15 by type; a key hole's held ball is m_ball.
    enum {
        TRIGGER_CLEAR_ZONE,
        TRIGGER_POSITIONAL,
        TRIGGER_PERCENTAGE,
        TRIGGER_WIN_ZONE,
        TRIGGER_HIT_BRICKS,
        TRIGGER_INITIAL,
        TRIGGER_KEY_HOLE
    };
    enum { KEYHOLE_OPEN, KEYHOLE_HOLDING, KEYHOLE_CLOSED, KEYHOLE_OPENING, KEYHOLE_CLOSING };
    // The level's trigger table holds this many; one made past them is left out.
    static constexpr int kMaxTriggers = 40;
    void SetTriggerObject(const int* p);  // SetObject's part for kind 12
    void InitTrigger();
    void InitTriggerClearZone();
    void InitTriggerKeyHole();
    void EnableTrigger();
    void DisableTrigger() { SetParam(2, 0); }
    void SetTriggerState(int state) { SetParam(2, state); }
    void SetTriggerTimesLeft(int n) { SetParam(6, n); }
    void SetTriggerWidth(int w) { SetParam(3, w); }
    void SetTriggerHeight(int h) { SetParam(4, h); }
    void SetTriggerEventId(int event) { SetParam(5, event); }
    bool IsTriggerEnabled() const { return GetParameter(2) == 1; }
    int GetTriggerOmbrelID() const { return GetParameter(0); }
    int GetTriggerType() const { return GetParameter(1); }
    int GetTriggerState() const { return GetParameter(2); }
    int GetTriggerPositionX() const { return m_x; }
    int GetTriggerPositionY() const { return m_y; }
    int GetTriggerWidth() const { return GetParameter(3); }
    int GetTriggerHeight() const { return GetParameter(4); }
    int GetTriggerEventId() const { return GetParameter(5); }
    int GetTriggerRepeatTimes() const { return GetParameter(6); }
    int GetTriggerOriginalRepeatTimes() const { return GetParameter(7); }
    void ActivateTrigger(CAIBall* ball);
    void UpdateTrigger();
    void UpdateInitialTrigger();
    void UpdateTriggerClearZone();
    void UpdateTriggerPositional();
    void UpdateTriggerPercentageCompleted();
    void UpdateTriggerWinLevel();
    bool UpdateBallCollection();
    bool UpdateItemCollection();
    bool UpdateWaitForFadeTexts();
    bool BallInsideTrigger(const CAIBall* ball) const;
    bool BallsInsideTrigger() const;
    CAIBall* GetBallInsideTrigger() const;  // the first inside, or null
    void UpdateKeyHoleTrigger();
    void UpdateKeyHoleAnim();
    void TrapBall(int ballIndex);
    void ReleaseBall();
    bool IsBallTrapped() const { return GetParameter(8) == 1; }
    int GetKeyHoleState() const { return GetParameter(13); }
    void SetKeyHoleState(int state) { SetParam(13, state); }
    int GetKeyHoleEffectDistance() const { return GetParameter(11); }
    void SetKeyHoleEffectDistance(int pixels) { SetParam(11, pixels); }
    int GetKeyHoleAngularVariation() const { return GetParameter(12); }
    void SetKeyHoleAngularVariation(int v) { SetParam(12, v); }
    void PaintTrigger(int dy);
    void PaintTriggerWinLevel(int dy);
    void PaintKeyHoleTrigger(int dy) { PaintAnim(dy); }
    void SetParam(int i, int v)
    {
        if (i >= 0 && i < m_params.length)
            m_params.data[i] = v;
    }
    static int32_t s_nBrickFlashTime;  // the pause after a sweep, shared by every clear zone

    // ---- Fields
    uint8_t m_kind = 0;
    int32_t m_x = -1, m_y = -1;
    CDataArray<int> m_params;                 // owned, sized by the kind
    CDataArray<int> m_brickList;              // owned; brick-group indices, -1 empty
    CDataArray<CDataArray<short>> m_cellMap;  // owned; wave structures only, [column][row]
    int32_t m_currentAnim = -1;
    int32_t m_currentFrame = -1;
    int32_t m_paintFlags = 0;       // 1 flip x, 2 flip y, 4 swap width and height
    CAIBall* m_ball = nullptr;      // borrowed
    CAISprite* m_sprite = nullptr;  // borrowed
    int32_t m_palette = 0;
    ViDuzPlayer* m_player = nullptr;  // owned; absent for kinds that never paint
    uint8_t m_clipped = 0;
    int32_t m_touchRect[4] = {};        // screen pixels: x, y, width, height
    EffectImpl* m_itemEffects[9] = {};  // owned, falling items only
    EffectImpl* m_openEffects[2] = {};  // borrowed from m_itemEffects
    uint8_t m_effectShown[2] = {};
    float m_turboAngle = 0.0f;  // radians

    // ---- Class-wide
    static int animRect[4];
    static wchar_t* s_dinamicMessageStrings[48];
    static CAITouchObj* Vortex_button_TouchObj;
    static int32_t m_waitToDropNextItem;
    static int32_t m_followingBallPos;

    // ---- Movable brick structures and ball modifiers
#include "game/play/CAIStructure.inc"
#include "game/play/CAIModifier.inc"

private:
    void recordCurrent();
    bool validAnim(int anim) const;
    const uint8_t* currentFrameRecord() const;  // null without one
    void setParameter(int i, int v)
    {
        if (i >= 0 && i < m_params.length)
            m_params.data[i] = v;
    }
    void SetItem(const int* p);  // SetObject's steps of each kind
    void SetBullet(const int* p);
    void SetPhisical(const int* p);
    void SetFadeText(const int* p);
};
