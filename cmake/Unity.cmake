# Unity builds: each target's sources compile QUENDRAX_UNITY_BATCH at a time, as one translation
# unit, so the headers they share (the engine's, GoogleTest's, the standard library's) are read
# and instantiated once a batch rather than once a file: that front end is most of the build.
# QUENDRAX_UNITY=OFF compiles every file alone (one file's edit then rebuilds that file only).
#
# Files in one batch share their file-local names, using-directives and macros. A file whose
# file-local names (anonymous namespace, static) are also another file's of the same target, or
# that stumbles over another file's using-directive or system header (X11's macros and
# typedefs), or that needs its own include order, is compiled alone, below: two such definitions
# in one batch are a redefinition, or worse, two overloads that calls silently choose between. A
# new file that clashes shows as a redefinition or an ambiguity: list it here.
option(QUENDRAX_UNITY "Compile each target's sources in batches (unity build)" ON)
set(QUENDRAX_UNITY_BATCH 16 CACHE STRING "Sources a unity batch holds")
if(QUENDRAX_UNITY AND NOT QUENDRAX_FUZZ)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QUENDRAX_UNITY_BATCH})
  # Included into the batch's file, a source reads to GCC as a header, and a test fixture in its
  # anonymous namespace as one a header should not have.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endif()

set(QUENDRAX_COMPILED_ALONE
  # Each with the names of its own that another file of its target also defines for itself.
  audio/DriverCallbackSource3D.cpp                              # kPi
  audio/decoders/DecoderMPC8.cpp                                # cursorOf
  audio/decoders/FileFormatConversion.cpp                       # kReadBinary
  audio/decoders/KezNativeSubDecoder.cpp                        # countDown
  effects/IEmitter_shapes.cpp                                   # unit
  effects/ParticleDesc.cpp                                      # textureManager
  engine/collada/CColladaAnimationTrackFloat.cpp                # put
  engine/collada/CColladaDatabase_build.cpp                     # afterHash
  engine/collada/CCoronasSceneNode.cpp                          # normalizedUnlessZero, vec3
  engine/collada/CModularSkinnedMesh.cpp                        # kPositionNormalMask
  engine/collada/CMorphingMesh.cpp                              # isFloat3, kPositionNormalMask
  engine/core/StringConversion.cpp                              # widen
  engine/gui/CGUIComboBox.cpp                                   # kFallbackButtonWidth
  engine/gui/CGUIContextMenu.cpp                                # indexed
  engine/gui/CGUIEnvironment_dialogs.cpp                        # attached
  engine/io/CPakReader.cpp                                      # lowerAscii
  engine/scene/CAnimatedMeshSceneNode.cpp                       # kEmptyBox
  engine/scene/CBillboardSceneNode.cpp                          # kAttributes, normalizedUnlessZero
  engine/scene/CBillboardTextSceneNode.cpp                      # kAttributes, normalizedUnlessZero
  engine/scene/CGeometryCreator.cpp                             # unitOrSelf
  engine/scene/CSceneNodeAnimatorCameraFPS.cpp                  # kToRadians, normalized
  engine/video/CTextureManager_loading.cpp                      # floorLog2, isPowerOfTwo, nameOf
  engine/video/ITexture.cpp                                     # align128, floorLog2
  engine/video/ITextureDataLoading.cpp                          # align128, floorLog2, nameOf
  engine/video/gl/COpenGLESDriver_fixed.cpp                     # CompareFuncs, enable
  engine/video/gl/COpenGLESDriver_resources.cpp                 # isPowerOfTwo
  engine/video/image/CDDSTextureLoader.cpp                      # CDataInfo
  engine/video/image/CImageLoaderPVR.cpp                        # floorLog2, logName
  engine/video/image/CImageLoaderPng.cpp                        # pngError
  engine/video/image/CImage_blit.cpp                            # rotl8, rotr8
  engine/video/material/BatchVertexCopy.cpp                     # Matrix
  engine/video/material/EVertexAttribute.cpp                    # kValueTypeNames
  engine/video/material/IShader.cpp                             # names
  framework/CAISprite_load.cpp                                  # textureManager
  game/controller/CAIGame_globals.cpp                           # Table, kLevelsPerLocation, kLocations, kStoryLevels
  game/controller/CAIGame_progress.cpp                          # isLevel, kLevels, kLevelsPerLocation, kLocations, ...
  game/controller/CAIGame_save.cpp                              # flag
  game/controller/CAIGame_sprites.cpp                           # ReleaseGUI, kGUISlots, kSlots
  game/controller/CAIGame_testseam.cpp                          # aim
  game/controller/CAIGame_touch.cpp                             # Layer, kLayers, kSlots
  game/draw/CAIGame_deadzonepaint.cpp                           # LevelClip, Place
  game/draw/CAIGame_hud.cpp                                     # FullScreenClip, kHud
  game/draw/CAIGame_textareas.cpp                               # Font, FrameSize
  game/draw/CAIGame_touchpaint.cpp                              # FrameSize, kButtonFrame, kTipsElement, kTipsLayer
  game/enemies/CAIEnemy_anger.cpp                               # MOVE_BACK, MOVE_NONE, MOVE_PATH, MOVE_WANDER, STATE_RAGE, ...
  game/enemies/CAIEnemy_brothers.cpp                            # B_BOOST, B_REBUILD, STATE_LEAVE_BALL, STATE_MALUS, ...
  game/enemies/CAIEnemy_brothers_pair.cpp                       # B_BOOST, B_REBUILD, STATE_ATTACK, STATE_LEAVE_BALL, ...
  game/enemies/CAIEnemy_escaping.cpp                            # ENTRIES, EYE_LEFT, EYE_RIGHT, MOVE_PATH, MOVE_TARGET, ...
  game/enemies/CAIEnemy_gel.cpp                                 # BROKEN_PART, CENTRE_LIFE, CORES, ENTRIES, EXTRA_SPEED, ...
  game/enemies/CAIEnemy_gel_paint.cpp                           # BROKEN_PART, CENTRE_LIFE, CORES, ENTRIES, EYE_LEFT, ...
  game/enemies/CAIEnemy_kinds.cpp                               # kKinds
  game/enemies/CAIEnemy_lockon.cpp                              # ENTRIES, INTRO_PHASE, STATE_ATTACK, STATE_INTRO, STATE_MALUS, ...
  game/enemies/CAIEnemy_lockon_paint.cpp                        # ENTRIES, INTRO_PHASE, STATE_ATTACK, STATE_INTRO, STATE_MALUS, ...
  game/enemies/CAIEnemy_move.cpp                                # kCell
  game/enemies/CAIEnemy_snake.cpp                               # MOVE_NONE, MOVE_PATH, MOVE_TARGET, STATE_INTRO, State, kCell, ...
  game/enemies/CAIEnemy_thrower.cpp                             # MOVE_WANDER, STATE_DEFEATED, STATE_INTRO, STATE_THROW, ...
  game/enemies/CAIEnemy_vampire.cpp                             # ENTRIES, EXTRA_SPEED, INTRO_PHASE, MOVE_BACK, MOVE_NONE, ...
  game/play/CAIBall_moves.cpp                                   # degreesToAngle, kCell
  game/play/CAIBall_trail.cpp                                   # effectManager
  game/play/CAIBrick_paint.cpp                                  # animActive, kTile, kTileSprite, slot
  game/play/CAIBullet.cpp                                       # kCell
  game/play/CAIGame_bricks.cpp                                  # groupCount, kCell
  game/play/CAIGame_bricks_queries.cpp                          # groupCount, kCell, kSlots, overlaps
  game/play/CAIGame_camera_cinematics.cpp                       # kMaxNodes
  game/play/CAIGame_collision.cpp                               # kCell
  game/play/CAIGame_modes.cpp                                   # kDeadBand
  game/play/CAIGame_supers.cpp                                  # overlaps
  game/play/CAIPhysical.cpp                                     # kCell
  game/play/CAIRacket.cpp                                       # EffectManager
  game/screens/CAIGame_cheats.cpp                               # kBackSlot, kLayer
  game/screens/CAIGame_confirm.cpp                              # kDialogSprite, kIdMask, kLayer, kMenuFrameSprite, kVeilMax
  game/screens/CAIGame_gallery.cpp                              # kGUIButtons, kGUIMenu, kLayer, kNextSlot, kPager, kPages, ...
  game/screens/CAIGame_gamemodes.cpp                            # GUI, LH, LW, kDisabled, kExitCountdown, kGUI, kIdFlags, ...
  game/screens/CAIGame_help.cpp                                 # kGUI, kPager, kRevealMs
  game/screens/CAIGame_hubs.cpp                                 # NewPlayer, kBackSlot, kBrickShake, kMarkerSprite
  game/screens/CAIGame_language.cpp                             # kBackSlot, kGUI, kTitle
  game/screens/CAIGame_levelcomplete.cpp                        # Layer, kButtonFrame, kDialogSprite
  game/screens/CAIGame_levelselect.cpp                          # Place, kFirstButton, kGUIButtons, kLayer, kLevels, ...
  game/screens/CAIGame_mainmenu.cpp                             # Layer, kBrickShake, kLayers, kMarkerSprite
  game/screens/CAIGame_options.cpp                              # kDisabled
  game/screens/CAIGame_popups.cpp                               # kCloseMs, kRevealMs, kVeilMax
  game/screens/CAIGame_shop.cpp                                 # GUI, LH, LW, NameColour, ReleaseGUI, kExitCountdown, kGUI, ...
  game/screens/CAIGame_shop_equip.cpp                           # kBombEmpty, kBombNotUsable, kBombReady, kFont, kGUI, ...
  game/screens/CAIGame_slotmachine.cpp                          # Font, kFont, kGUI, kGUIShop, kPressDelay
  game/screens/CAIGame_worldmap.cpp                             # FrameSize, GUI, LH, LW, NameColour, kExitCountdown, kGUI, ...
  tests/e2e/AddonsTest.cpp                                      # Script, Shot, kBoot, lines
  tests/e2e/BossBrothersTest.cpp                                # kBoot, kBoss, kCentre, kMapBrick, kRightArrow, kWhite
  tests/e2e/BossEscapingTest.cpp                                # kBoot
  tests/e2e/BossLockonTest.cpp                                  # kBoot, kCentre, kMapBrick, kRightArrow
  tests/e2e/BossThrowerTest.cpp                                 # kBoot, kBoss, kCentre, kInk, kMapBrick, kRightArrow
  tests/e2e/BossVampireTest.cpp                                 # kBoot, kCentre, kMapBrick
  tests/e2e/CameraScriptTest.cpp                                # events, kBoot, kHeld, levelText, prepare
  tests/e2e/EndLevelTest.cpp                                    # Event, events, frameOf, kBoot, script
  tests/e2e/EnemiesTest.cpp                                     # frameOf, kBoot, level
  tests/e2e/ExtrasRunTest.cpp                                   # field, kBoot, kBrick1, kBrick2, kBrick3, kInfoIcon, ...
  tests/e2e/FallingItemsTest.cpp                                # kBoot, prepare, toLevel
  tests/e2e/FirstHourTest.cpp                                   # kBoot, kWhite
  tests/e2e/FrontEndReadsTest.cpp                               # kBoot, kBrick1, kBrick2, kBrick3, kInfoIcon, kInk, ...
  tests/e2e/HudShotTest.cpp                                     # Shot, hearts, kBoot, prepare
  tests/e2e/InLevelScreensTest.cpp                              # Event, Script, events, inOrder, kCyan, kNext, kWhite, ...
  tests/e2e/LevelDrawTest.cpp                                   # Shot, kBoot, levelText, prepare
  tests/e2e/LevelPlayHolesTest.cpp                              # kBall
  tests/e2e/LevelPlayTest.cpp                                   # events, kBoot, prepare, toLevel
  tests/e2e/LevelStartTest.cpp                                  # events
  tests/e2e/LevelStructuresTest.cpp                             # frameOf, kBoot, levelText, prepare
  tests/e2e/LevelsInRowTest.cpp                                 # Script, kBoot, kYes, prepare
  tests/e2e/LocationLookShotTest.cpp                            # measure
  tests/e2e/ModeRunsTest.cpp                                    # Script, kCentre, kExtrasBrick, kLevel0, kMapBrick, kMiddle, ...
  tests/e2e/PaintCutsTest.cpp                                   # kBoot, prepare
  tests/e2e/PaintersRunTest.cpp                                 # hearts, kBoot, kHeld, script
  tests/e2e/SettingsRunTest.cpp                                 # field, kBack, kBoot, kBrick1, kBrick2, kBrick3, kOptionsIcon
  tests/e2e/ShopTest.cpp                                        # kBoot, kCentre, kGreen, kSoftBack, kYellow, saveField
  tests/e2e/WorldMapRunTest.cpp                                 # kBack, kBoot, kCentre, kCyan, kExtrasBrick, kGreen, ...
  tests/effects/BeffFileTest.cpp                                # words
  tests/engine/collada/ModularSkinnedMeshTest.cpp               # Vec
  tests/engine/collada/MorphingMeshTest.cpp                     # Vec, quad
  tests/engine/collada/SceneFileBillboardCoronasTest.cpp        # floats, vec3
  tests/engine/collada/SceneFilePixelTest.cpp                   # floats, kSize
  tests/engine/collada/SkinnedMeshPixelTest.cpp                 # floats, kSize
  tests/engine/collada/SkinnedMeshTest.cpp                      # Vec
  tests/engine/collada/SoftwareSkinningTest.cpp                 # expectNear, translation
  tests/engine/gui/GuiFileDialogsTest.cpp                       # load, saved, text, walk
  tests/engine/gui/GuiPixelsTest.cpp                            # DejaVu
  tests/engine/io/CPakReaderTest.cpp                            # member
  tests/engine/io/CXMLAttributesTest.cpp                        # readerOver, widen
  tests/engine/io/CZipLZMAReaderTest.cpp                        # member
  tests/engine/io/CZipWriterTest.cpp                            # bytesOf
  tests/engine/particles/ParticleForcesTest.cpp                 # expectNear, vec3
  tests/engine/scene/CameraAnimatorsTest.cpp                    # expectNear
  tests/engine/scene/CollisionResponseTest.cpp                  # V
  tests/engine/video/image/CImageLoaderBMP_test.cpp             # bmp, bytes, put32
  tests/engine/video/image/CImageLoaderMalformed_test.cpp       # bmp, put32
  tests/engine/video/image/CImage_test.cpp                      # bytesOf, make
  tests/engine/video/material/IShaderManagerTest.cpp            # g_fs, g_manager
  tests/framework/CPhoneDeviceTest.cpp                          # g_nowUs, testClock
  tests/framework/ShellTest.cpp                                 # SRecordingGame, g_exitStatus, recordExit
  tests/game/controller/GlobalTablesTest.cpp                    # Rows
  tests/game/draw/DeadZonePaintTest.cpp                         # fs, an alias of the sprite writer where others' is std::filesystem
  tests/game/draw/HudPaintTest.cpp                              # fs, an alias of the sprite writer where others' is std::filesystem
  tests/game/draw/LayoutPaintTest.cpp                           # fs, an alias of the sprite writer where others' is std::filesystem
  tests/game/level/LevelGroupsTest.cpp                          # Rows, kPlain
  tests/game/play/AchievementHooksTest.cpp                      # Recorder
  tests/game/play/BallMovesTest.cpp                             # kCell
  tests/game/play/CollisionBricksTest.cpp                       # kCell
  tests/game/play/CollisionLayersTest.cpp                       # kCell
  tests/game/play/ItemsTest.cpp                                 # Items
  tests/game/play/ScriptTest.cpp                                # rec
  tests/game/screens/EquipmentTest.cpp                          # LastSound
  tests/game/screens/HubsTest.cpp                               # Confirm, Finish, Saves
  tests/game/screens/ShopTest.cpp                               # LastSound
  tests/game/screens/WorldMapTest.cpp                           # Confirm, Saves, kResting
  tests/tools/ToolLangTest.cpp                                  # str
  tests/tools/ToolLayersTest.cpp                                # str
  tests/tools/ToolLevelPngTest.cpp                              # kLevel
  tests/tools/ToolSaveTest.cpp                                  # str
  tests/tools/ToolSpriteTest.cpp                                # str
  tools/formats/SampleEffects.cpp                               # emitter
  tools/quendrax-data/BrothersArt.cpp                           # centred, kJelly
  tools/quendrax-data/EnemyArt.cpp                              # Mouth, centredFrame
  tools/quendrax-data/EscapingArt.cpp                           # Eye, Mouth, body, bodyFrame, centred, crack, eye, kBodyH, ...
  tools/quendrax-data/FrontEndLayers.cpp                        # base, graphic, rect, text
  tools/quendrax-data/GelArt.cpp                                # Eye, at, crack, eye, kBodyH, kBodyW, kJelly
  tools/quendrax-data/Globals.cpp                               # kLocations, put
  tools/quendrax-data/InLevelLayers.cpp                         # base, hidden, rect, text
  tools/quendrax-data/InteractiveMusic.cpp                      # drum, note
  tools/quendrax-data/ShopArt.cpp                               # base, graphic, text, tile
  tools/quendrax-data/SkinningShowcase.cpp                      # L, place, sheetRow
  tools/quendrax-data/Strings.cpp                               # put
  tools/quendrax-data/VampireArt.cpp                            # Pose, centred, kH, kW
  tools/quendrax-tool/beff.cpp                                  # run
  tools/quendrax-tool/enemies.cpp                               # kUsage
  tools/quendrax-tool/font.cpp                                  # run
  tools/quendrax-tool/gui.cpp                                   # Printer, SOptions, g_microseconds, kMaxTimeMs, kUsage, play
  tools/quendrax-tool/kzn.cpp                                   # kName, list, render
  tools/quendrax-tool/layers.cpp                                # readFile
  tools/quendrax-tool/render.cpp                                # SOptions, g_microseconds, kMaxTimeMs, list, parseVector, ...
  # No name of their own is defined twice in their target: they stay alone until a build with
  # them in batches shows that what their headers bring (macros, include order) does not clash.
  engine/collada/CBillboardSceneNode.cpp
  engine/collada/CColladaSkinTechnique.cpp
  engine/core/ProcessBuffer.cpp
  engine/core/fast_atof.cpp
  engine/gui/CGUIEnvironment_files.cpp
  engine/io/StreamFiles.cpp
  engine/thread/this_thread.cpp
  engine/video/DriverEnumNames.cpp
  engine/video/ETexture.cpp
  engine/video/IVideoDriver.cpp
  engine/video/gl/EFixedGLShaderEnums.cpp
  engine/video/gl/SFixedGLShaderState.cpp
  engine/video/image/pixel_format.cpp
  engine/video/material/BatchUtils.cpp
  engine/video/material/CMaterialRendererManager.cpp
  engine/video/material/CPrimitiveStream.cpp
  engine/video/material/ERenderStateEnums.cpp
  engine/video/material/SShaderParameterDef.cpp
  framework/CAISprite_paint.cpp
  tests/effects/CKeyDataTest.cpp
  tests/engine/collada/AnimationStreamingTest.cpp
  tests/engine/collada/HardwareSkinningTest.cpp
  tests/engine/collada/MaterialAnimationTrackTest.cpp
  tests/engine/collada/SAnimationAccessorTest.cpp
  tests/engine/collada/SceneFileLightCameraTest.cpp
  tests/engine/collada/SceneFileMeshTest.cpp
  tests/engine/collada/SceneNodeAnimatorTest.cpp
  tests/engine/collada/TimelineAndEventsTest.cpp
  tests/engine/core/AllocationTest.cpp
  tests/engine/core/StringConversionTest.cpp
  tests/engine/core/UniqueNameTest.cpp
  tests/engine/particles/ParticleModelsTest.cpp
  tests/engine/particles/ParticlePixelTest.cpp
  tests/engine/particles/ParticleSceneFileTest.cpp
  tests/engine/res/FileTest.cpp
  tests/engine/scene/CBatchMeshFileTest.cpp
  tests/engine/scene/CBatchSceneNodeTest.cpp
  tests/engine/video/C2DDriverTest.cpp
  tests/engine/video/CDriverBindingTest.cpp
  tests/engine/video/CLightTest.cpp
  tests/engine/video/CNullDriverTest.cpp
  tests/engine/video/CTextureManager_loading_test.cpp
  tests/engine/video/gl/CFixedGLShaderTest.cpp
  tests/engine/video/image/CImageLoaderDDS_test.cpp
  tests/engine/video/image/CImageLoaderMagick_test.cpp
  tests/engine/video/material/CMaterialRendererManagerTest.cpp
  tests/engine/video/material/ERenderStateEnumsTest.cpp
  tests/engine/video/material/IMaterialParametersTest.cpp
  tests/engine/video/material/SRenderStateTest.cpp
  tests/engine/video/material/SShaderParameterDefTest.cpp
  tests/framework/CAISpriteLoadTest.cpp
  tests/framework/CAISpritePaintTest.cpp
  tests/framework/FontTextTest.cpp
  tests/framework/ShellWindowTest.cpp
  tests/framework/SoundCacheTest.cpp
  tests/framework/SpritePixelTest.cpp
  tests/framework/ViDuzPlayerTest.cpp
  tests/tools/ToolArrayTest.cpp
  tools/formats/BitmapFontXml.cpp
  tools/formats/Bmp4Writer.cpp
  tools/formats/BresParticles.cpp
  tools/formats/FontSpriteWriter.cpp
  tools/formats/GlobalTablesWriter.cpp
  tools/formats/LangWriter.cpp
  tools/formats/LayoutLayerWriter.cpp
  tools/formats/NativeMusic.cpp
  tools/formats/PackFolderWriter.cpp
  tools/formats/SpriteWriter.cpp
  tools/quendrax-data/Levels.cpp
  tools/quendrax-tool/LevelLoad.cpp
  tools/quendrax-tool/image.cpp
)
list(TRANSFORM QUENDRAX_COMPILED_ALONE PREPEND ${CMAKE_SOURCE_DIR}/)

# Source properties belong to a directory: called once every directory that makes a target is in.
function(quendrax_compile_alone)
  set_source_files_properties(${QUENDRAX_COMPILED_ALONE}
    DIRECTORY ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/fuzz
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
