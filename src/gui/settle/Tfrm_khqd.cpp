/*
 * Builds the client statement dialog: a side picker with its name list on the left, the statement
 * text on the right, and buttons to save, copy, print or export it as PDF. Pressing a side reloads
 * the names and selects the first one. A change of name or of the summary buttons rebuilds m_lines
 * through ClientStatement. Every output action works from m_lines and does nothing while it is
 * empty. The constructor ends by pressing the client side, so the dialog opens with a statement
 * already built.
 */
#include "settle/Tfrm_khqd.h"

#include "app/MsgBox.h"
#include "app/Prompts.h"
#include "app/ScreenButton.h"
#include "domain/BetOrder.h"
#include "render/StatementDocument.h"
#include "settle/SidePicker.h"
#include "store/DataAccess.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>
#include <QVBoxLayout>

namespace lhc {

namespace {

// Puts a newline after every line, the last one included, so saved and copied text ends with a
// line break; the text shown in build() has none. For {"a","b"} this gives "a\nb\n".
QString statementText(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

Tfrm_khqd::Tfrm_khqd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_khqd"));
    setWindowTitle(QStringLiteral("客户清单"));

    m_picker = new SidePicker(this);
    connect(m_picker, &SidePicker::sidePressed, this, &Tfrm_khqd::pressSide);
    m_names = m_picker->names();
    // Only a change of row in this list rebuilds the statement; pressSide blocks this signal while
    // it sets the row itself.
    connect(m_names, &QListWidget::currentRowChanged, this, &Tfrm_khqd::build);

    auto *layoutBox = new QGroupBox(QStringLiteral("散码汇总方式"), this);
    layoutBox->setObjectName(QStringLiteral("RzRadioGroup1"));
    m_byZodiac = new QRadioButton(QStringLiteral("按生肖汇总"), layoutBox);
    m_byZodiac->setObjectName(QStringLiteral("RbByZodiac"));
    m_byZodiac->setChecked(true);
    m_byAmount = new QRadioButton(QStringLiteral("按金额汇总"), layoutBox);
    m_byAmount->setObjectName(QStringLiteral("RbByAmount"));
    auto *layoutRow = new QVBoxLayout(layoutBox);
    layoutRow->addWidget(m_byZodiac);
    layoutRow->addWidget(m_byAmount);
    // Only the zodiac button is connected. Both buttons share one parent, so Qt makes them
    // exclusive, and checking either one toggles this button; build() runs once per switch.
    connect(m_byZodiac, &QRadioButton::toggled, this, &Tfrm_khqd::build);

    // Fixed to the picker's width as it is at this point, before any layout has run.
    layoutBox->setFixedWidth(m_picker->width());
    auto *left = new QVBoxLayout;
    left->addWidget(m_picker, 1);
    left->addWidget(layoutBox);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Mmo"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(statementFont());

    QPushButton *saveButton = screenButton(QStringLiteral("BtAll"), QStringLiteral("保存此份清单"));
    QPushButton *copyButton = screenButton(QStringLiteral("RzBitBtn2"), QStringLiteral("复制此份清单"));
    QPushButton *printButton = screenButton(QStringLiteral("BtPrint"), QStringLiteral("打印此份清单"));
    QPushButton *pdfButton = screenButton(QStringLiteral("BtPdf"), QStringLiteral("保存为PDF"));
    connect(saveButton, &QPushButton::clicked, this, &Tfrm_khqd::save);
    connect(copyButton, &QPushButton::clicked, this, &Tfrm_khqd::copy);
    connect(printButton, &QPushButton::clicked, this, &Tfrm_khqd::print);
    connect(pdfButton, &QPushButton::clicked, this, &Tfrm_khqd::savePdf);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {saveButton, copyButton, printButton, pdfButton})
        buttons->addWidget(b);

    auto *right = new QVBoxLayout;
    right->addWidget(m_text, 1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    resize(760, 620);
    // Fills the name list and builds the first statement before the dialog is first shown.
    pressSide(kLevelClient);
}

QString Tfrm_khqd::selectedName() const
{
    const QListWidgetItem *item = m_names->currentItem();
    // Empty when no row is current; build() then shows an empty statement.
    return item ? item->text() : QString();
}

QString Tfrm_khqd::printTitle() const
{
    return QStringLiteral("客户清单 – ") + selectedName();
}

void Tfrm_khqd::pressSide(const QString &level)
{
    QStringList names;
    GetKhList(level, names);
    m_picker->setSide(level, names);
    {
        // Blocked so that setting the row does not call build() here. The explicit build() below
        // then runs exactly once, even when the row stays the same or the list is empty.
        const QSignalBlocker block(m_names);
        m_names->setCurrentRow(names.isEmpty() ? -1 : 0);
    }
    build();
}

void Tfrm_khqd::build()
{
    const QString name = selectedName();
    // The dealer flag comes from the picker's current side and the layout from the amount button.
    // With no name the statement is empty, so every output button does nothing.
    m_lines = name.isEmpty()
        ? QStringList()
        : ClientStatement(name, m_picker->side() == kLevelDealer,
                          m_byAmount->isChecked() ? StatementLayout::ByAmount : StatementLayout::ByZodiac);
    m_text->setPlainText(m_lines.join(QLatin1Char('\n')));
}

void Tfrm_khqd::save()
{
    if (m_lines.isEmpty())
        return;
    const QString path = askSaveFile(this, QStringLiteral("保存此份清单"), QStringLiteral("文本文件(*.txt)"),
                                     QStringLiteral("txt"), selectedName() + QStringLiteral(".txt"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file as
    // it was. A failure at any of the three steps shows the file's error string.
    if (!file.open(QIODevice::WriteOnly) || file.write(statementText(m_lines).toUtf8()) < 0 || !file.commit())
        showWarning(QStringLiteral("保存失败：") + file.errorString());
}

void Tfrm_khqd::copy()
{
    if (m_lines.isEmpty())
        return;
    QApplication::clipboard()->setText(statementText(m_lines));
    if (!askYesNo(QStringLiteral("已将该客户的清单复制到剪贴板，是否打开它？"), QStringLiteral("提问")))
        return;
    // The system's text editor gets the statement as a file of its own; the person's name stays
    // out of the path (it may hold a slash), and the editor may still read the file after we return.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("客户清单-XXXXXX.txt")));
    // The file stays on disk after this object goes out of scope; nothing in this class deletes it
    // later.
    file.setAutoRemove(false);
    if (!file.open() || file.write(statementText(m_lines).toUtf8()) < 0) {
        showWarning(QStringLiteral("无法写入文件：") + file.fileName());
        return;
    }
    const QString path = file.fileName();
    // Closed before the editor is asked to open it, so the written bytes are on disk by the time
    // it reads the file.
    file.close();
    // The clipboard already holds the text, so failing to open an editor only calls for an
    // information note.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        showInfo(QStringLiteral("没有可以打开文本文件的程序；清单已在剪贴板中。"));
}

void Tfrm_khqd::print()
{
    if (m_lines.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(printTitle());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印此份清单"));
    // Cancelling the print dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    printStatement(m_lines, printTitle(), &printer);
}

void Tfrm_khqd::savePdf()
{
    if (m_lines.isEmpty())
        return;
    const QString path = askSaveFile(this, QStringLiteral("保存为PDF"), QStringLiteral("PDF 文件(*.pdf)"),
                                     QStringLiteral("pdf"), selectedName() + QStringLiteral(".pdf"));
    if (path.isEmpty())
        return;
    QString message;
    // On failure the writer fills message, and it is shown as given.
    if (!writeStatementPdf(m_lines, printTitle(), path, &message))
        showWarning(message);
}

} // namespace lhc
