#pragma once

#include <QChar>

namespace lhc {

// Speaks a typed digit or the decimal point when PLAYAUDIO is on and the station has an
// audio output; anything else, or no audio, is silently skipped.
void PlayDigit(QChar ch);

} // namespace lhc
