/*
 * Tightens existing files and creates new ones so that only their owner can read or write them.
 */
#include "app/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

namespace lhc {

namespace {
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
} // namespace

void makeOwnerOnly(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    // Changes permissions only when a group or other bit is set; a folder keeps its execute bit so
    // the owner can still enter it.
    if (info.permissions() & kOthers)
        QFile::setPermissions(path, info.isDir() ? kOwnerFolder : kOwnerFile);
}

bool createOwnerOnlyFile(const QString &path)
{
    if (QFileInfo::exists(path))
        return true;
    QFile f(path);
    // The permissions apply at creation, and NewOnly fails if another process made the file first.
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile);
}

} // namespace lhc
