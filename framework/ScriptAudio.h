#pragma once
// Under an input script, a WAV capture (or SDL's device) hears exactly 16 ms of sound a frame: the
// audio engine's threads run on a clock that the frames move, so two runs of one script capture
// the same bytes and the sound lines up with the screenshots. Outside that case every call does
// nothing.

namespace ScriptAudio {

void Begin();      // before the audio engine is made
void FrameDone();  // after each frame's update: the output plays to the end of this frame
void End();        // before the audio engine is destroyed: its threads run free to be joined
void Release();    // after it is destroyed
void Finish();     // at the process's end, which destroys no engine: the output gets every sample

}  // namespace ScriptAudio
