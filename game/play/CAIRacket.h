// A racket of a level. Type 0 single (one face) or 1 double; its orientation is the side of the
// field it stands on, its face turned the other way (Orientation). Its position is the
// middle of its playing face, in 1/256 pixel; size index 0-5 into k_racketWidth, of which 0.75 is
// the effective width. States: -1 inactive, 0 normal, 1 killed, 2-4 jet pack, 5 appearing,
// 6 leaving. One finger drives every racket: the drag state is class-wide.
#pragma once

#include <cstdint>

class CAIBall;
class CAIBrick;
class CAIObject;
class EffectImpl;

class CAIRacket {
public:
    enum {
        STATE_INACTIVE = -1,
        STATE_NORMAL = 0,
        STATE_KILLED = 1,
        STATE_JETPACK_READY = 2,
        STATE_JETPACK_RISING = 3,
        STATE_JETPACK_FALLING = 4,
        STATE_APPEARING = 5,
        STATE_LEAVING = 6,
    };
    // The side of the field a racket stands on, as the level records number it; its face looks
    // towards the opposite side.
    enum Orientation { ORIENTATION_BOTTOM = 0, ORIENTATION_TOP = 1, ORIENTATION_RIGHT = 2, ORIENTATION_LEFT = 3 };
    // Bottom and top rackets lie and move along x, side rackets along y.
    static constexpr bool IsHorizontal(int orientation)
    {
        return orientation == ORIENTATION_BOTTOM || orientation == ORIENTATION_TOP;
    }
    // Animation objects, by slot.
    enum {
        ANIM_JETPACK,
        ANIM_FIELD_LEFT,
        ANIM_FIELD_RIGHT,
        ANIM_MAGNET,
        ANIM_FROZEN,
        ANIM_ABSORBER,
        ANIM_ASPIRATOR,
        ANIM_DRILL,
        ANIM_GATE,
        ANIM_OUTLINE,
        ANIM_COUNT
    };
    // Racket effects, by slot.
    enum { FX_SHIELD_LEFT, FX_SHIELD_RIGHT, FX_GLOW, FX_SLOW, FX_JET_LEFT, FX_JET_RIGHT, FX_JET_VERTICAL, FX_COUNT };
    static constexpr int kThickness = 6144;
    static constexpr int kMaxRackets = 20;
    static constexpr int kAddonQueueSize = 8;

    CAIRacket() : CAIRacket(0, 0, 0) {}
    CAIRacket(int type, int orientation, int slotId);
    virtual ~CAIRacket();
    CAIRacket(const CAIRacket&) = delete;
    CAIRacket& operator=(const CAIRacket&) = delete;

    void InitializeVariable();
    static void SetDefaultSpeeds();  // the seven speed statics to their defaults

    // ---- Set-up
    void SetInitialPositionX(int x) { m_initialX = x; }
    void SetInitialPositionY(int y) { m_initialY = y; }
    void SetInitialSize(int size);
    void RestoreInitialPosition()
    {
        m_x = m_initialX;
        m_y = m_initialY;
    }
    void SetPosition(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    void SetLimits(int left, int right, int top, int bottom);
    void SetRacketSize(int size);  // clamped to 0-5
    void MakeRacketBigger();
    void MakeRacketSmaller();
    void SetRacketType(int type) { m_type = type; }
    void SetDrillRacket(bool on) { m_drill = on; }
    void SetVisible(bool on) { m_visible = on; }
    void SetNarrowRangeRacket(bool on) { m_narrowRange = on; }
    void SetPongRacket(bool on) { m_pong = on; }
    void SetProtagonist(bool on) { m_protagonist = on; }
    void SetEditorId(int id) { m_editorId = id; }
    int GetEditorId() const { return m_editorId; }
    int GetSlotId() const { return m_slotId; }
    void RacketSetKeys(bool twoPlayers, bool bottomPlayer);
    void SetRacketState(int state);
    void SetNormalState() { SetRacketState(STATE_NORMAL); }
    void Enable() { SetRacketState(STATE_NORMAL); }
    void Kill() { SetRacketState(STATE_KILLED); }
    void Disable();
    void RacketResetValues();

    // ---- Per frame
    void MoveRacket(int dirX, int dirY);
    // This frame's speed along the racket's way from the keys' steer, pixels a millisecond
    // (positive: right, or down for a side racket); inverted controls turn it.
    void Steer(double pixelsPerMs);
    void UpdateRacket();
    void UpdateRacketPosition();
    void UpdateRacketSpeed();
    void UpdateReculation();
    void UpdateAppear();
    void UpdateDisappear();
    void UpdateBonusEffects();
    static void UpdateDragTouchRect() { m_bDragging = 0; }

    // ---- Touch (class-wide)
    static void OnClick(int x, int y, bool down);
    static bool OnMove(int x, int y);
    static bool IsRacketTouchDown() { return m_bDragTouchDown != 0; }
    static bool IsRacketTouchDragging() { return m_bDragging != 0; }
    static bool IsTouchPointInTouchRect(int x, int y);
    bool IsRacketTouchHoulding() const;

    // ---- Geometry (1/256 px unless the name drops SHL)
    int GetRacketLeft() const;
    int GetRacketRight() const;
    int GetRacketTop() const;
    int GetRacketBottom() const;
    int GetRacketCenterX() const;
    int GetRacketCenterY() const;
    int GetRacketWidthSHL() const;
    int GetRacketWidth2SHL() const;
    int GetRacketWidth() const;
    int GetRacketWidth2() const;
    int GetRacketHeightSHL() const { return m_thickness; }
    int GetRacketHeight() const { return m_thickness / 256; }
    int GetRacketNormalX() const;
    int GetRacketNormalY() const;
    int GetRacketLeftSideX() const;
    int GetRacketLeftSideY() const;
    int GetRacketRightSideX() const;
    int GetRacketRightSideY() const;
    int GetPositionOnRacketByOffsetX(int offset) const;
    int GetPositionOnRacketByOffsetY(int offset) const;
    int GetRacketShooterRange() const;
    int GetRacketForceFieldSize() const;
    int GetRacketPosX() const { return m_x; }
    int GetRacketPosY() const { return m_y; }
    int GetRacketSpeedX() const { return m_speedX; }
    int GetRacketSpeedY() const { return m_speedY; }
    int GetRecoilOffset() const { return m_recoilOffset; }

    // ---- Queries
    int GetRacketState() const { return m_state; }
    bool IsEnabled() const { return m_state != STATE_INACTIVE && m_state != STATE_KILLED; }
    bool IsInactive() const { return m_state == STATE_INACTIVE; }
    bool IsKilled() const { return m_state == STATE_KILLED; }
    bool IsVisible() const { return m_visible != 0; }
    bool GetVisibility() const;  // off, or blinked out by the blinking malus
    int GetRacketOrientation() const { return m_orientation; }
    bool IsHorizontal() const { return IsHorizontal(m_orientation); }
    int GetRacketType() const { return m_type; }
    bool IsDoubleRacket() const { return m_type == 1; }
    bool IsDrillRacket() const { return m_drill != 0; }
    bool IsNarrowRangeRacket() const { return m_narrowRange != 0; }
    bool IsPongRacket() const { return m_pong != 0; }
    bool IsProtagonist() const { return m_protagonist != 0; }
    int GetRacketSize() const { return m_size; }
    int GetInitialPositionX() const { return m_initialX; }
    int GetInitialPositionY() const { return m_initialY; }
    int GetBallsInRacket() const { return m_ballsHeld; }
    void AddBallInRacket() { ++m_ballsHeld; }
    void BallReleased();
    bool CanHoldBall() const;
    bool isBallBehind(const CAIBall* ball) const;
    void CheckRacketRol(const CAIBall* ball);
    bool ItemIsInRangeToDrop(int x, int y, int w, int h, int direction) const;
    bool ItemIsInRangeToFall(int x, int y, int w, int h, int direction) const;
    bool IsInCurrentCameraLimit() const;  // its box overlaps the current camera limit (none: the level)
    bool CheckCollisionWithBricks() const;
    static CAIRacket* GetProtagonist(int x, int y, int w, int h);
    static CAIRacket* GetProtagonist();
    void AddTutorial(int step);
    bool HasMagnet() const { return m_addonId == 11; }
    int GetJetPackDamage() const { return m_jetPackDamage; }
    bool IsInvertedControls() const { return m_invertedTimer > 0; }

    // ---- Recoil and automatic movement
    void Reculate(int dx, int dy);
    void Reculate() { Reculate(0, 0); }
    void SetAutomaticMovement(int x, int y);
    void UnsetAutomaticMovement() { m_automaticMoving = 0; }
    bool IsAutomaticMoving() const { return m_automaticMoving != 0; }

    // ---- Appearing and leaving
    void AppearLeft();
    void DisappearRight();
    void SkipAppear();

    // ---- Effects
    void SetBonusEffect(EffectImpl* effect);
    void SFXPause();
    void SFXResume();

    // ---- The bonuses, add-ons and super shot
    void UpdateBonusesAndMalus();
    void UpdateAddonQueue();
    void UpdateAddons();
    void CancelRacketForceField();
    void CancelRacketShield();
    void CancelRacketShooter();
    void ResetShield() { InitShield(); }
    void CancelAddon() { m_addonTime = 0; }
    void ResetAddonQueue();
    void ThrowAllBricks();
    void ResetJump() { m_jumpHeight = 0; }
    void CalculateSuperShot(CAIBall* ball);  // the absorber's aim at a target, then the move there
    void AddExplodeFX();                     // the racket's death: an explosion at its face
    // ---- Painting (CAIRacket_paint.cpp)
    void PaintRacket();
    void PaintRacket(int dy);        // the mirror images: the shown racket dy lower
    void PaintReflex(int x, int y);  // upside down about the line at x or y, palette 3
    void PaintRacketNormal(int x, int y, bool reflection);
    int EffectiveSize() const;  // size with the bigger-racket growth, at most 5
    int GetRacketPaintFrame() const;
    int GetRacketFlashPaintFrame() const;
    int RacketPalette(bool reflection) const;
    void SetRacketPalette(bool reflection);
    bool ReflexPosition(int x, int y, int& rx, int& ry) const;  // false for an unknown orientation
    void PaintWhiteRacket(int) {}
    // Pieces of the bonuses and add-ons drawn with the racket.
    void PaintForceField();
    void PaintAddonPieces();
    void PaintShield();
    void PaintAddonQueue();

    // ---- Bonuses and malus caught, the shooter, the shield, the force field and the drill
    void CollectBonusItem(int itemId);
    void CollectShooter();
    void CollectShield();
    void CollectForceField();
    void CancelBonuses();
    void InitShield();
    static void SetShieldMaxStrength(unsigned char strength) { _shieldMaxStrength = strength; }
    bool IsShooterRacket() const { return m_shooterLevel > 0; }
    bool IsAnyRacketBonusActive() const;
    // Fires one bullet (two from a double racket), offset px along the normal.
    void AddBullet(int type, int level, int offset);
    void AddBullet(int type, int level) { AddBullet(type, level, 0); }
    bool IsRacketPaletteMalusShowed(int periodMs);  // flips the toggle when the period has passed
    bool IsStraightBounce() const { return m_straightTimer > 0; }
    bool IsSlowRacket() const { return m_slowTimer > 0; }
    bool IsFrozenRacket() const { return m_frozenTimer > 0; }
    bool IsBlinking() const { return m_blinkTimer > 0; }
    int GetShieldStrength() const { return m_shieldStrength; }
    int GetShooterLevel() const { return m_shooterLevel; }
    int GetForceFieldState() const { return m_forceFieldState; }
    int GetForceFieldExtent() const { return m_forceFieldExtent; }
    static void ShieldColour(int strength, int& r, int& g, int& b);
    static void LoadRacketSprites();  // slots 49-54, 75, 76 from the open pack "9"
    static void ReleaseRacketSprites();
    int GetShooterGunCount() const { return m_shooterLevel > 0 ? m_shooterLevel + 1 : 0; }
    void RacketShooterPaint();  // the guns along the face (sprite 50, frame 3)

    // ---- Fields, in declaration order
    EffectImpl* m_bonusEffects[8] = {};  // borrowed
    int32_t m_melterSoundPending = 0;
    int32_t m_tiltX = 0, m_tiltY = 0;
    int32_t m_tiltDirX = 0, m_tiltDirY = 0;
    int32_t m_editorId = -1;
    int32_t m_slotId = 0;
    int32_t m_x = 0, m_y = 0;
    int32_t m_initialY = 0, m_initialX = 0;
    int32_t m_limitLeft = 0, m_limitRight = 0, m_limitTop = 0, m_limitBottom = 0;
    int32_t m_initialSize = 0;
    int32_t m_size = 0;
    int32_t m_nominalWidth = 0;
    int32_t m_thickness = 0;
    int32_t m_speedX = 0, m_speedY = 0;
    int32_t m_prevSpeedX = 0, m_prevSpeedY = 0;
    int32_t m_blinkCounter = 0;
    uint8_t m_visible = 0;
    int32_t m_state = 0;
    CAIObject* m_anims[ANIM_COUNT] = {};  // owned, kind 1
    uint8_t m_recoiled = 0;
    int32_t m_recoilOffset = 0;  // whole pixels, -9..9
    int64_t m_blinkTimer = 0;
    int32_t m_orientation = ORIENTATION_BOTTOM;
    int32_t m_jumpHeight = 0;
    uint8_t m_timedPaletteFlag = 0, m_paletteToggle = 0;
    int64_t m_lastPaletteToggle = 0;
    int64_t m_straightTimer = 0, m_slowTimer = 0, m_invertedTimer = 0, m_frozenTimer = 0;
    int32_t m_forceFieldTime = 0;
    uint8_t m_forceFieldActive = 0;
    int32_t m_forceFieldExtent = 0, m_forceFieldState = 0, m_forceFieldLeftX = 0, m_forceFieldRightX = 0;
    int32_t m_shooterLevel = 0, m_shooterTime = 0, m_shooterCountdown = 0, m_shooterSweep = 0, m_shooterSweepDir = 0;
    int32_t m_explosiveCharges = 0;
    uint8_t m_protagonist = 0;
    uint8_t m_absorberHolding = 0;
    uint8_t m_drill = 0;
    uint8_t m_narrowRange = 0;
    int32_t m_autoTargetX = -1, m_autoTargetY = -1;
    uint8_t m_automaticMoving = 0;
    uint8_t m_pong = 0;
    int32_t m_ballsHeld = 0;
    int32_t m_renderFlags = 0;
    const int32_t* m_keys[4] = {};  // left, right, up, down; null: none
    int32_t m_addonCount = 0, m_addonId = -1, m_addonLevel = -1;
    int32_t* m_addonQueue = nullptr;  // owned
    int32_t m_addonTime = 0;
    int32_t m_shieldStrength = 0, m_shieldTime = 0, m_shieldTop = 0, m_shieldBottom = 0, m_shieldLeft = 0,
            m_shieldRight = 0;
    int32_t m_aspiratorState = 0, m_aspiratorTimer = 0;
    uint8_t m_aspiratorOwns[3] = {};
    CAIObject* m_aspiratorStructures[3] = {};
    int32_t m_aspiratorSlots[3] = {-1, -1, -1};
    int32_t m_aspiratorNextBrick = 0, m_aspiratorInterval = 0, m_aspiratorMaxBricks = 0, m_aspiratorThrowCount = 0;
    int32_t m_jetPackDamage = 0;
    int64_t m_fireCooldown = 0;
    uint8_t m_helpBonusEnabled = 0, m_helpFireAvailable = 0;
    uint8_t m_shownLastPaint = 0;
    int32_t m_type = 0;
    uint8_t m_automaticHold = 0;
    uint8_t m_notNormal = 0;
    EffectImpl* m_effects[FX_COUNT] = {};  // owned
    uint8_t m_effectsPaused = 0;

    // ---- Class-wide
    static const int32_t k_racketWidth[6];
    static int32_t _shieldMaxStrength;
    static int32_t s_Racket_speed_max;
    static int32_t s_Racket_speed_go_in;
    static int32_t s_Racket_speed_go_out;
    static int32_t s_Racket_speed_INC1_end;
    static int32_t s_Racket_speed_INC1;
    static int32_t s_Racket_speed_INC;
    static int32_t s_Racket_speed_min;
    static uint8_t m_bDragTouchDown;
    static uint8_t m_bDragging;
    static int32_t m_DragTouchRect[4];  // left, top, right, bottom, logical screen pixels
    static int32_t m_racketsWithForceField;
    static const int32_t k_boostAccelerationFactor;
    static const int32_t k_boostRestorePositionFactor;

    // --- add-ons ---
    // Item ids of the add-ons.
    enum {
        ADDON_MAGNET = 11,
        ADDON_MELTER = 14,
        ADDON_JETPACK = 20,
        ADDON_FORCE_WAVE = 33,
        ADDON_EXPLOSIVE = 35,
        ADDON_ASPIRATOR = 36,
        ADDON_ABSORBER = 37
    };
    void CollectAddonItem(int id);
    void CollectAddonItem(int id, int) { CollectAddonItem(id); }
    void UseAddon(int id, int level);
    static int GetAddonBaseLevel(int id);   // 0-4 from the shop's upgrades
    static int AddonDuration(int current);  // by the duration upgrade; others keep `current`
    void fire();
    void fireKeyHolded();
    void fireKeyReleased();
    void HelpFire();
    void HelpFireKeyHolded();
    void HelpFireKeyReleased();
    bool canFire() const;
    bool IsAddonQueueEmpty() const { return m_addonId < 0; }
    bool CanConsumeAddon() const { return m_addonId < 0; }
    bool IsCurrentAddonItem(int id) const { return m_addonId == id; }
    bool IsMelterRacket() const { return m_addonId == ADDON_MELTER; }
    bool IsJetPackRacket() const { return m_addonId == ADDON_JETPACK; }
    bool IsForceWaveRacket() const { return m_addonId == ADDON_FORCE_WAVE; }
    bool IsExplosiveBallRacket() const { return m_addonId == ADDON_EXPLOSIVE; }
    bool IsAspiratorRacket() const { return m_addonId == ADDON_ASPIRATOR; }
    bool IsAbsorberRacket() const;  // the add-on, or the super absorber on this racket
    int GetCurrentAddonLevel() const { return m_addonLevel; }
    int GetAddonTimeLeft() const { return m_addonTime; }
    int GetAddonQueueCount() const { return m_addonCount; }
    int GetAddonQueueId(int i) const;  // -1 outside the queue
    int GetAddonQueueLevel(int i) const;
    int GetExplosiveBallsCount() const { return m_explosiveCharges; }
    void ResetCurrentAddon() { m_addonId = -1, m_addonLevel = -1; }
    void InitAddonQueue();
    static void InitAddonQueueGlobals();
    void MelterOnPush();
    void FireForceWave();
    void ExplosiveRacketOnPush();
    void RacketAbsorberOnPush();
    void RacketAbsorberOnHold();
    void RacketAbsorberOnRelease();
    static void PaintAddonSquare(int x, int y, int w, int h, int percent, uint32_t colour);
    // The aspirator (CAIRacket_aspirator.cpp).
    void RacketAspiratorInit();
    void PrepareToAspirate();
    static bool isAspirableBrick(const CAIBrick* brick);
    int RacketAspireNextBrick() const;  // a brick index or -1
    void CheckNextBrickToAspire();
    void UpdateAspirator();
    void RacketAspiratorOnPush();
    void RacketAspiratorOnRelease();
    void ExplodeAspiratorBricks();
    int GetAspiratedBricksCount() const;
    int32_t m_addonCapacity = 0;  // pairs allocated in m_addonQueue
    int32_t m_aspiratorCloseStarted = 0;

private:
    int effectiveNominalWidth() const;
    bool moveKeyDown(int which) const;
    void stepAxis(bool alongX);
    int worldTargetX() const;  // the finger's point in the level
    int worldTargetY() const;
};
