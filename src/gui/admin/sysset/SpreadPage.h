#pragma once

#include "admin/SpreadSettings.h"

#include <QList>
#include <QWidget>

#include <optional>

class QTableWidget;

namespace lhc {

// "包特打和/摊入率" of the settings dialog: how each bundle type is spread onto its numbers.
class SpreadPage : public QWidget {
    Q_OBJECT
public:
    explicit SpreadPage(QWidget *parent = nullptr);

    void load();
    // The rows as edited (an edit in progress ends first); nothing when a row breaks a rule: its
    // message is shown and its cell chosen.
    std::optional<QList<SpreadRow>> checkedRows();

private:
    QTableWidget *m_spread;
};

} // namespace lhc
