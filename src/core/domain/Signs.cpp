/*
 * Builds the twelve sign names once, on the first call, in a static list; a sign's index in that
 * list is its fixed position from 0.
 */
#include "domain/Signs.h"

namespace lhc {

const QStringList &zodiacSigns()
{
    static const QStringList signs = {QStringLiteral("鼠"), QStringLiteral("牛"), QStringLiteral("虎"),
                                      QStringLiteral("兔"), QStringLiteral("龙"), QStringLiteral("蛇"),
                                      QStringLiteral("马"), QStringLiteral("羊"), QStringLiteral("猴"),
                                      QStringLiteral("鸡"), QStringLiteral("狗"), QStringLiteral("猪")};
    return signs;
}

} // namespace lhc
