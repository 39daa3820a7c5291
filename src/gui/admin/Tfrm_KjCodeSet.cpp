/*
 * Dialog editing one digits-only short code per group name, laid out as one group box per group
 * with five label and edit pairs per row. m_boxes and m_names grow in step, so index i pairs an
 * edit with its name. accept hands all pairs to saveShortCodes and closes only when saving
 * succeeds; otherwise it warns and focuses the edit at the refused index.
 */
#include "admin/Tfrm_KjCodeSet.h"

#include "admin/ShortCodes.h"
#include "app/MsgBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace lhc {

Tfrm_KjCodeSet::Tfrm_KjCodeSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_KjCodeSet"));
    setWindowTitle(QStringLiteral("快捷代码设置"));
    const QHash<QString, QString> codes = shortCodes();
    // One validator shared by all edits; "[0-9]*" also accepts empty text, so a code can be
    // cleared.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);

    auto *layout = new QVBoxLayout(this);
    for (const ShortCodeGroup &group : shortCodeGroups()) {
        auto *box = new QGroupBox(group.title, this);
        auto *grid = new QGridLayout(box);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(3);
        // E.g. the pair at index 7 lands in row 1, label in column 4 and edit in column 5.
        const int columns = 5;
        for (int i = 0; i < group.names.size(); ++i) {
            const QString &name = group.names.at(i);
            auto *label = new QLabel(name + QLatin1Char(':'), box);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A name without a stored code starts empty.
            auto *edit = new QLineEdit(codes.value(name), box);
            edit->setObjectName(QStringLiteral("Et") + name);
            edit->setValidator(digits);
            edit->setFixedWidth(48);
            label->setBuddy(edit);
            grid->addWidget(label, i / columns, (i % columns) * 2);
            grid->addWidget(edit, i / columns, (i % columns) * 2 + 1);
            m_boxes << edit;
            m_names << name;
        }
        layout->addWidget(box);
    }
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BtOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BtCancel"));
    connect(ok, &QPushButton::clicked, this, &Tfrm_KjCodeSet::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void Tfrm_KjCodeSet::accept()
{
    QList<QPair<QString, QString>> codes;
    for (int i = 0; i < m_boxes.size(); ++i)
        codes.append({m_names.at(i), m_boxes.at(i)->text()});
    // Stays -1 when saveShortCodes names no box; its range is checked before focusing.
    int refused = -1;
    QString message;
    if (!saveShortCodes(codes, &refused, &message)) {
        showWarning(message);
        if (refused >= 0 && refused < m_boxes.size())
            m_boxes.at(refused)->setFocus();
        return;
    }
    // Reached only after a successful save, so the dialog stays open on any refusal.
    QDialog::accept();
}

} // namespace lhc
