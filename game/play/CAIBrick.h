// A brick group of the level: a rectangle of whole 24-px cells built from a row of the brick
// templates (_bricks_stats), with a material, a property (its class), a hit strength and one
// carried item, and its life of hits, vanishing, destruction, respawn, freezing and flashing.
// Units: tile coordinates count cells; positions are 1/256 px and a cell is 6144. A brick of a
// movable structure keeps its position in 1/256 px and sits at structure offset + position.
// Every index read from the level's tables is bounded: a template, material, mask or sprite slot
// outside what is loaded reads as "none". No virtual functions. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDataArray.h"

class CAIBall;
class CAIObject;

class CAIBrick {
public:
    // Destruction effect classes (rows of k_sfxid_brick_gate_comb).
    enum BRICK_TYPE {
        BRICK_TYPE_NORMAL = 0,
        BRICK_TYPE_FROZEN = 1,
        BRICK_TYPE_MATERIAL_4 = 2,
        BRICK_TYPE_MATERIAL_10 = 3,
        BRICK_TYPE_BONUS = 4,
    };
    // Last power kinds of a hit.
    enum { POWER_KIND_NORMAL = 0, POWER_KIND_FIRE = 1, POWER_KIND_CANNON = 2, POWER_KIND_FREEZER = 3 };
    // Template entries (columns of a _bricks_stats row) and material entries read here.
    enum {
        TEMPLATE_TYPE = 1,
        TEMPLATE_SUBTYPE = 2,
        TEMPLATE_MATERIAL = 3,
        TEMPLATE_PROPERTY = 5,
        TEMPLATE_LOOK_ANIM = 8,
        TEMPLATE_LOOK_PARAM = 9,
        TEMPLATE_HIT_ANIM = 12,
        TEMPLATE_HIT_PARAM = 13,
        TEMPLATE_VALUE_A = 14,
        TEMPLATE_VALUE_B = 15,
    };
    enum { MATERIAL_STRENGTH = 1, MATERIAL_FLAG = 3, MATERIAL_POWER = 4 };
    static constexpr int kCell = 6144;            // one 24-px cell in 1/256 px
    static constexpr int kAnimSpriteBase = 39;    // look and hit animations: sprite 39 + entry
    static constexpr int kFreezeTime = 2500;      // ms
    static constexpr int kThawVanishTime = 1250;  // ms left when a frozen brick starts vanishing
    static constexpr int kRespawnTime = 1000;     // ms, regenerating bricks
    static constexpr int kRespawnFlash = 400;     // ms
    static constexpr int kRegenerateNeighbours = 5;
    static constexpr int kArcSprite = 28;  // slot of the arc frames
    static constexpr int kEffectClasses = 5, kEffectLocations = 7, kEffectCombos = 3;
    // Destruction effect ids: class x 21 + location x 3 + combo level.
    static const int32_t k_sfxid_brick_gate_comb[kEffectClasses * kEffectLocations * kEffectCombos];
    static const int32_t m_blockMasterItemsList[37];

    CAIBrick();
    CAIBrick(int x, int y, int w, int h, int templateIndex);
    ~CAIBrick();
    CAIBrick(const CAIBrick&) = delete;
    CAIBrick& operator=(const CAIBrick&) = delete;

    void InitializeVariable();
    // ---- Life cycle
    void InitBrick(int x, int y, int w, int h, int templateIndex);
    void ResetBrickInformationData();  // material, strength, power and property record from the template
    void ResetBrickTemplateData();     // template row and column from the tile template table
    void PreUpdate();
    void UpdateBrick();
    void UpdateStandardBrick();
    void UpdateMovableStructureBrick();
    void UpdateFrozen();
    bool UpdateRespawn();       // true when the brick comes back now
    void UpdateBrickFlash() {}  // the flash runs down in PreUpdate
    void VanishBrick(int frames);
    void VanishBrick() { VanishBrick(3); }
    void Destroy();
    void Respawn();
    void FreezeBrick();
    void FreezeNeighbors();
    void OnBallHit(CAIBall* ball);
    void CheckColorChange();
    void CheckArcColorChange();
    void StartSFXEffect(int effect, int ignored, int scale);
    static int GetSFXIDByCombLevelAndBrickType(int comboLevel, int brickType);  // -1 outside the table
    int GetDestroyEffectClass() const;                                          // the BRICK_TYPE Destroy plays
    int adjacentBricksCount(int material) const;
    void DeleteFromBackground();  // clears its rectangle from the cached brick layer
    static void ReleaseStaticData() {}
    void adjacentCornerFrostEffect() {}

    // ---- Items (slot 0 is the only slot)
    void InitBrickItemsData();
    void InsertItem(int id, int direction, int highPermanence, int followBall);  // only into an empty slot
    void InsertItem(int id, int direction) { InsertItem(id, direction, 0, 1); }
    void InsertItem(int slot, int id, int direction, int highPermanence, int followBall);
    void ThrowItem(int slot, int x, int y);
    void AddItemOnDestroy(int x, int y);
    void AddGiftBoxItem(int dx, int dy);
    void AddRandomItem() { AddRandomItem(0); }
    void AddRandomItem(int slot);
    void AddBlockMasterRandomItem() { AddBlockMasterRandomItem(0); }
    void AddBlockMasterRandomItem(int slot);
    int GetItemId(int slot) const { return slot == 0 ? m_item[0] : 0; }
    int GetItemDirection(int slot) const;
    int GetItemHighPermanence(int slot) const { return slot == 0 ? m_item[2] : 0; }
    int GetItemFollowBall(int slot) const { return slot == 0 ? m_item[3] : 0; }

    // ---- Queries (positions in 1/256 px)
    int GetBrickLeft() const { return m_structureIndex >= 0 ? m_structOffsetX + m_x : m_x * kCell; }
    int GetBrickTop() const { return m_structureIndex >= 0 ? m_structOffsetY + m_y : m_y * kCell; }
    int GetBrickWidth() const { return m_w * kCell; }
    int GetBrickHeight() const { return m_h * kCell; }
    int GetBrickRight() const { return GetBrickLeft() + GetBrickWidth(); }
    int GetBrickBottom() const { return GetBrickTop() + GetBrickHeight(); }
    int GetBrickCenterX() const { return GetBrickLeft() + GetBrickWidth() / 2; }
    int GetBrickCenterY() const { return GetBrickTop() + GetBrickHeight() / 2; }
    int GetBrickSize() const;  // cells occupied (a ring only its border)
    int GetBrickProperty() const { return m_properties[0]; }
    int GetMaterial() const { return m_material; }
    int GetMaterialFlag() const { return m_properties[3]; }
    bool IsExplosiveBrick() const { return GetBrickProperty() == 2; }
    bool IsGiftBoxBrick() const { return GetBrickProperty() == 3; }
    bool IsGateBrick() const;
    bool IsDiagonalBrick() const;
    bool IsRingBrick() const { return GetBrickProperty() == 11; }
    bool IsOneSideIronBrick() const { return GetBrickProperty() >= 15 && GetBrickProperty() <= 18; }
    bool IsBinaryBrick() const { return GetBrickProperty() == 19; }
    bool IsBonusBrick() const { return GetBrickProperty() == 20 || GetBrickProperty() == 31; }
    bool IsPuckBrick() const { return GetBrickProperty() == 22; }
    bool IsArcBrick() const { return GetBrickProperty() == 30; }
    bool IsCircularBrick() const { return GetBrickProperty() == 31; }
    bool IsIronBrick() const { return m_material == 10 || m_material == 11; }
    bool IsFreezeBrick() const { return m_material == 17; }
    bool IsStalactiteBrick() const { return m_material == 18; }
    bool IsRegeneratingBrick() const { return m_material == 15; }
    bool isMetalBrick() const;
    bool DestroyNeeded() const;
    bool ClearZoneDestroyNeeded() const;
    bool IsDestroyNeededFlag() const { return m_destroyNeeded != 0; }
    bool IsDestroyed() const;  // by game mode
    bool IsBrickDestroyed() const { return m_destroyed != 0; }
    bool IsBrickFrozen() const { return m_frozenTime != 0; }
    bool IsVanishing() const { return m_vanishCountdown >= 0; }
    bool IsClipped() const { return m_clipped != 0; }
    bool IsMovableBrick() const { return m_structureIndex >= 0; }
    bool IsMovableStructureActive() const;
    bool GetStructureMovementActive() const { return m_followStructure != 0; }
    bool IsBallCollisionEnabled() const { return m_ballCollisionEnabled != 0; }
    bool HasToRepaint() const { return m_repaintNeeded != 0; }
    bool NeedsClean() const { return m_remove != 0; }
    int GetTriggerOnHit() const { return m_triggerOnHit; }
    int GetPower() const { return m_power; }
    int GetStrength() const { return m_strength; }
    int GetAspiratedBrickState() const { return m_aspiratedState; }
    bool IsInScreen() const;
    bool IsRectCollidingBrick(int x, int y, int w, int h) const;  // touching counts
    bool IsPointCollideBrick(int x, int y) const;                 // strictly inside
    bool IsBrickCollidingAnotherBrick(const CAIBrick* other) const;
    bool IsBrickInHorizontalRange(int x, int w) const;
    bool IsBallCollidingBrick(const CAIBall* ball) const;
    bool IsBallDestroyingIronBrick(int x, int y) const;  // the ball's centre

    // ---- Setters
    void SetClipped(bool clipped) { m_clipped = clipped; }
    void SetTriggerOnHit(int trigger) { m_triggerOnHit = trigger; }
    void SetThrowItemOnDestroy(bool on) { m_throwItemOnDestroy = on; }
    void SetDestroyed()
    {
        m_destroyed = 1;
        m_structureActive = 0;
    }
    void InitAspiratedBrick() { m_aspiratedState = -1; }
    void SetAspiratedBrickState(int state) { m_aspiratedState = state; }
    void DisableBallCollision() { m_ballCollisionEnabled = 0; }
    void StopStructureMovement() { m_followStructure = 0; }
    void PlayStructureMovement() { m_followStructure = 1; }
    void ForceRepaint() { m_repaintNeeded = 1; }
    void ConsumeRepaint() { m_repaintNeeded = 0; }
    void SetVibrateNextFrame() { m_vibrate = 1; }
    void UnsetVibrateNextFrame() { m_vibrate = 0; }
    void SetFlashTime(int ms) { m_flashTime = ms; }
    void SetFlashNextFrame() { m_flashTime = 58; }
    void ResetNormalBrickPal();
    void ResetVanishBrick() { m_vanishing = 0; }
    void ConvertToPixelPosition()
    {
        m_x *= kCell;
        m_y *= kCell;
    }
    void ConvertToBrickBallBrick();
    void MoveBrick(int dx, int dy);
    void IncludeWaveEffect(int a, int b, int c);  // b signed by the wave angle's cosine

    // ---- Cell map and shapes
    void FillMapArray(CDataArray<CDataArray<int16_t>>& map, int value) const;
    void FillMapArrayForArc(CDataArray<CDataArray<int16_t>>& map, int value) const;
    void RebuildArcNeighbours(CDataArray<CDataArray<int16_t>>& map) const;
    void DeleteGroupFromMap() const;
    void InitializeTriangleSlope();
    bool CheckIfTriangularHit(int ignored, int x, int y) const;
    void InitArcBrick(int radius, int startAngle, int endAngle, int frame);  // radius in cells, degrees
    void InitCircularBrick();
    bool IsBallCollidingArcBrick(const CAIBall* ball) const;
    int BuildBallCollidingArcBrickSpecialSensor(const CAIBall* ball) const;
    int BuildBallCollidingArcBrickSensor(const CAIBall* ball) const;
    bool SpecialConditionVerified(const CAIBall* ball) const;
    int GetGlueBallSensor(const CAIBall* ball) const;
    int ArcInsideOutsideCollision(const CAIBall* ball) const;
    bool ArcAngleValidCollision(int edgeAngleDegrees, const CAIBall* ball) const;
    int BuildArcPath(CAIBall* ball, int radius, int direction);  // 1 when the ride starts
    // ---- Painting (CAIBrick_paint.cpp): row < 0 lays out nothing; tile ids of 0 are skipped
    static void PaintBrickToBuffer(int type, int subType, int x, int y, int width, int height, int row, int column,
                                   bool repaint);  // level pixels, on the top background layer
    // Screen pixels; `percent` draws it smaller (each tile of 24 pixels then 24 * percent / 100).
    static void PaintBrick(int type, int subType, int x, int y, int width, int height, int row, int column,
                           int percent = 100);
    void PaintBrickToBuffer();  // a static brick into the cached layer, repainted when its look changed
    void PaintStandardBrickToBuffer();
    void PaintArcBrickToBuffer();
    void PaintBrick();  // the per-frame direct paint
    void PaintMovableBrick();
    void repaintBrickAndCracks(int x, int y);
    void PaintBinaryBrick(int x, int y);
    void PaintArcBrick(int x, int y);
    int FlashOrNormalPalette() const;  // 9 while vanishing or flashing
    // A moving brick hits the static bricks it is pushed into; swept, it stops where it meets a
    // ball and its structure then undoes the frame's move.
    void CheckMovableStructureCollisions();
    void CheckBricksCollisionWithBall(int prevOffsetX, int prevOffsetY);
    void CheckBrickCollisionWithOtherBricks();
    // A ball hit on a structure brick moves the structure (a wave ripples, a chain swings).
    void CheckAndImpactMovingBrick(CAIBall* ball);

    // ---- Fields, in declaration order (int32 unless stated)
    uint8_t m_clipped = 0;
    int32_t m_triggerOnHit = -1;
    int32_t m_aspiratedState = -1;
    int32_t m_structureIndex = -1;
    int32_t m_templateRow = -1, m_templateCol = -1;
    int32_t m_respawnTimer = -1;
    int32_t m_templateIndex = -1;
    int32_t m_x = 0, m_y = 0;
    int32_t m_w = 0, m_h = 0;
    int32_t m_strength = 0;
    int32_t m_power = 0;
    int32_t m_groupIndex = -1;
    int32_t m_giftsLeft = 0;
    int32_t m_arcCenterX = 0, m_arcCenterY = 0, m_arcRadius = 0;
    int32_t m_arcStart = 0, m_arcEnd = 0, m_arcFrame = 0;
    int32_t m_arcRect[4] = {};  // x, y, w, h in px from the centre
    uint8_t m_hasArcRect = 0;
    int32_t m_wave[4] = {};
    int32_t m_structOffsetX = 0, m_structOffsetY = 0;
    int32_t m_prevStructOffsetX = 0, m_prevStructOffsetY = 0;
    int32_t m_material = 0;
    int32_t m_vanishCountdown = -1;
    uint8_t m_throwItemOnDestroy = 1;
    int32_t m_properties[4] = {-1, 0, 0, -1};  // property, template values 14 and 15, material flag
    uint8_t m_destroyNeeded = 0;
    uint8_t m_ballCollisionEnabled = 1;
    CAIObject* m_lookAnim = nullptr;  // owned, kind 1 while it plays
    uint8_t m_lookAnimCentered = 0;
    CAIObject* m_hitAnim = nullptr;  // owned, kind 1 while it plays
    uint8_t m_binaryOn = 1;
    int32_t m_slope = 0, m_intercept = 0;
    uint8_t m_destroyed = 0;
    uint32_t m_gatePassMask = 0;
    uint8_t m_remove = 0;
    int32_t m_frozenTime = 0;
    int32_t m_hitCount = 0;
    uint8_t m_melted = 0;
    uint8_t m_vibrate = 0;
    int32_t m_flashTime = 0;
    uint8_t m_followStructure = 1;
    uint8_t m_vanishing = 0;
    uint8_t m_repaintNeeded = 0;
    uint8_t m_wheelBrick = 0;
    uint8_t m_item[4] = {};  // id, direction, high permanence, follows ball
    int32_t m_normalPal = -1;
    int32_t m_paintedPal = 0, m_palToPaint = 0;
    uint8_t m_paintedFrozenLook = 0, m_frozenLook = 0;
    uint8_t m_structureActive = 0;
    int32_t m_lastPowerKind = 0;
    int32_t m_lastHitKind = -1;
    uint32_t m_updatePass = 0;  // the brick pass that last updated it: once a pass

    static uint32_t s_updatePass;  // advanced by each UpdateAllBricks
    // Tests watch the effects and falling items the bricks start; the game never sets it.
    enum { EVENT_EFFECT = 0, EVENT_ITEM = 1 };
    using Observer = void (*)(int event, int id, int x, int y);
    static Observer s_observer;
    static int GetBrickPal(int palette) { return palette; }  // the painter maps palettes

    // Template and material table entries; `fallback` outside the loaded tables.
    static int TemplateValue(int templateIndex, int entry, int fallback = 0);
    static int MaterialValue(int material, int entry, int fallback = 0);
};
