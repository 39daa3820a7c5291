#pragma once

#include "app/Settings.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace lhc {

// The Config.ini side of the settings dialog.

// The twelve zodiac positions the hot keys F1 … F12 select, as the dialog shows them: an entry
// of KJJ that is missing or not a position 0-11 shows its own key's position (F1 鼠, F2 牛, …).
QList<int> signKeyPositions();
// The F-key index (0 for F1) of the later box of the first pair choosing the same sign; -1 when
// all twelve differ.
int repeatedSignKey(const QList<int> &positions);
// The KJJ text of twelve positions.
QString signKeysText(const QList<int> &positions);

inline const QString kRepeatedSignKeys = QStringLiteral("F1-F12快捷键设置中不允许重复值！");

// The caption of the settings dialog's field that edits a key ("风险评估赔率" for FXPGPL); empty
// for a key the dialog does not show.
QString settingCaption(Key key);

// Writes several keys at once: every value is checked first (Settings::validate) and nothing is
// written when one is refused; then `refusedKey` names that key and `message` says why, naming
// the field by its caption. False too, naming the key, when Config.ini could not be written.
// The keys written are recorded in the audit trail; when the record cannot be written they are
// set back and false is returned with the database's message.
bool writeSettings(const QList<QPair<Key, QString>> &values, Key *refusedKey = nullptr, QString *message = nullptr);

} // namespace lhc
