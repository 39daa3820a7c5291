/*
 * Turns a character into a sound clip path and plays it. digitClip names the resource, and
 * PlayDigit plays it only when the PLAYAUDIO flag is on and an audio output exists, reusing one
 * cached QSoundEffect per clip.
 */
#include "app/DigitSound.h"

#include "app/Settings.h"

#include <QAudioDevice>
#include <QHash>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace lhc {

namespace {

bool haveAudioOutput()
{
    // Asked once per process; an output added later is not seen.
    static const bool present = !QMediaDevices::audioOutputs().isEmpty();
    return present;
}

} // namespace

QString digitClip(QChar ch)
{
    // isDigit also accepts digits of other scripts, so only ASCII digits pass, e.g. '7' gives
    // ":/sounds/SZ7.wav".
    if (ch.isDigit() && ch.unicode() < 128)
        return QStringLiteral(":/sounds/SZ") + ch + QStringLiteral(".wav");
    if (ch == QLatin1Char('.'))
        return QStringLiteral(":/sounds/DIAN.wav");
    return {};
}

void PlayDigit(QChar ch)
{
    const QString clipPath = digitClip(ch);
    if (clipPath.isEmpty() || !Settings::instance().flag(Key::PLAYAUDIO) || !haveAudioOutput())
        return;
    // The clips are loaded once and live for the whole process.
    static QHash<QString, QSoundEffect *> clips;
    QSoundEffect *&clip = clips[clipPath];
    if (!clip) {
        clip = new QSoundEffect;
        // Prefixing "qrc" turns ":/sounds/…" into a "qrc:/sounds/…" URL.
        clip->setSource(QUrl(QStringLiteral("qrc") + clipPath));
    }
    // Stopping first makes a repeated digit restart its clip.
    clip->stop();
    clip->play();
}

} // namespace lhc
