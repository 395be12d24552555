// The scripted players in a level's play, no ball held: the plain one keeps the racket under
// the ball that reaches a racket's line first and aims its returns at once; the casual player
// and the novice are people, with a person's reaction time, hand speed and aim. A held ball is
// served with a tap, and a press now and then fires an add-on.
#pragma once

namespace autoplay {

// The player of "autoplay on" (neither casual nor novice), of "casual" or of "novice", its
// seed kept for every level it plays and all it remembered forgotten.
void ChoosePlayer(bool casual, bool novice, unsigned seed);
void ForgetPlayer();  // no player: all it remembered forgotten
unsigned PlayerSeed();
// A level's play begins: all the player remembered of the last level is forgotten, and its dice
// start from its seed and the level.
void PlayerStartsLevel();
// One frame of a level in play: the finger's next move.
void PlayFrame();

}  // namespace autoplay
