#pragma once

#include <QChar>
#include <QString>

namespace lhc {

// The resource of the clip spoken for a digit or the decimal point (":/sounds/SZ7.wav"); empty
// for any other character.
QString digitClip(QChar ch);

// Speaks a typed digit or the decimal point when PLAYAUDIO is on and the station has an
// audio output; anything else, or no audio, is silently skipped.
void PlayDigit(QChar ch);

} // namespace lhc
