// The resources built into the programs that link the screens: the window icon and the spoken digits.
#include "app/DigitSound.h"
#include "app/ProgramIcon.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace lhc;

TEST(Resources, TheProgramIconIsBuiltIn)
{
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(32, 32).isNull()) << "the SVG does not draw";
}

TEST(Resources, EveryDigitAndThePointHasAClip)
{
    // Covers the ten ASCII digits and the point; SCOPED_TRACE labels each failure with its
    // character.
    for (const QChar ch : QStringLiteral("0123456789.")) {
        SCOPED_TRACE(QString(ch).toStdString());
        QFile clip(digitClip(ch));
        ASSERT_TRUE(clip.open(QIODevice::ReadOnly)) << clip.fileName().toStdString();
        // A WAVE file's first 12 bytes are "RIFF", a 4-byte size, then "WAVE".
        const QByteArray header = clip.read(12);
        EXPECT_TRUE(header.startsWith("RIFF") && header.endsWith("WAVE")) << "not a WAVE file";
        EXPECT_GT(clip.size(), 1000);
    }
    // A letter and a non-ASCII digit both map to an empty path.
    EXPECT_TRUE(digitClip(QLatin1Char('a')).isEmpty());
    EXPECT_TRUE(digitClip(QChar(0x0663)).isEmpty()) << "an Arabic-Indic digit has no clip";
}
