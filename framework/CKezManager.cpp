/*
 * Wraps the sound engine in a singleton that is made on first use and plays music and sound
 * effects by their id in the sound table. Init starts the engine, registers the module decoder,
 * sets the priority banks and mounts the sound archive. Until Init has run on an enabled manager,
 * the other calls do nothing. Music is a single emitter in group 1, loaded from a whole cache copy
 * or else from the bytes in memory. Effects are loaded once per id into a map, and each play makes
 * an emitter in group 2 that removes itself when done. Pause and resume pick groups by whether a
 * level is running and by its state.
 */
#include "framework/CKezManager.h"
#include "framework/DataFileReport.h"

#include "audio/CZipReader.h"
#include "audio/FileSystemInterface.h"
#include "audio/KezEngine.h"
#include "audio/KezMemory.h"
#include "audio/StreamCFile.h"
#include "audio/StreamInterface.h"
#include "audio/StreamMemoryBuffer.h"
#include "audio/decoders/SoundExtension.h"
#include "audio/decoders/DecoderMod.h"
#include "audio/decoders/FileFormatConversion.h"
#include "audio/decoders/KezUtils.h"
#include "framework/AppPlaybook.h"
#include "framework/GameInterface.h"
#include "framework/GameStates.h"
#include "framework/ScriptAudio.h"
#include "framework/SoundTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// The masks pick groups in the engine's group-wide calls; each mask is 1 shifted left by its group
// number.
constexpr int MUSIC_GROUP = 1, SFX_GROUP = 2;
constexpr unsigned MUSIC_MASK = 2, SFX_MASK = 4, ALL_GROUPS = 0xFFFFFFFFu;

// An id has a sound only when it lies inside the table and its name is not empty.
bool hasName(int id) { return id >= 0 && id < SOUND_COUNT && SOUND_FILE_NAMES[id][0]; }

// Cache files share one folder, so "bgm/a.it" becomes "bgm_a.it".
std::string flattened(const std::string& name)
{
    std::string out = name;
    for (char& c : out)
        if (c == '/')
            c = '_';
    return out;
}

}  // namespace

CKezManager* CKezManager::m_pInstance = nullptr;

CKezManager* CKezManager::GetInstance()
{
    if (!m_pInstance)
        m_pInstance = new CKezManager();
    return m_pInstance;
}

void CKezManager::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

int CKezManager::GetSoundBankID(int id) { return SoundBankOf(id); }

void CKezManager::Init()
{
    if (!m_enabled)
        return;
    ScriptAudio::Begin();
    m_engine = kez::KezEngine::GetKezEngine();
    m_engine->Initialize();
    m_modDecoderType = m_engine->RegisterDecoderType(kez::DecoderModFactory);
    // Each bank gets the priority range from 0 to its size in the table.
    for (int b = 0; b < SOUND_BANK_COUNT; ++b)
        m_engine->SetPriorityBank(b, 0, SOUND_BANK_SIZES[b], kez::PriorityBankBehavior(2));
    m_initialised = true;
    MountSoundFolders();
    m_sfxOn = m_musicOn = true;
    m_engine->Set3DGeneralParameteri(2, 4);        // linear distance, clamped
    m_engine->Set3DGeneralParameterf(0, 2.0f);     // doppler factor
    m_engine->Set3DGeneralParameterf(1, 1497.0f);  // speed of sound
}

void CKezManager::Destroy()
{
    // A manager that is disabled, was never initialised or was already destroyed does nothing.
    // Handles are dropped and the music state is reset before the engine goes away.
    if (!m_enabled || !m_initialised || !m_engine)
        return;
    m_sounds.clear();
    m_musicData = kez::DataHandle();
    m_musicEmitter = kez::EmitterHandle();
    m_currentMusic = -1;
    m_engine->ReleaseDatasource(MUSIC_MASK);
    m_engine->ReleaseDatasource(SFX_MASK);
    ScriptAudio::End();
    kez::KezEngine::DestroyKezEngine();
    ScriptAudio::Release();
    m_engine = nullptr;
    m_initialised = false;
}

bool CKezManager::MountSoundFolders()
{
    // Paths are absolute: the process working directory is never changed.
    const std::string archive = std::string(g_appPath) + "3.bar";
    kez::FileFormatConversion::SetFolders(g_appPath,
                                          SoundCacheFolder());  // first: the archive's messages name it by it
    // The warning count taken before mounting shows afterwards whether the archive reader already
    // reported itself. If the count changed, the member checks are skipped.
    const int warnings = kez::CZipReader::WarningCount();
    const bool mounted = kez::FileSystemInterface::GetInstance()->SetArchive(archive.c_str(), true, false, true) == 0;
    std::error_code exists;
    // A file that exists but does not mount gets a different message from a missing file. An error
    // from exists counts as absent.
    if (!mounted && std::filesystem::exists(archive, exists))
        ReportDataFile("3.bar", "not a sound archive the game can open; its sounds stay silent");
    else if (!mounted)
        ReportDataFile("3.bar", "missing; its sounds stay silent");
    // A damaged archive may open with no member table at all: named here, once, rather than
    // only through each sound it no longer holds.
    const kez::CZipReader* reader = kez::FileSystemInterface::GetInstance()->Archive();
    if (mounted && (!reader || reader->getFileCount() == 0))
        ReportDataFile("3.bar", "holds no sound the game can find; its sounds stay silent");
    // Members are checked only in an archive that opened without a word: one line names it.
    std::string firstDamaged;
    const bool named = kez::CZipReader::WarningCount() != warnings;
    // For example, 3 damaged members, the first being "a.mpc", report "a.mpc: its checksum fails
    // (3 members in all); ...".
    if (const int damaged = reader && !named ? reader->damagedMembers(firstDamaged) : 0; damaged > 0)
        ReportDataFile("3.bar", firstDamaged + ": its checksum fails (" + std::to_string(damaged) +
                                    (damaged == 1 ? " member" : " members") + " in all); they play as they decode");
    std::error_code ec;
    // The folder is made only when it has a name. Failure is swallowed by ec, and later loads fall
    // back to the archive or to memory.
    if (SoundCacheFolder()[0])
        std::filesystem::create_directories(SoundCacheFolder(), ec);
    return mounted;
}

std::string CKezManager::CachePath(int id)
{
    if (!hasName(id))
        return {};
    std::string name = SOUND_FILE_NAMES[id];
    const size_t slash = name.rfind('/');
    // The dot search starts at the last slash, so a dot in a folder name does not count. For
    // example, "sfx/hit" becomes "sfx_hit.wav".
    if (name.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
        name += ".wav";  // the Musepack effects are named without extension
    return std::string(SoundCacheFolder()) + flattened(name);
}

namespace {

// A module with values outside its format still plays as the library makes of it; the line names
// it as the data folder does, once a run.
void checkModule(const std::string& path, const std::string& name)
{
    kez::StreamInterface* stream = kez::StreamCFileFactory(const_cast<char*>(path.c_str()));
    kez::StreamCursorInterface* cursor = stream ? stream->CreateNewCursor() : nullptr;
    if (cursor) {
        std::vector<unsigned char> bytes(size_t(std::max(stream->Size(), 0)));
        // The module is checked only when the whole file was read; a short read skips the check.
        if (cursor->Read(bytes.data(), int(bytes.size())) == int(bytes.size()))
            if (const char* why = kez::ItModuleOutOfRange(bytes.data(), bytes.size()))
                ReportDataFile(name, std::string(why) + "; it plays as the decoder makes of it");
        stream->DestroyCursor(cursor);
    }
    kez::KezDelete(stream);
}

}  // namespace

bool CKezManager::PlayBGM(int id, bool loop, float fadeSeconds)
{
    if (!m_enabled || !m_initialised)
        return false;
    // Asking for the music that is already playing keeps it going and answers false.
    if (id == m_currentMusic && m_engine->IsValid(m_musicEmitter))
        return false;
    // Any other request first stops the current music, so a request that then fails leaves
    // silence.
    StopBGM(id, false, 0.0f);
    if (!hasName(id))
        return false;  // an empty name stops the music and plays nothing
    const std::string name = SOUND_FILE_NAMES[id];
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = name.substr(dot + 1);
    // Characters below 'a' are moved up by 32, so "IT" becomes "it".
    for (char& c : ext)
        if (c < 'a')
            c = char(c + 32);
    const std::string path = CachePath(id);
    // .it modules use the registered module decoder; other files take their decoder from the
    // extension.
    const int decoder = ext == "it" ? m_modDecoderType : kez::DecoderTypeFromExtension(name.c_str());
    if (CacheCopyWhole(id)) {
        if (ext == "it")
            checkModule(path, name);
        m_musicData =
            kez::KezUtils::LoadDataSourceFromFileEx(path.c_str(), decoder, kez::KezSourceLoading_Stream, MUSIC_GROUP);
    }
    // No whole cache copy (a cache folder that cannot be written says so once): the data's own
    // bytes play from memory.
    std::vector<uint8_t> bytes;
    // Memory is used only when no cached data loaded, a decoder is known, and the bytes are
    // non-empty and fit an int size. copyData is set because the vector is freed when this
    // function returns.
    if (!m_engine->IsValid(m_musicData) && decoder >= 0 && ReadMusicSource(name.c_str(), bytes) && !bytes.empty() &&
        bytes.size() <= size_t(INT32_MAX)) {
        if (ext == "it")
            if (const char* why = kez::ItModuleOutOfRange(bytes.data(), bytes.size()))
                ReportDataFile(name, std::string(why) + "; it plays as the decoder makes of it");
        kez::StreamMemoryBufferParams memory;
        memory.data = bytes.data();
        memory.size = int(bytes.size());
        memory.copyData = true;
        m_musicData = m_engine->LoadDataSource(0, &memory, decoder, nullptr, MUSIC_GROUP);
    }
    if (!m_engine->IsValid(m_musicData)) {
        ReportDataFile(name, "cannot be played as music");
        return false;
    }
    m_musicEmitter = m_engine->CreateEmitter(m_musicData, 200, nullptr);
    if (!m_engine->IsValid(m_musicEmitter))
        return false;
    m_engine->SetGroup(m_musicEmitter, MUSIC_GROUP);
    m_engine->Play(m_musicEmitter, loop, fadeSeconds);
    m_currentMusic = id;
    return true;
}

void CKezManager::StopBGM(int, bool, float fadeSeconds)
{
    if (!m_enabled || !m_initialised)
        return;
    // The id is ignored; whatever music is current is stopped and forgotten.
    if (m_engine->IsValid(m_musicEmitter))
        m_engine->Stop(m_musicEmitter, fadeSeconds);
    m_musicData = kez::DataHandle();
    m_musicEmitter = kez::EmitterHandle();
    m_currentMusic = -1;
}

void CKezManager::PauseBGM(float fadeSeconds)
{
    if (!m_enabled || !m_initialised)
        return;
    // Music is paused, but effects are stopped, so ResumeBGM brings back only the music.
    if (m_engine->IsValid(m_musicData))
        m_engine->Pause(m_musicEmitter, fadeSeconds);
    m_engine->StopAllEmitters(SFX_MASK, fadeSeconds);
}

void CKezManager::ResumeBGM(float fadeSeconds)
{
    if (m_enabled && m_initialised && m_engine->IsValid(m_musicData))
        m_engine->Resume(m_musicEmitter, fadeSeconds);
}

kez::DataHandle CKezManager::LoadSound(int id)
{
    if (!hasName(id))
        return kez::DataHandle();  // an empty entry plays nothing
    std::string archiveName = SOUND_FILE_NAMES[id];
    // Names shorter than 4 characters, or without a dot 4 from the end, get ".mpc" for the
    // archive: "hit" becomes "hit.mpc", while "a.wav" is unchanged.
    if (archiveName.size() < 4 || archiveName[archiveName.size() - 4] != '.')
        archiveName += ".mpc";
    const std::string cache = CachePath(id);
    kez::DataHandle data;
    // The cache file is probed by opening it. A cache copy streams, while the archive copy loads
    // raw.
    if (FILE* f = std::fopen(cache.c_str(), "rb")) {
        std::fclose(f);
        data = kez::KezUtils::LoadDataSourceFromFileAutoDetectDecoderEx(cache.c_str(), SFX_GROUP,
                                                                        kez::KezSourceLoading_Stream, nullptr);
    } else {
        data = kez::KezUtils::LoadDataSourceFromFileAutoDetectDecoderEx(archiveName.c_str(), SFX_GROUP,
                                                                        kez::KezSourceLoading_Raw, nullptr);
    }
    // The handle is stored even when invalid, so the next play tries loading again.
    m_sounds[id] = data;
    if (m_engine->IsValid(data))
        m_engine->SetPriorityBankId(data, SoundBankOf(id));
    return data;
}

kez::DataHandle CKezManager::SoundData(int id)
{
    auto it = m_sounds.find(id);
    return it == m_sounds.end() ? kez::DataHandle() : it->second;
}

bool CKezManager::PlaySoundWithBank(int id, bool loop, float fadeSeconds, int priority)
{
    if (!m_enabled || !m_initialised || !m_sfxOn)
        return false;
    // The map entry is a reference, so the handle LoadSound writes into the same entry is seen
    // here. An unknown id inserts an empty entry.
    kez::DataHandle& data = m_sounds[id];
    if (!m_engine->IsValid(data))
        LoadSound(id);
    if (!m_engine->IsValid(data))
        return false;
    kez::EmitterHandle emitter = m_engine->CreateEmitter(data, priority, nullptr);
    if (!m_engine->IsValid(emitter))
        return false;
    m_engine->SetGroup(emitter, SFX_GROUP);
    m_engine->Set3DEmitterParameteri(emitter, 0, 1);  // relative to the listener
    m_engine->SetAutoKillAfterDone(emitter, true);
    m_engine->SetPlayCursor(emitter, 0.0f);
    if (!m_engine->IsValid(emitter))
        return false;
    m_engine->Play(emitter, loop, fadeSeconds);
    return true;
}

void CKezManager::StopSound(int id, bool, float fadeSeconds)
{
    if (!m_enabled || !m_initialised)
        return;
    kez::DataHandle& data = m_sounds[id];
    kez::EmitterHandle emitters[10];
    // At most 10 emitters of one sound are stopped.
    const int n = m_engine->GetEmitterHandles(data, emitters, 10);
    for (int i = 0; i < n; ++i)
        m_engine->Stop(emitters[i], fadeSeconds);
}

int CKezManager::IsSoundPlaying(int id)
{
    if (!m_enabled || !m_initialised)
        return 0;
    kez::DataHandle& data = m_sounds[id];
    kez::EmitterHandle emitters[10];
    // The answer is the number of emitters playing this sound, counting at most 10.
    return m_engine->IsValid(data) ? m_engine->GetEmitterHandles(data, emitters, 10) : 0;
}

void CKezManager::PauseSFX(float fadeSeconds)
{
    if (m_enabled && m_initialised)
        m_engine->PauseAllEmitters(SFX_MASK, fadeSeconds);
}

void CKezManager::ResumeSFX(float fadeSeconds)
{
    if (m_enabled && m_initialised)
        m_engine->ResumeAllEmitters(SFX_MASK, fadeSeconds);
}

void CKezManager::PauseAllSounds(int)
{
    if (!m_enabled || !m_initialised)
        return;
    // In a level, music pauses and effects stop; elsewhere every group pauses.
    if (GameInterface().InLevel()) {
        m_engine->PauseAllEmitters(MUSIC_MASK, 0.0f);
        m_engine->StopAllEmitters(SFX_MASK, 0.0f);
    } else {
        m_engine->PauseAllEmitters(ALL_GROUPS, 0.0f);
    }
    m_paused = true;
}

void CKezManager::ResumeAllSounds(int fadeMs)
{
    if (!m_enabled || !m_initialised)
        return;
    // Milliseconds become seconds: 500 gives 0.5.
    const float fade = float(fadeMs) / 1000.0f;
    if (GameInterface().InLevel()) {
        const int s = GameInterface().StateCurrent();
        // In a level, sound resumes only in the listed states; in any other state it stays paused,
        // although m_paused is still cleared.
        const bool resumes = s == STATE_SHOW_BABE || s == STATE_LEVEL_SPECIALEND || s == STATE_LEVEL_START ||
                             s == STATE_END_LEVEL_EXPLOSION || s == STATE_GAME_POPUP_BOX ||
                             s == STATE_SOUND_SETTING_NEW || s == STATE_EQUIP_MENU ||
                             (s == STATE_CONFIRM && GameInterface().Confirm() == CONFIRM_CONTINUE);
        if (resumes)
            m_engine->ResumeAllEmitters(ALL_GROUPS, fade);
    } else {
        m_engine->ResumeAllEmitters(ALL_GROUPS, fade);
    }
    m_paused = false;
}

void CKezManager::SetBGMVolume(float percent)
{
    // A percent becomes a gain applied at once: 50 gives 0.5.
    if (m_enabled && m_initialised)
        m_engine->SetGroupGain(MUSIC_MASK, percent / 100.0f, 0.0f);
}

void CKezManager::SetVFXVolume(float percent)
{
    if (m_enabled && m_initialised)
        m_engine->SetGroupGain(SFX_MASK, percent / 100.0f, 0.0f);
}

bool CKezManager::IsMusicEmitterValid() { return m_enabled && m_initialised && m_engine->IsValid(m_musicEmitter); }

float CKezManager::GetMusicPlayCursor()
{
    return IsMusicEmitterValid() ? m_engine->GetPlayCursor(m_musicEmitter) : 0.0f;
}

void CKezManager::SetMusicPlayCursor(float seconds)
{
    if (IsMusicEmitterValid())
        m_engine->SetPlayCursor(m_musicEmitter, seconds);
}

// Plays once with no fade at priority 500.
bool SND_PlaySFXSound(int id) { return CKezManager::GetInstance()->PlaySoundWithBank(id, false, 0.0f, 500); }
