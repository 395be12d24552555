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
class CAISprite;
class CAITouchObj;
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

    CAIObject() : CAIObject(0) {}   // a free slot with no player
    explicit CAIObject(int kind);   // a pool slot for `kind`: arrays sized, kind byte left 0
    CAIObject(int kind, int x, int y, const int* parameters, int spriteIndex);
    ~CAIObject();
    CAIObject(const CAIObject&) = delete;
    CAIObject& operator=(const CAIObject&) = delete;

    void InitializeVariable();
    // (Re)starts the object in place; parameters are read only during the call (may be null).
    void SetObject(int kind, int x, int y, const int* parameters, int spriteIndex);

    static int GetMovableStructureMaxParameterNumber() { return 29; }
    static int GetMovableStructureParameterNumber(int type);   // 0 outside types 0-8
    static int GetTriggerMaxParameterNumber() { return 18; }
    static int GetTriggerParameterNumber(int type);            // 0 outside types 0-6
    static int ParameterCountForKind(int kind);                // the kind-only counts

    // ---- Accessors
    void SetPosition(int x, int y) { m_x = x; m_y = y; }
    int GetPositionX() const { return m_x; }
    int GetPositionY() const { return m_y; }
    void SetClipped(bool clipped) { m_clipped = clipped; }
    bool IsClipped() const { return m_clipped != 0; }
    void SetAnimPalette(int palette) { m_palette = palette; }
    int GetAnimPalette() const { return m_palette; }
    void ResetAnimPalette();   // palette = parameter 0
    void ClearRenderFlag() { m_paintFlags = 0; }
    void SetRenderFlag(int bits) { m_paintFlags |= bits; }
    void UnsetRenderFlag(int bits) { m_paintFlags &= ~bits; }
    int GetCurrentAnim() const { return m_currentAnim; }
    int* GetAnimFrameRect() { return animRect; }
    void SetPixelEffect(int effect) { (void)effect; }   // nothing reads it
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
    int GetCurrAnimFrameNumber() const;   // frame count of the player's animation
    bool IsAnimEnded() const;
    void UpdateAnim();                    // frees the slot once a play-once animation is over
    void UpdateScreenAnim(int ms, bool stopAtEnd);

    // ---- Frame data of the sprite (results in animRect until the next query)
    int GetCurrentFrame() const;          // -1 without a current frame
    int GetCurrAnimFrameOffsetX() const;
    int GetCurrAnimFrameOffsetY() const;
    int* GetFrameRect(int frame);         // left, top, right, bottom
    int* GetCurrentFrameRect(int n);      // x, y, width, height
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

    // ---- Falling items' effects (built with the falling items)
    void SFXPause() {}
    void SFXResume() {}

    // ---- Triggers (kind 12): parameters 0 id, 1 type, 2 state, 3-4 size, 5 event, 6 fires left,
    // 7 fires allowed, 8-15 by type; a key hole's held ball is m_ball.
    enum { TRIGGER_CLEAR_ZONE, TRIGGER_POSITIONAL, TRIGGER_PERCENTAGE, TRIGGER_WIN_ZONE, TRIGGER_HIT_BRICKS,
           TRIGGER_INITIAL, TRIGGER_KEY_HOLE };
    enum { KEYHOLE_OPEN, KEYHOLE_HOLDING, KEYHOLE_CLOSED, KEYHOLE_OPENING, KEYHOLE_CLOSING };
    void SetTriggerObject(const int* p);         // SetObject's part for kind 12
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
    CAIBall* GetBallInsideTrigger() const;       // the first inside, or null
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
    static int32_t s_nBrickFlashTime;            // the pause after a sweep, shared by every clear zone

    // ---- Fields
    uint8_t m_kind = 0;
    int32_t m_x = -1, m_y = -1;
    CDataArray<int> m_params;                   // owned, sized by the kind
    CDataArray<int> m_brickList;                // owned; brick-group indices, -1 empty
    CDataArray<CDataArray<short>> m_cellMap;    // owned; wave structures only, [column][row]
    int32_t m_currentAnim = -1;
    int32_t m_currentFrame = -1;
    int32_t m_paintFlags = 0;                   // 1 flip x, 2 flip y, 4 swap width and height
    CAIBall* m_ball = nullptr;                  // borrowed
    CAISprite* m_sprite = nullptr;              // borrowed
    int32_t m_palette = 0;
    ViDuzPlayer* m_player = nullptr;            // owned; absent for kinds that never paint
    uint8_t m_clipped = 0;
    int32_t m_touchRect[4] = {};                // screen pixels: x, y, width, height
    EffectImpl* m_itemEffects[9] = {};          // owned, falling items only
    EffectImpl* m_openEffects[2] = {};          // borrowed from m_itemEffects
    uint8_t m_effectShown[2] = {};
    float m_turboAngle = 0.0f;                  // radians

    // ---- Class-wide
    static int animRect[4];
    static wchar_t* s_dinamicMessageStrings[48];
    static CAITouchObj* Vortex_button_TouchObj;
    static int32_t m_waitToDropNextItem;
    static int32_t m_followingBallPos;

private:
    void recordCurrent();
    bool validAnim(int anim) const;
    const uint8_t* currentFrameRecord() const;   // null without one
};
