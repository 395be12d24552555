// The brick's construction, template data, class queries, boxes and items. Its life (updates,
// vanishing, destruction, respawn, freezing) is in CAIBrick_life.cpp, its shapes and the cell
// map in CAIBrick_geometry.cpp.
#include "game/play/CAIBrick.h"

#include <algorithm>
#include <cstring>

#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"

// clang-format off
const int32_t CAIBrick::k_sfxid_brick_gate_comb[105] = {
    16, 44, 45, 50, 51, 52, 53, 54, 55, 50, 51, 52, 53, 54, 55, 53, 54, 55, 53, 54, 55,  // normal
    14, 61, 62, 14, 61, 62, 14, 61, 62, 14, 61, 62, 14, 61, 62, 14, 61, 62, 14, 61, 62,  // frozen
     9, 59, 60,  9, 59, 60, 56, 57, 58,  9, 59, 60,  9, 59, 60, 56, 57, 58,  9, 59, 60,  // material 4
    16, 44, 45, 50, 51, 52, 53, 54, 55, 50, 51, 52, 53, 54, 55, 53, 54, 55, 53, 54, 55,  // material 10
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,  // bonus
};
// clang-format on

const int32_t CAIBrick::m_blockMasterItemsList[37] = {4,  4,  4,  4,  1,  2,  3,  5,  6,  6,  6,  9,  9,
                                                      9,  11, 12, 16, 22, 22, 22, 22, 24, 25, 25, 25, 26,
                                                      26, 26, 27, 28, 29, 30, 31, 11, 11, 11, 12};

uint32_t CAIBrick::s_updatePass = 0;

// Any template or entry outside the table gives the fallback instead.
int CAIBrick::TemplateValue(int t, int entry, int fallback)
{
    const auto& table = CAIGame::_bricks_stats;
    if (t < 0 || t >= table.length || entry < 0 || entry >= table.data[t].length)
        return fallback;
    return table.data[t].data[entry];
}

int CAIBrick::MaterialValue(int m, int entry, int fallback)
{
    const auto& table = CAIGame::_materials_stats;
    if (m < 0 || m >= table.length || entry < 0 || entry >= table.data[m].length)
        return fallback;
    return table.data[m].data[entry];
}

// ---- Construction

CAIBrick::CAIBrick()
{
    // The brick is zeroed before its two animation objects are allocated; the destructor deletes
    // them.
    InitializeVariable();
    m_lookAnim = new CAIObject(CAIObject::KIND_ANIM);
    m_hitAnim = new CAIObject(CAIObject::KIND_ANIM);
}

CAIBrick::CAIBrick(int x, int y, int w, int h, int templateIndex) : CAIBrick() { InitBrick(x, y, w, h, templateIndex); }

CAIBrick::~CAIBrick()
{
    delete m_lookAnim;
    delete m_hitAnim;
}

void CAIBrick::InitializeVariable()
{
    // Every field 0 but the owned objects, which live as long as the brick.
    CAIObject* look = m_lookAnim;
    CAIObject* hit = m_hitAnim;
    // The two owned pointers are saved around the zeroing and put back, so resetting the brick
    // keeps them.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    m_lookAnim = look;
    m_hitAnim = hit;
    m_normalPal = -1;
    m_lastHitKind = -1;
    m_properties[0] = m_properties[3] = -1;  // no template data yet
}

// Resets every per-level field without freeing the animation objects, which are only marked free
// until a look is set.
void CAIBrick::InitBrick(int x, int y, int w, int h, int t)
{
    m_clipped = 0;
    m_aspiratedState = -1;
    m_triggerOnHit = -1;
    if (m_lookAnim)
        m_lookAnim->m_kind = CAIObject::KIND_FREE;
    if (m_hitAnim)
        m_hitAnim->m_kind = CAIObject::KIND_FREE;
    m_destroyed = 0;
    m_gatePassMask = 0;
    m_remove = 0;
    m_properties[0] = -1;
    m_properties[3] = -1;
    m_x = x;
    m_y = y;
    m_w = w;
    m_h = h;
    std::fill(std::begin(m_wave), std::end(m_wave), 0);
    m_templateIndex = t;
    m_arcCenterX = m_arcCenterY = m_arcRadius = m_arcStart = m_arcEnd = m_arcFrame = 0;
    std::fill(std::begin(m_arcRect), std::end(m_arcRect), 0);
    m_hasArcRect = 0;
    m_vibrate = 0;
    m_flashTime = 0;
    m_respawnTimer = -1;
    m_structureIndex = -1;
    m_melted = 0;
    m_binaryOn = 1;
    m_frozenTime = 0;
    m_lookAnimCentered = 0;
    m_templateRow = m_templateCol = -1;
    m_hitCount = 0;
    if (t >= 0 && t < CAIGame::_bricks_stats.length) {  // a row past the table is no template
        ResetBrickInformationData();
        m_destroyNeeded = DestroyNeeded();
    }
    m_ballCollisionEnabled = 1;
    // Each brick starts with four gifts to give.
    m_giftsLeft = 4;
    m_vanishCountdown = -1;
    m_throwItemOnDestroy = 1;
    m_groupIndex = -1;
    m_followStructure = 1;

    const int look = TemplateValue(t, TEMPLATE_LOOK_ANIM, -1);
    // The slot is cut to 16 bits before the range check; a brick with no template has look -1 and
    // plays nothing.
    const int slot = int16_t(kAnimSpriteBase + look);
    // A slot outside the loaded sprites plays nothing.
    const bool loaded = slot >= 0 && slot < int(std::size(CAIGame::_sprites)) && CAIGame::_sprites[slot];
    if (look >= 0 && loaded && m_lookAnim) {
        int params[3] = {0, 0, 1};
        // The cell position is scaled to level units; a bonus brick is flagged centred and moved
        // by 3072 per cell of width and height, and only other bricks read a look parameter.
        int px = kCell * x, py = kCell * y;
        if (IsBonusBrick()) {
            m_lookAnimCentered = 1;
            px += 3072 * w;
            py += 3072 * h;
        } else {
            params[0] = TemplateValue(t, TEMPLATE_LOOK_PARAM);
        }
        m_lookAnim->SetObject(CAIObject::KIND_ANIM, px, py, params, slot);
    }

    InitializeTriangleSlope();
    ResetNormalBrickPal();
    m_paintedFrozenLook = m_frozenLook = 0;
    m_vanishing = 0;
    m_repaintNeeded = 0;
    m_wheelBrick = 0;
}

void CAIBrick::ResetNormalBrickPal()
{
    const auto& stats = CAIGame::_location_stats;
    const int place = CAIGame::_currentPlace;
    // The palette is entry 20 of the current place's row, or 0 when the place is out of range or
    // its row is too short.
    m_normalPal = place >= 0 && place < stats.length && stats.data[place].length > 20 ? stats.data[place].data[20] : 0;
    // The painted and pending palettes both start from the brick's palette for the normal one, so
    // nothing is repainted at first.
    m_paintedPal = m_palToPaint = GetBrickPal(m_normalPal);
}

void CAIBrick::ResetBrickInformationData()
{
    m_material = TemplateValue(m_templateIndex, TEMPLATE_MATERIAL);
    m_strength = MaterialValue(m_material, MATERIAL_STRENGTH);
    m_power = MaterialValue(m_material, MATERIAL_POWER);
    m_properties[0] = TemplateValue(m_templateIndex, TEMPLATE_PROPERTY, -1);
    m_properties[1] = TemplateValue(m_templateIndex, TEMPLATE_VALUE_A);
    m_properties[2] = TemplateValue(m_templateIndex, TEMPLATE_VALUE_B);
    m_properties[3] = MaterialValue(m_material, MATERIAL_FLAG, -1);
}

void CAIBrick::ResetBrickTemplateData()
{
    m_templateRow = m_templateCol = -1;
    // The key is type + 16 * subtype, cut to 8 bits: type 3 and subtype 2 give 35.
    const int mask =
        uint8_t(TemplateValue(m_templateIndex, TEMPLATE_TYPE) + 16 * TemplateValue(m_templateIndex, TEMPLATE_SUBTYPE));
    const auto& tpl = CAIGame::_template;  // [column][row], tile ids + 1
    const auto& masks = CAIGame::_group_masks;
    int rows = 0;
    for (int c = 0; c < tpl.length; ++c)
        rows = std::max(rows, tpl.data[c].length);
    // Rows are scanned outermost, so the last match in row order wins; with no match row and
    // column stay -1.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < tpl.length; ++c) {
            if (r >= tpl.data[c].length)
                continue;
            const int id = tpl.data[c].data[r];
            // Tile ids are stored plus one, so 0 marks an empty cell.
            if (id > 0 && id - 1 < masks.length && masks.data[id - 1] == mask) {
                m_templateRow = r;
                m_templateCol = c;
            }
        }
}

// ---- Class queries

bool CAIBrick::IsGateBrick() const
{
    const int p = GetBrickProperty();
    return p == 4 || p == 5 || p == 27 || p == 28;
}

bool CAIBrick::IsDiagonalBrick() const
{
    const int p = GetBrickProperty();
    return (p >= 6 && p <= 9) || (p >= 23 && p <= 26);
}

bool CAIBrick::isMetalBrick() const
{
    return m_material == 8 || m_material == 9 || m_material == 12 || IsGiftBoxBrick() || IsOneSideIronBrick();
}

bool CAIBrick::DestroyNeeded() const
{
    // A binary brick always counts towards clearing; materials 8, 9 and 12 and puck bricks
    // otherwise do not.
    if (IsBinaryBrick())
        return true;
    return !(m_material == 8 || m_material == 9 || m_material == 12 || IsPuckBrick());
}

bool CAIBrick::ClearZoneDestroyNeeded() const
{
    // Material 12 with property 29 counts for clearing a zone although it does not count
    // otherwise.
    if (m_material == 12 && GetBrickProperty() == 29)
        return true;
    return DestroyNeeded();
}

bool CAIBrick::IsDestroyed() const
{
    // In the listed modes a vanishing brick counts as destroyed only when its countdown reaches 0;
    // in others as soon as it starts, since -1 means not vanishing.
    switch (CAIGame::_game_mode) {
    case GAME_MODE_TWO_PLAYERS:
    case GAME_MODE_ARCADE:
    case GAME_MODE_TIME_ATTACK:
    case GAME_MODE_SURVIVAL:
    case GAME_MODE_FRENZY:
    case GAME_MODE_ADDON_MANIA: return m_destroyed || m_vanishCountdown == 0;
    default: return m_destroyed || m_vanishCountdown >= 0;
    }
}

bool CAIBrick::IsMovableStructureActive() const
{
    const auto& s = CAIGame::_movables_instance;
    return m_structureIndex >= 0 && m_structureIndex < s.length && s.data[m_structureIndex] && m_structureActive;
}

int CAIBrick::GetBrickSize() const
{
    if (IsRingBrick() && m_w > 0 && m_h > 0)
        return m_w * m_h - std::max(0, m_w - 2) * std::max(0, m_h - 2);
    return m_w * m_h;
}

// ---- Boxes


bool CAIBrick::IsRectCollidingBrick(int x, int y, int w, int h) const
{
    // Edges are inclusive, and x + w and y + h are summed in 64 bits so they cannot overflow.
    return x <= GetBrickRight() && int64_t(x) + w >= GetBrickLeft() && y <= GetBrickBottom() &&
           int64_t(y) + h >= GetBrickTop();
}

bool CAIBrick::IsPointCollideBrick(int x, int y) const
{
    // Strict comparisons: a point on the brick's edge is outside.
    return x > GetBrickLeft() && x < GetBrickRight() && y > GetBrickTop() && y < GetBrickBottom();
}

bool CAIBrick::IsBrickCollidingAnotherBrick(const CAIBrick* other) const
{
    return other && IsRectCollidingBrick(other->GetBrickLeft(), other->GetBrickTop(), other->GetBrickWidth(),
                                         other->GetBrickHeight());
}

bool CAIBrick::IsBrickInHorizontalRange(int x, int w) const
{
    return x <= GetBrickRight() && int64_t(x) + w >= GetBrickLeft();
}

bool CAIBrick::IsBallCollidingBrick(const CAIBall* ball) const
{
    return ball &&
           IsRectCollidingBrick(ball->GetBallLeft(), ball->GetBallTop(), ball->GetBallSize(), ball->GetBallSize());
}

bool CAIBrick::IsInScreen() const
{
    // The view is the same area the ball's target search uses: screen width minus both borders,
    // scaled by 256.
    const int w = (Screen_Width() - 2 * Display_Border_Left()) * 256;
    const int h = Level_Display_Height() * 256;
    return IsRectCollidingBrick(CAIGame::s_cameraX, CAIGame::s_cameraY, w, h);
}

bool CAIBrick::IsBallDestroyingIronBrick(int x, int y) const
{
    const int l = GetBrickLeft(), r = GetBrickRight(), t = GetBrickTop(), b = GetBrickBottom();
    // Properties 15 to 18 can be broken only from one side, with the ball beyond that face and
    // within its span: 15 below, 16 above, 17 right, 18 left; any other property always can.
    switch (GetBrickProperty()) {
    case 15: return y >= b && l <= x && x <= r;
    case 16: return y <= t && l <= x && x <= r;
    case 17: return x >= r && t <= y && y <= b;
    case 18: return x <= l && t <= y && y <= b;
    default: return true;
    }
}

// ---- Small setters

void CAIBrick::ConvertToBrickBallBrick()
{
    // Shrinks the brick to at most 2 by 2 cells, never growing it.
    m_w = std::min(m_w, 2);
    m_h = std::min(m_h, 2);
}

void CAIBrick::MoveBrick(int dx, int dy)
{
    m_x += dx;
    m_y += dy;
    // Arc and circular bricks move their centre too, so their curve geometry follows the brick.
    if (IsArcBrick() || IsCircularBrick()) {
        m_arcCenterX += dx;
        m_arcCenterY += dy;
    }
}

void CAIBrick::CheckAndImpactMovingBrick(CAIBall* ball)
{
    // With no ball or no structure index nothing is pushed.
    CAIObject* structure = ball && m_structureIndex >= 0 ? CAIGame::GetMovableStructure(m_structureIndex) : nullptr;
    if (structure)  // the ball's heading with y up
        structure->HandleImpactToMovableStructure(CAIGame::atan2(ball->GetDx(), -ball->GetDy()), m_groupIndex);
}

void CAIBrick::IncludeWaveEffect(int a, int b, int c)
{
    m_wave[0] = a;
    // b takes the sign of the cosine of the wave's angle (degrees): negative strictly between 90 and 270.
    const int d = ((m_wave[1] % 360) + 360) % 360;
    m_wave[2] = d > 90 && d < 270 ? -b : b;
    m_wave[3] = c;
}
