#include "app/DigitSound.h"

#include "app/Settings.h"

#include <QHash>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace lhc {

namespace {

QString clipName(QChar ch)
{
    if (ch.isDigit() && ch.unicode() < 128)
        return QStringLiteral("SZ") + ch;
    if (ch == QLatin1Char('.'))
        return QStringLiteral("DIAN");
    return {};
}

bool haveAudioOutput()
{
    static const bool present = !QMediaDevices::audioOutputs().isEmpty();
    return present;
}

} // namespace

void PlayDigit(QChar ch)
{
    const QString name = clipName(ch);
    if (name.isEmpty() || !Settings::instance().flag(Key::PLAYAUDIO) || !haveAudioOutput())
        return;
    // The clips are loaded once and live for the whole process.
    static QHash<QString, QSoundEffect *> clips;
    QSoundEffect *&clip = clips[name];
    if (!clip) {
        clip = new QSoundEffect;
        clip->setSource(QUrl(QStringLiteral("qrc:/sounds/") + name + QStringLiteral(".wav")));
    }
    clip->stop();
    clip->play();
}

} // namespace lhc
