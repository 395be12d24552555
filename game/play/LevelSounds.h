// Whether a sound of level play still sounds: the sound facade's own count of its emitters. (The
// controller's SND_IsSoundPlaying always answers no; the title music relies on that.)
#pragma once

#include "framework/CKezManager.h"

inline bool LevelSoundPlaying(int id) { return CKezManager::GetInstance()->IsSoundPlaying(id) > 0; }
