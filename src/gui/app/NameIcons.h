#pragma once

#include <QIcon>
#include <QStringList>

class QListWidget;

namespace lhc {

// The icon drawn before an account's name: network accounts, dealers and clients each their own.
QIcon accountIcon(const QString &name);

// Refills a name list with the names, each with its icon.
void fillNameList(QListWidget *list, const QStringList &names);

} // namespace lhc
