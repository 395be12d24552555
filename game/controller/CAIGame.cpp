// Construction, the two teardown paths and the location set-up of the game controller.
#include "framework/DrawnText.h"
#include "game/controller/CAIGame.h"
#include "framework/WideFormat.h"

#include <algorithm>

#include "engine/scene/CSceneManager.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/EVertexAttribute.h"
#include "game/controller/CGameLink.h"
#include "game/play/CAIScripting.h"
#include "game/SpecialFX/CSpecialFXManager.h"

// Set by each constructor. A destructor clears it only while it still points at that controller.
CAIGame* CAIGame::s_instance = nullptr;
// The string manager of the latest controller. The glyph hooks and GetStringManager read it.
CStringManager* g_pStringManager = nullptr;

namespace {

// Nulls the pointer after deleting it. Deleting a null pointer does nothing, so both teardown
// paths can free the same slot in either order.
template <class T>
void deleteOne(T*& object)
{
    delete object;
    object = nullptr;
}

// Sprites are counted: a slot gives back its reference.
void deleteOne(CAISprite*& sprite)
{
    // For sprite pointers this non-template overload is chosen over the template, so sprites are
    // dropped rather than deleted.
    if (sprite)
        sprite->drop();
    sprite = nullptr;
}

// N is deduced from the fixed array, and each slot is freed and nulled.
template <class T, std::size_t N>
void deleteAll(T* (&objects)[N])
{
    for (T*& object : objects)
        deleteOne(object);
}

// Frees an array's elements (rows first, through their destructors); length 0.
template <class T>
void emptyArray(CDataArray<T>& array)
{
    // delete[] runs each element's destructor. Elements that are raw pointers do not free what
    // they point to, which is why m_spritesGUI's sprites are freed one by one first.
    delete[] array.data;
    array.data = nullptr;
    array.length = 0;
}

void deleteTouchLayers()
{
    // Each layer's touch objects are freed before the layer itself, and the slot is nulled. The
    // array keeps its length.
    CDataArray<TouchLayer*>& layers = CAIGame::s_touch_vector;
    for (int i = 0; i < layers.length; ++i) {
        if (TouchLayer* layer = layers.data[i]) {
            for (CAITouchObj* object : *layer)
                delete object;
            delete layer;
            layers.data[i] = nullptr;
        }
    }
}

}  // namespace

namespace {

// The formatter's added text (numbers, blanks, signs) in Chinese, Japanese and Korean becomes
// glyph indices of the language's sheet, as the texts it joins are: "%s %d" showed other glyphs
// for the number, and none at all in the large font.
class StringManagerGlyphs : public IWideFormatGlyphs {
public:
    // Answers false while there is no string manager.
    bool IsWCharLanguage() override { return g_pStringManager && g_pStringManager->IsWCharLanguage(); }
    wchar_t GetIndexFromWChar(wchar_t c) override
    {
        // An index of 0 or below, or no string manager, leaves the character as it is.
        const int index = g_pStringManager ? g_pStringManager->GetIndexFromWChar(c) : -1;
        return index > 0 ? wchar_t(index) : c;
    }
    wchar_t ChangeWCharToIndex(wchar_t c) override { return drawn_text::Unit(c); }
    bool IsChangeWCharToIndex() override { return true; }
};

// One shared instance. Only a controller whose string manager is still the global one unregisters
// it.
StringManagerGlyphs s_formatGlyphs;

}  // namespace

CAIGame::CAIGame()
{
    // Made the instance before anything else runs in the constructor.
    s_instance = this;
    InitializeVariable();
    LoadSFX();

    // The touch registry: three empty layers, 52 free slots, 20 racket regions.
    deleteTouchLayers();
    s_touch_vector.NewArray(3);
    for (int i = 0; i < s_touch_vector.length; ++i)
        s_touch_vector.data[i] = new TouchLayer;
    s_slots.NewArray(52);
    _last_list_id = -1;
    s_frame_HL_id = -1;
    s_Racket_button_TouchObj.NewArray(20);

    StateMachine_Init();

    // The string manager is made last, and the format hooks are registered only once it is the
    // global one.
    m_pStringManager = new CStringManager;
    g_pStringManager = m_pStringManager;
    SetWideFormatGlyphs(&s_formatGlyphs);
}

CAIGame::~CAIGame()
{
    UnLoadAllMMSprites();
    // Only this controller's own manager is unset. A later controller's manager and hooks stay in
    // place.
    if (g_pStringManager == m_pStringManager) {
        g_pStringManager = nullptr;
        SetWideFormatGlyphs(nullptr);
    }
    deleteOne(m_pStringManager);
    deleteOne(s_pLeveCompleteHighScoreSfx);
    ReleaseSFX();
    // Only the menu effects are freed here. The sprites, balls and other static objects are left
    // to ReleaseStaticData.
    deleteAll(m_pMenuEffects);
    if (s_instance == this) {  // a later controller made the layers anew, and holds them
        deleteTouchLayers();
        s_instance = nullptr;
    }
}

void CAIGame::ReleaseStaticData()
{
    CAIScripting::ReleaseStaticData();
    deleteAll(_sprites);
    // The fonts were freed with the sprites above, so only the dangling pointers are cleared.
    std::fill(std::begin(s_gameFonts), std::end(s_gameFonts), nullptr);  // held by slots 3 to 8
    deleteAll(_groups);
    ClearBalls();  // the pool with the lists that point into it
    deleteAll(_rackets);
    // These point into the rackets just freed, so they are nulled to avoid dangling pointers.
    s_lastRacket = s_protagonistRacket = nullptr;
    for (int i = 0; i < _movables_instance.length; ++i)
        deleteOne(_movables_instance.data[i]);
    deleteAll(_phisical_instances);

    // Enemies and bullets
    for (int i = 0; i < s_enemyCount && i < 20; ++i)
        deleteOne(s_enemyInstance[i]);
    deleteAll(_bullets_instance);
    // The bullets are gone, so the count goes back to zero.
    s_bulletCount = 0;

    delete[] s_cameraLimitTotalBricks;
    s_cameraLimitTotalBricks = nullptr;
    delete[] s_cameraLimitOrientation;
    s_cameraLimitOrientation = nullptr;
    delete[] s_target;
    s_target = nullptr;

    deleteAll(s_triggerInstance);
    deleteAll(s_deadZoneAnim);
    deleteOne(s_TouchZoneAnim);
    deleteOne(s_pTouchZoneEffect);
    deleteOne(s_pTouchZoneTrail);

    deleteAll(s_ballModifierInstance);
    deleteAll(_particle_instance);
    deleteAll(s_enemyInstance);
    deleteAll(s_fxBallTrailInstances);
    deleteAll(_explosion_instance);
    deleteAll(_fx_instance);
    DestroyForCombSystem();
    deleteAll(_items_instance);
    deleteAll(_fade_text_instance);

    deleteOne(s_animationTronSmoke);
    delete[] m_cosinusArray;
    m_cosinusArray = nullptr;
    delete[] s_atanTable;
    s_atanTable = nullptr;

    deleteTouchLayers();
    deleteOne(s_touchAni);
    deleteOne(s_touchSpr);
    deleteOne(g_pMapiconSprite);  // the world map's and the shop's, held while either is open

    deleteAll(m_pBackGroundAnimationPlayer);
    g_pBackGroundElementTexture = nullptr;
    deleteOne(g_pTouchAnimPlayer);
    deleteOne(g_pMenuBrickAnimPlayer);
    deleteOne(g_pTitleBrickAnimPlayer);
    deleteOne(g_pLoadBGAnimPlayer);
    deleteOne(g_pLoadBallAnimPlayer);
    deleteOne(g_pIslandAnimPlayer);
    deleteOne(g_pMenuTitleAnimPlayer);
    deleteAll(g_pMenuBrickCtrAniPlayer);
    deleteOne(s_pBombPlayer);
    deleteAll(g_pMenuBGAnimationPlayer);
    deleteOne(s_goalStarAnim);

    g_VertexPTCStreams = nullptr;
    g_WorkVertexBuffer = nullptr;

    emptyArray(_map);
    emptyArray(_randomMap);
    emptyArray(_template);
    emptyArray(_map_groups);
    emptyArray(_map_glow_bricks);
    emptyArray(_map_tiles);
    emptyArray(_group_masks);
    emptyArray(_randomItems);
    emptyArray(_bricks_stats);
    emptyArray(_items_stats);
    emptyArray(_style_stats);
    emptyArray(_location_stats);
    emptyArray(_level_stats);
    emptyArray(_text_areas);
    emptyArray(_fx_stats);
    emptyArray(_materials_stats);
    emptyArray(_shop_stats);
    emptyArray(_secret_levels_stats);
    emptyArray(m_blockMasterBuffer);
    emptyArray(_nrPopupBoxArray);
    emptyArray(m_gameData);
    emptyArray(m_gameDataClean);
    emptyArray(m_gameUpdateAnimsLastFrame);
    // The sprites are freed one by one before the array, since emptyArray would free only the
    // array's own storage.
    for (int i = 0; i < m_spritesGUI.length; ++i)
        deleteOne(m_spritesGUI.data[i]);
    emptyArray(m_spritesGUI);
    emptyArray(m_spritesGUILoadState);
    emptyArray(m_blockMasterBrickIdVector);
    emptyArray(m_blockMasterPrototypeGroup);
    emptyArray(m_blockMasterPrototypeTemp);
    emptyArray(s_secretLevels);
    emptyArray(s_extraLevelsIdPerLocalization);
    emptyArray(_stars_location);
    emptyArray(_movables_instance);
    ResetDragGesture();
}

// The argument is unused. Thirteen star slots are made for the location.
void CAIGame::InitLocation(int)
{
    _blink_stars = true;
    _last_random_level_played = 1;
    m_blockMasterRowsDestroyed = 0;
    _stars_location.NewArray(13);
    UpdateLife();
}

// Returns the global string manager rather than this object's own, so callers see the latest
// controller's manager, or null once it is torn down.
CStringManager* CAIGame::GetStringManager() { return g_pStringManager; }

void CAIGame::CGameAchievement::OnFinishAchievement(GAME_ACHIEVEMENT achievement)
{
    CAIGame::OnFinishAchievement(achievement);
}

namespace {

// Loaded into g_pBallShineTex in this order, one texture per index.
constexpr const char* kBallShine[6] = {
    "SFX/BallShine_SmallBall.tga", "SFX/BallShine_CannonBall.tga", "SFX/BallShine_FrostBall.tga",
    "SFX/BallShine_FireBall.tga",  "SFX/BallShine_CrazyBall.tga",  "SFX/BallShine_BigBall.tga",
};
// With 24-byte vertices the buffer holds 256 × 24 = 6144 bytes.
constexpr int kWorkVertices = 256;  // the overlays draw a few quads at a time
// The effect id passed to CreateEffect for the high-score effect.
constexpr int kHighScoreEffect = 125;

pravik::video::CTextureManager* Textures()
{
    pravik::video::IVideoDriver* driver = CVuvDevice::GetVideoDriver();
    return driver ? driver->getTextureManager() : nullptr;
}

}  // namespace

// The slot is cleared before the texture is removed. Without a video driver, the slot is still
// cleared but the texture is not removed from any manager.
void CAIGame::ReleaseTexture(TextureHandle& slot)
{
    if (!slot)
        return;
    pravik::video::ITexture* texture = slot.get();
    slot = nullptr;
    if (pravik::video::CTextureManager* textures = Textures())
        textures->removeTexture(texture);
}

// Any texture already in the slot is released first, so reloading a slot replaces it. With no
// driver or no such file, the slot stays empty. The minify filter is always nearest; the magnify
// filter is the one given, and both axes clamp.
void CAIGame::LoadTexture(TextureHandle& slot, const char* name, pravik::video::E_TEXTURE_FILTER_TYPE magnification)
{
    ReleaseTexture(slot);
    pravik::video::CTextureManager* textures = Textures();
    if (!textures)
        return;
    slot = textures->getTexture(name);
    if (!slot)
        return;
    slot->setMinFilter(pravik::video::ETFT_NEAREST);
    slot->setMagFilter(magnification);
    slot->setWrapS(pravik::video::ETC_CLAMP);
    slot->setWrapT(pravik::video::ETC_CLAMP);
}

void CAIGame::LoadSFX()
{
    // Interleaved 24-byte vertices: position, one texture coordinate, colour.
    g_VertexPTCStreams = nullptr;
    g_WorkVertexBuffer = nullptr;
    using namespace pravik::video;
    constexpr unsigned attributes = (1u << EVA_POSITION) | (1u << EVA_TEXCOORD0) | (1u << EVA_COLOR0);
    if (IVideoDriver* driver = CVuvDevice::GetVideoDriver()) {
        g_WorkVertexBuffer = driver->createBuffer(EBT_VERTEX, EBU_DYNAMIC, kWorkVertices * 24, nullptr, false);
        g_VertexPTCStreams = CVertexStreams::allocate(1, attributes);
        if (g_VertexPTCStreams && g_WorkVertexBuffer)
            g_VertexPTCStreams->setupStreams(g_WorkVertexBuffer, attributes);
    }

    for (int i = 0; i < 6; ++i)
        LoadTexture(g_pBallShineTex[i], kBallShine[i], ETFT_NEAREST);
    LoadTexture(s_TouchPointImage, "SFX/touch_point.tga", ETFT_NEAREST);
    LoadTexture(g_pLockLine, "SFX/lockline.tga", ETFT_LINEAR);

    pravik::scene::CSceneManager* scene = CVuvDevice::GetSceneManager();
    for (SceneNode*& node : s_pDummylNode)
        node = scene ? scene->addSceneNode("dummyTransformation", nullptr) : nullptr;
    s_nCurDummyNodeIdx = 0;

    // Any earlier effect is freed before a new one is made, so calling LoadSFX again does not leak
    // it. The new effect starts hidden.
    deleteOne(s_pLeveCompleteHighScoreSfx);
    if (CSpecialFXManager* effects = GameLink().effects())
        s_pLeveCompleteHighScoreSfx = effects->CreateEffect(kHighScoreEffect);
    if (s_pLeveCompleteHighScoreSfx)
        s_pLeveCompleteHighScoreSfx->SetVisible(false);
}

// Releases only textures. The vertex buffer, the streams and the dummy nodes are left as they are;
// ReleaseStaticData nulls the buffer and streams.
void CAIGame::ReleaseSFX()
{
    for (TextureHandle& texture : g_pBallShineTex)
        ReleaseTexture(texture);
    ReleaseTexture(s_TouchRectImageSet[0]);
    ReleaseTexture(s_TouchRectImageSet[1]);
    ReleaseTexture(s_TouchPointImage);
    ReleaseTexture(g_pLockLine);
}
