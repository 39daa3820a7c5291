/*
 * Reads chat text under a chosen text format and books it as orders, with the list of stored
 * formats and their add, edit and delete on the left. Each show ends any editing, reloads the
 * formats, selects the row saved under Key::JSGS and clears the text. Typing restarts a 120 ms
 * single-shot timer, so updatePreview runs once typing pauses; the negate box updates at once.
 * m_format holds the selected format's first separator and terminator characters and its lenient
 * flag, and activeFormat adds the negate box to it. receive rebuilds the preview, builds the
 * orders from the same inputs, posts them and reports each failure.
 */
#include "entry/Tfrm_QQRec.h"

#include "app/MsgBox.h"
#include "app/Settings.h"
#include "entry/ChatPreview.h"
#include "entry/DialogSupport.h"
#include "entry/TextFormats.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lhc {

namespace {

// Shown joined by newlines in the read-only Memo2 box as examples of the text layouts the receiver
// accepts.
const QStringList kHelpLines = {
    QStringLiteral("1、支持散码、包特、平码/平特数据的接收。"),
    QStringLiteral("2、如果不指明接收数据类型，则默认为散码包特混输模式(单个号码为散码，整数组据为包特)。"),
    QStringLiteral("3、如果要指明接收数据类型，请严格按照以下格式进行："),
    QStringLiteral("上报散码数据:"),
    QStringLiteral("01=20 02=30 42=50 49=60 龙=100"),
    QStringLiteral("上报包特数据:"),
    QStringLiteral("大=100 特段01-24=100 三肖龙虎兔=100 三尾尾0尾1尾2=200"),
    QStringLiteral("上报特平数据:"),
    QStringLiteral("三肖龙虎兔=100 四尾尾0尾3尾4尾7=100"),
    QStringLiteral("上报平码数据:"),
    QStringLiteral("平码 05=50 五不中 03 04 05 06 07=100 三中二 02 03 04=300 总双=100"),
};

// Auto-default is off so that Enter in the text boxes does not press one of these buttons as the
// dialog's default.
QPushButton *button(const char *objectName, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromLatin1(objectName));
    b->setAutoDefault(false);
    return b;
}

// A read-only grid of the preview; its second column takes the width left.
QTableWidget *previewGrid(const char *objectName, const QStringList &titles)
{
    // One column per title and no rows; updatePreview and showReading set the row count on each
    // rebuild.
    auto *grid = new QTableWidget(0, int(titles.size()));
    grid->setObjectName(QString::fromLatin1(objectName));
    grid->setHorizontalHeaderLabels(titles);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    return grid;
}

} // namespace

// The timer is parented to the dialog, so it is deleted with it.
Tfrm_QQRec::Tfrm_QQRec(EntryHost host, QWidget *parent)
    : EntryDialog(std::move(host), parent), m_previewTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("Tfrm_QQRec"));
    setWindowTitle(QStringLiteral("接收文本数据"));
    auto *column = new QVBoxLayout(this);
    m_name = addNameLine(column, QStringLiteral("RzLabel3"));
    auto *row = new QHBoxLayout;
    row->addWidget(buildFormats());
    row->addWidget(buildText(), 1);
    column->addLayout(row, 1);
    resize(900, 600);

    // Because starting a running timer restarts it, rapid typing gives one preview 120 ms after
    // the last change rather than one per keystroke.
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(120);
    connect(m_previewTimer, &QTimer::timeout, this, &Tfrm_QQRec::updatePreview);
}

QWidget *Tfrm_QQRec::buildFormats()
{
    auto *panel = new QWidget;
    panel->setFixedWidth(270);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("接收格式(仅适用于散码)：")));
    m_formats = new QListWidget;
    m_formats->setObjectName(QStringLiteral("ListBox1"));
    column->addWidget(m_formats, 1);

    auto *form = new QFormLayout;
    // The fields stay disabled and only display the selected format until startEditing enables
    // them.
    auto box = [&](const char *objectName, const char *label) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(objectName));
        e->setEnabled(false);
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    m_formatName = box("LabeledEdit1", "格式名称：");
    m_separator = box("LabeledEdit2", "间隔符：");
    m_terminator = box("LabeledEdit3", "结束符：");
    column->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    m_add = button("RzBtnAdd", "增加");
    m_edit = button("RzBtnEdit", "编辑");
    m_delete = button("RzBtnDel", "删除");
    m_save = button("RzBtnSave", "保存");
    m_cancelEdit = button("RzBtnCancel", "取消");
    for (QPushButton *b : {m_add, m_edit, m_delete, m_save, m_cancelEdit})
        buttons->addWidget(b);
    // Save being enabled doubles as the "editing in progress" flag that selectFormat checks.
    m_save->setEnabled(false);
    m_cancelEdit->setEnabled(false);
    column->addLayout(buttons);

    // Clearing the list reports row -1, which is skipped.
    connect(m_formats, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            selectFormat(row);
    });
    // Clicking the current row does not change the row, so this re-reads the format from storage
    // and refocuses the text anyway.
    connect(m_formats, &QListWidget::itemClicked, this, [this] { selectFormat(m_formats->currentRow()); });
    connect(m_add, &QPushButton::clicked, this, [this] { startEditing(true); });
    connect(m_edit, &QPushButton::clicked, this, [this] { startEditing(false); });
    connect(m_delete, &QPushButton::clicked, this, &Tfrm_QQRec::deleteFormat);
    connect(m_save, &QPushButton::clicked, this, &Tfrm_QQRec::saveFormat);
    // Reloading discards whatever was typed into the fields and shows the stored values again.
    connect(m_cancelEdit, &QPushButton::clicked, this, [this] {
        stopEditing();
        reloadFormats();
    });
    return panel;
}

QWidget *Tfrm_QQRec::buildText()
{
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    QPushButton *paste = button("RzBitBtn3", "粘贴文本数据到文本框");
    QPushButton *clear = button("RzBitBtn2", "清除");
    top->addWidget(paste);
    top->addWidget(clear);
    top->addStretch(1);
    column->addLayout(top);

    auto *split = new QHBoxLayout;
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("Memo1"));
    split->addWidget(m_text, 1);

    auto *previewBox = new QGroupBox(QStringLiteral("接收预览"));
    previewBox->setObjectName(QStringLiteral("GbPreview"));
    auto *previewColumn = new QVBoxLayout(previewBox);
    // First column holds the mark, second the strict text; it is shown only while the selected
    // format is lenient.
    m_strict = previewGrid("GridStrict", {QString(), QStringLiteral("识别为（改：已改写）")});
    m_strict->setColumnWidth(0, 28);
    m_strict->hide();
    previewColumn->addWidget(m_strict, 3);
    m_preview = previewGrid("GridPreview",
                            {QStringLiteral("类型"), QStringLiteral("项目"), QStringLiteral("每注"),
                             QStringLiteral("总额")});
    m_preview->setColumnWidth(0, 80);
    m_preview->setColumnWidth(2, 55);
    m_preview->setColumnWidth(3, 65);
    previewColumn->addWidget(m_preview, 2);
    m_previewError = new QLabel;
    m_previewError->setObjectName(QStringLiteral("LabPreviewError"));
    m_previewError->setWordWrap(true);
    m_previewError->setStyleSheet(QStringLiteral("color: #c80000;"));
    m_previewError->hide();
    previewColumn->addWidget(m_previewError);
    m_previewTotal = new QLabel;
    m_previewTotal->setObjectName(QStringLiteral("LabPreviewTotal"));
    m_previewTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    previewColumn->addWidget(m_previewTotal);
    split->addWidget(previewBox, 1);
    column->addLayout(split, 1);

    auto *help = new QPlainTextEdit(kHelpLines.join(QLatin1Char('\n')));
    help->setObjectName(QStringLiteral("Memo2"));
    help->setReadOnly(true);
    help->setFixedHeight(150);
    column->addWidget(help);

    auto *bottom = new QHBoxLayout;
    m_negate = new QCheckBox(QStringLiteral("减注填单"));
    m_negate->setObjectName(QStringLiteral("CheckBox1"));
    bottom->addWidget(m_negate);
    m_lenient = new QCheckBox(QStringLiteral("宽松识别"));
    m_lenient->setObjectName(QStringLiteral("CbLenient"));
    m_lenient->setToolTip(
        QStringLiteral("按客户的习惯写法识别（如 01 02 03各20、5号50元），改写成标准格式后再检查；按格式分别保存"));
    // Enabled only once a format is selected, since the flag is stored per format.
    m_lenient->setEnabled(false);
    bottom->addWidget(m_lenient);
    bottom->addStretch(1);
    QPushButton *receive = button("RzBitBtn1", "接收");
    QPushButton *cancel = button("RzBitBtn5", "取消(Esc)");
    bottom->addWidget(receive);
    bottom->addWidget(cancel);
    column->addLayout(bottom);

    connect(paste, &QPushButton::clicked, this, [this] {
        // Pasting replaces the whole text; the textChanged signal then schedules the preview.
        m_text->setPlainText(QApplication::clipboard()->text().trimmed());
        m_text->setFocus();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        m_text->clear();
        m_text->setFocus();
    });
    connect(m_text, &QPlainTextEdit::textChanged, m_previewTimer, qOverload<>(&QTimer::start));
    // Negate is not part of the stored format; activeFormat reads it each time, so the preview
    // must be rebuilt when it changes.
    connect(m_negate, &QCheckBox::toggled, this, &Tfrm_QQRec::updatePreview);
    connect(m_lenient, &QCheckBox::toggled, this, &Tfrm_QQRec::setLenient);
    connect(receive, &QPushButton::clicked, this, &Tfrm_QQRec::receive);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return panel;
}

// stopEditing must come before reloadFormats, because selectFormat refuses to run while Save is
// enabled. Clearing the text starts the preview timer, which updatePreview then stops.
void Tfrm_QQRec::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    stopEditing();
    reloadFormats();
    takeName();
    m_text->clear();
    updatePreview();
    m_text->setFocus();
}

void Tfrm_QQRec::takeName()
{
    m_name->setText(hostName());
}

void Tfrm_QQRec::reloadFormats()
{
    // Blocks currentRowChanged so clearing and refilling the list does not call selectFormat for
    // passing rows; the wanted row is selected explicitly below.
    const QSignalBlocker block(m_formats);
    m_formats->clear();
    for (const TextFormat &f : LoadTextFormats())
        m_formats->addItem(TextFormatLine(f));
    const int row = TextFormatToSelect(Settings::instance().integer(Key::JSGS), m_formats->count());
    // Reset so a format deleted or renamed in storage cannot stay in use when nothing is selected.
    m_format.reset();
    m_formatSelected.clear();
    if (row >= 0) {
        m_formats->setCurrentRow(row);
        selectFormat(row);
    } else {
        m_formatName->clear();
        m_separator->clear();
        m_terminator->clear();
        // Blocked so unticking does not reach setLenient and write to a stored format.
        const QSignalBlocker blockLenient(m_lenient);
        m_lenient->setChecked(false);
        m_lenient->setEnabled(false);
        updatePreview();
    }
}

void Tfrm_QQRec::selectFormat(int row)
{
    // Ignored while adding or editing, so a click in the list cannot overwrite the fields being
    // typed into, and ignored for rows outside the list.
    if (m_adding || m_save->isEnabled() || row < 0 || row >= m_formats->count())
        return;
    // The list line is mapped back to its name and the formats are re-read from storage; the first
    // format with that name is used.
    const QString name = TextFormatNameOfLine(m_formats->item(row)->text());
    for (const TextFormat &f : LoadTextFormats()) {
        if (f.name != name)
            continue;
        // Only the first character of separator and terminator is used and an empty one becomes a
        // null QChar; negate is left false here and filled in by activeFormat.
        m_format = ChatFormat{f.separator.isEmpty() ? QChar() : f.separator.at(0),
                              f.terminator.isEmpty() ? QChar() : f.terminator.at(0), false, f.lenient};
        m_formatSelected = f.name;
        // Blocked so setting the box to the stored value does not call setLenient and save it
        // again.
        const QSignalBlocker blockLenient(m_lenient);
        m_lenient->setChecked(f.lenient);
        m_lenient->setEnabled(true);
        // Saving the row lets the next reloadFormats select the same format.
        Settings::instance().set(Key::JSGS, row);
        m_formatName->setText(f.name);
        m_separator->setText(f.separator);
        m_terminator->setText(f.terminator);
        break;
    }
    // Runs even when no stored name matched, in which case m_format keeps its previous value.
    updatePreview();
    m_text->setFocus();
}

// The choice is the format's own, kept with it at once.
void Tfrm_QQRec::setLenient(bool lenient)
{
    if (!m_format)
        return;
    // The flag is written to the stored format named m_formatSelected and also to the in-memory
    // copy, so the preview uses it without a reload.
    SetTextFormatLenient(m_formatSelected, lenient);
    m_format->lenient = lenient;
    updatePreview();
    m_text->setFocus();
}

void Tfrm_QQRec::startEditing(bool adding)
{
    // Editing needs a selected format; adding does not.
    if (!adding && !m_format)
        return;
    m_adding = adding;
    if (adding) {
        m_formatName->clear();
        m_separator->clear();
        m_terminator->clear();
    }
    // The name is editable only when adding; when editing, the shown name picks which stored
    // format SaveTextFormat changes.
    m_formatName->setEnabled(adding);
    m_separator->setEnabled(true);
    m_terminator->setEnabled(true);
    (adding ? m_formatName : m_separator)->setFocus();
    // Add, Edit and Delete stay off until stopEditing, and the enabled Save marks editing for
    // selectFormat.
    for (QPushButton *b : {m_add, m_edit, m_delete})
        b->setEnabled(false);
    m_save->setEnabled(true);
    m_cancelEdit->setEnabled(true);
}

void Tfrm_QQRec::stopEditing()
{
    // Clearing m_adding and disabling Save lets selectFormat act on list clicks again.
    m_adding = false;
    for (QLineEdit *e : {m_formatName, m_separator, m_terminator})
        e->setEnabled(false);
    for (QPushButton *b : {m_add, m_edit, m_delete})
        b->setEnabled(true);
    m_save->setEnabled(false);
    m_cancelEdit->setEnabled(false);
}

void Tfrm_QQRec::saveFormat()
{
    QString message;
    // On failure the message's opening words pick the field to focus: name messages go to the name
    // box, terminator messages to the terminator box, anything else to the separator box.
    if (!SaveTextFormat(m_formatName->text(), m_separator->text(), m_terminator->text(), m_adding, &message)) {
        showInfo(message);
        const bool nameProblem = message.startsWith(QStringLiteral("格式名称")) ||
            message.startsWith(QStringLiteral("该格式"));
        (nameProblem                                        ? m_formatName
             : message.startsWith(QStringLiteral("结束符")) ? m_terminator
                                                            : m_separator)
            ->setFocus();
        return;
    }
    // Editing ends before the reload, because reloadFormats selects through selectFormat, which
    // would otherwise refuse.
    stopEditing();
    reloadFormats();
}

void Tfrm_QQRec::deleteFormat()
{
    // Needs both a selected format and a current row in the list.
    if (!m_format || m_formats->currentRow() < 0)
        return;
    const QString name = TextFormatNameOfLine(m_formats->currentItem()->text());
    if (!askYesNo(QStringLiteral("确实要删除 ") + name + QStringLiteral(" 吗？"), QStringLiteral("提问"), true))
        return;
    DeleteTextFormat(name);
    // The reload picks the row to select again from the saved setting and the new count.
    reloadFormats();
}

std::optional<ChatFormat> Tfrm_QQRec::activeFormat() const
{
    if (!m_format)
        return std::nullopt;
    // A copy, so the negate box never changes the stored selection.
    ChatFormat f = *m_format;
    f.negate = m_negate->isChecked();
    return f;
}

ChatOrders Tfrm_QQRec::buildOrders() const
{
    const std::optional<ChatFormat> format = activeFormat();
    // With no format the text is not read; the returned value carries only an information message.
    if (!format) {
        ChatOrders none;
        none.message.text = QStringLiteral("没有可用的接收格式，请先增加一个格式。");
        none.message.icon = MessageIcon::Information;
        return none;
    }
    return BuildChatOrders(hostName(), m_text->toPlainText(), *format);
}

void Tfrm_QQRec::updatePreview()
{
    // Stopping the timer drops a pending timeout for an edit this call already covers; clearing
    // first means an early return never leaves old rows shown.
    m_previewTimer->stop();
    m_preview->setRowCount(0);
    m_strict->setRowCount(0);
    m_strict->setVisible(m_format && m_format->lenient);
    m_previewTotal->clear();
    m_previewError->hide();
    // Blank or whitespace-only text leaves the preview empty with no error.
    if (m_text->toPlainText().trimmed().isEmpty())
        return;
    const ChatPreview preview = PreviewChatOrders(buildOrders());
    // Shown before the ok check, so a refused text still lists its lines with the refused ones
    // marked.
    showReading(preview);
    if (!preview.ok) {
        m_previewError->setText(preview.message);
        m_previewError->show();
        return;
    }
    // Columns 2 and 3 hold amounts and are right-aligned; the items column gets a tooltip because
    // its text may not fit.
    m_preview->setRowCount(int(preview.rows.size()));
    for (int r = 0; r < preview.rows.size(); ++r) {
        const PreviewRow &row = preview.rows.at(r);
        const QString cells[] = {row.kind, row.items, row.each, row.total};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 1)
                item->setToolTip(cells[c]);
            m_preview->setItem(r, c, item);
        }
    }
    m_previewTotal->setText(QStringLiteral("合计：") + preview.grandTotal);
}

void Tfrm_QQRec::showReading(const ChatPreview &preview)
{
    // One row per read line; the mark column stays blank for lines kept as written.
    m_strict->setRowCount(int(preview.lines.size()));
    for (int r = 0; r < preview.lines.size(); ++r) {
        const PreviewLine &line = preview.lines.at(r);
        auto *mark = new QTableWidgetItem;
        auto *text = new QTableWidgetItem(line.text);
        mark->setTextAlignment(Qt::AlignCenter);
        // A line with its original wording recorded shows that wording as a tooltip.
        if (!line.written.isEmpty())
            text->setToolTip(QStringLiteral("原文：") + line.written);
        switch (line.mark) {
        case PreviewLine::Mark::Rewritten:
            mark->setText(QStringLiteral("改"));
            for (QTableWidgetItem *item : {mark, text})
                item->setBackground(QColor(255, 243, 191));
            break;
        case PreviewLine::Mark::Header:
            text->setForeground(QColor(110, 110, 110));
            break;
        case PreviewLine::Mark::Refused:
            mark->setText(QStringLiteral("✗"));
            for (QTableWidgetItem *item : {mark, text})
                item->setForeground(QColor(200, 0, 0));
            break;
        case PreviewLine::Mark::Same:
            break;
        }
        m_strict->setItem(r, 0, mark);
        m_strict->setItem(r, 1, text);
    }
}

// Empty text makes the receive button act as cancel.
void Tfrm_QQRec::receive()
{
    if (m_text->toPlainText().trimmed().isEmpty()) {
        reject();
        return;
    }
    // What is booked is what the preview shows at this moment.
    updatePreview();
    // Built again from the same format, negate and text as the preview just refreshed.
    const ChatOrders built = buildOrders();
    // On refusal the text is kept for correction, any message is shown, and negate is reset to
    // off.
    if (!built.ok) {
        if (!built.message.text.isEmpty())
            MsgBox(built.message.text, QString(), messageBoxIcon(built.message.icon));
        m_negate->setChecked(false);
        return;
    }
    // Successful posts pass silently; each failed one is shown only if it has error text.
    for (const ChatPostResult &r : PostChatOrders(built.orders))
        if (!r.result.Success && !r.result.ErrInfo.isEmpty())
            MsgBox(r.result.ErrInfo, QStringLiteral("下注失败"), QMessageBox::Warning);
    // The text is cleared only after posting, then the host's refresh runs if one was given.
    m_text->clear();
    if (m_host.refresh)
        m_host.refresh();
    m_negate->setChecked(false);
    // With the text now empty this clears the preview and stops the timer the clear started.
    updatePreview();
    m_text->setFocus();
}

} // namespace lhc
