/*
 * Builds a fixed dialog: a large bold title of the product name and version from runtime(), a
 * selectable label naming the database target (or "未连接" when it is not open), the data folder and
 * the running Qt version, and a default OK button that accepts.
 */
#include "app/AboutDialog.h"

#include "app/Runtime.h"
#include "app/ScreenButton.h"
#include "store/Database.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

namespace lhc {

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("关于"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(runtime().productName + QStringLiteral(" V") + runtime().versionText);
    title->setObjectName(QStringLiteral("LabelVersion"));
    QFont big = title->font();
    // One and a half times the label's font, e.g. 10 points become 15.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    const Database &db = Database::instance();
    // Paths are shown with native separators, backslashes on Windows.
    auto *details = new QLabel(QStringLiteral("六合彩注单记录与风险管理\n\n数据库：") +
                               (db.isOpen() ? QDir::toNativeSeparators(db.displayTarget()) : QStringLiteral("未连接")) +
                               QStringLiteral("\n数据目录：") + QDir::toNativeSeparators(runtime().dataDir) +
                               QStringLiteral("\nQt ") + QString::fromLatin1(qVersion()));
    details->setObjectName(QStringLiteral("LabelDetails"));
    // Selectable so the paths can be copied.
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(details);
    QPushButton *ok = screenButton(QStringLiteral("BtOk"), QStringLiteral("确定"));
    // Default, so Enter closes the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

} // namespace lhc
