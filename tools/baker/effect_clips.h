#pragma once
// The game's sound effects, each built from the toolkit's voices. Pitched ones sit in D major, the
// music's key, so an effect over the music never clashes with it.
#include "tools/synth/signal.h"

namespace sound {

/// The rate of every effect, Hz: short clips can afford full bandwidth for their transients.
constexpr int kEffectRate = 44100;

/// The ball lands on a platform: a short rising blip.
Signal Bounce();
/// A platform passed: a quick rising bell arpeggio.
Signal ScorePoint();
/// The ball breaks: a soft minor fall.
Signal Death();
/// A platform smashed through: a low thump, a soft crunch and a bright chord.
Signal Smash();
/// A plain interface click.
Signal Click();
/// A button pressed: a soft wooden knock, short and high, unlike the bounce's rising blip.
Signal Tap();
/// A locked choice tapped: two dull low knocks, falling ("uh-uh").
Signal Locked();
/// A level won: a rising major jingle that lands on a ringing chord.
Signal Win();
/// A new best score: a fast bright arpeggio with a sparkle on top.
Signal Record();

}  // namespace sound
