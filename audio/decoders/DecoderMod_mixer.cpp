// Compiled alone: libmodplug's C++ header brings its own typedefs and macros (BYTE, DWORD, ...).
#include <cstdint>

#include <libmodplug/stdafx.h>

#include <libmodplug/sndfile.h>

#include "audio/decoders/DecoderMod.h"

namespace kez {

void ResetModPlugMixer() { CSoundFile::InitPlayer(TRUE); }

}  // namespace kez
