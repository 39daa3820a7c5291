/*
 * Builds the linked-numbers dialog: a play type, an input mode, banker and drag sides that each
 * have group buttons and a typed box, a list of drag groups, the generated combination list and
 * one amount. Each banker or drag edit refills m_bankers or m_drags and calls regenerate.
 * regenerate counts the combinations and refuses any count over the bound. It builds small lists
 * at once and hands larger ones to CombinationJob behind a progress panel; the job's finished
 * signal fills the model. submit turns the model's list into an order through LinkedSubmit and
 * posts it, moving long work behind a wait window. Choosing a play type or a mode clears all
 * input.
 */
#include "entry/Tfrm_Plm.h"

#include "app/BackgroundTask.h"
#include "app/MsgBox.h"
#include "app/WaveColours.h"
#include "domain/Signs.h"
#include "entry/CombinationJob.h"
#include "entry/CombinationModel.h"
#include "entry/DialogSupport.h"
#include "entry/LinkedInput.h"
#include "entry/LinkedOrder.h"
#include "entry/Posting.h"
#include "numbers/Groups.h"
#include "widgets/NumberCells.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lhc {

namespace {

// Up to this many combinations are generated at once; more go to the worker thread.
constexpr std::uint64_t kGenerateAtOnce = 20000;
// Orders of more combinations are written on a worker thread behind a wait window.
constexpr qsizetype kPostInBackground = 20000;

// The other groups' buttons, five to a row as the form lays them out.
const QStringList kOthers = {QStringLiteral("头0"),  QStringLiteral("头1"),  QStringLiteral("头2"),
                             QStringLiteral("头3"),  QStringLiteral("头4"),  QStringLiteral("红波"),
                             QStringLiteral("绿波"), QStringLiteral("蓝波"), QStringLiteral("内围"),
                             QStringLiteral("外围"), QStringLiteral("大"),   QStringLiteral("单"),
                             QStringLiteral("合单"), QStringLiteral("合大"), QStringLiteral("家禽"),
                             QStringLiteral("小"),   QStringLiteral("双"),   QStringLiteral("合双"),
                             QStringLiteral("合小"), QStringLiteral("野兽"), QStringLiteral("金"),
                             QStringLiteral("木"),   QStringLiteral("水"),   QStringLiteral("火"),
                             QStringLiteral("土")};

// A button's selection lives in its dynamic "tag" property, 1 when selected, so selection needs no
// separate set beside the buttons.
bool isSelected(const QPushButton *b)
{
    return b->property("tag").toInt() == 1;
}

void setSelected(QPushButton *b, bool on)
{
    b->setProperty("tag", on ? 1 : 0);
    QPalette p = b->palette();
    // An unselected button gets the application palette's button colour back, not a fixed colour.
    p.setColor(QPalette::Button, on ? selectedColour() : QApplication::palette().color(QPalette::Button));
    b->setPalette(p);
}

QLabel *boldLabel(const QString &objectName)
{
    auto *l = new QLabel;
    l->setObjectName(objectName);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #0000c8;"));
    return l;
}

} // namespace

Tfrm_Plm::Tfrm_Plm(EntryHost host, QWidget *parent)
    : EntryDialog(std::move(host), parent), m_model(new CombinationModel(this)), m_job(new CombinationJob(this))
{
    setObjectName(QStringLiteral("Tfrm_Plm"));
    setWindowTitle(QStringLiteral("平码/平特输入"));
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("当前操作对象：")));
    m_name = boldLabel(QStringLiteral("RzLabel3"));
    top->addWidget(m_name);
    top->addSpacing(30);
    top->addWidget(new QLabel(QStringLiteral("当前下注方式：")));
    m_typeLabel = boldLabel(QStringLiteral("RzlabXzfs"));
    top->addWidget(m_typeLabel);
    top->addStretch(1);
    column->addLayout(top);

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(buildPlayTypes());
    left->addWidget(buildInput(), 1);
    body->addLayout(left, 3);
    body->addWidget(buildList(), 1);
    column->addLayout(body, 1);
    column->addWidget(buildAmount());

    connect(m_job, &CombinationJob::progress, this, [this](quint64 done, quint64 total) {
        // Both values are clamped to INT_MAX because QProgressBar takes int while the job reports
        // 64-bit counts.
        m_progress->setMaximum(int(std::min<quint64>(total, INT_MAX)));
        m_progress->setValue(int(std::min<quint64>(done, INT_MAX)));
    });
    connect(m_job, &CombinationJob::finished, this, &Tfrm_Plm::generationFinished);
    // choosePlayType sets m_type, which the handlers below dereference without checking.
    choosePlayType(QStringLiteral("平码"));
}

// Eight play types a row and the input modes two a row keep the dialog within a 1016-pixel screen.
constexpr int kTypeColumns = 8;

QWidget *Tfrm_Plm::buildPlayTypes()
{
    auto *box = new QGroupBox(QStringLiteral("下注方式"));
    box->setObjectName(QStringLiteral("GbXzfs"));
    auto *column = new QVBoxLayout(box);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    m_types = new QButtonGroup(this);
    int i = 0;
    for (const PlayType &t : linkedPlayTypes()) {
        auto *r = new QRadioButton(t.caption);
        r->setObjectName(QStringLiteral("RbXzfs_") + t.caption);
        m_types->addButton(r);
        // Types fill the grid row by row, eight to a row, so the ninth type starts row 1.
        grid->addWidget(r, i / kTypeColumns, i % kTypeColumns);
        ++i;
    }
    column->addLayout(grid);
    m_rule = new QPlainTextEdit;
    m_rule->setObjectName(QStringLiteral("Memo2"));
    m_rule->setReadOnly(true);
    m_rule->setFocusPolicy(Qt::NoFocus);
    m_rule->setFixedHeight(40);
    column->addWidget(m_rule);
    // A click selects the type by the radio button's text, which is the type's caption.
    connect(m_types, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *b) { choosePlayType(b->text()); });
    return box;
}

QWidget *Tfrm_Plm::buildInput()
{
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto *inputBox = new QGroupBox(QStringLiteral("输入"));
    auto *inputRow = new QHBoxLayout(inputBox);
    m_modeBox = new QGroupBox;
    m_modeBox->setObjectName(QStringLiteral("RdgSrfs"));
    m_modeBox->setFlat(true);
    auto *modeGrid = new QGridLayout(m_modeBox);
    modeGrid->setContentsMargins(2, 2, 2, 2);
    modeGrid->setVerticalSpacing(1);
    // Mode index m is both InputMode(m) and the index into m_modes that applyEnabling and
    // choosePlayType use.
    for (int m = 0; m < 4; ++m) {
        auto *r = new QRadioButton(InputModeCaption(InputMode(m)));
        r->setObjectName(QStringLiteral("RdgSrfs") + QString::number(m));
        modeGrid->addWidget(r, m / 2, m % 2);
        m_modes << r;
        connect(r, &QRadioButton::clicked, this, [this, m] { chooseMode(m); });
    }
    inputRow->addWidget(m_modeBox, 1);
    auto *clear = new QPushButton(QStringLiteral("清除输入"));
    clear->setObjectName(QStringLiteral("RzBitBtn94"));
    clear->setAutoDefault(false);
    inputRow->addWidget(clear);
    column->addWidget(inputBox);
    connect(clear, &QPushButton::clicked, this, [this] {
        // After a full clear, focus goes to the banker box only for number types with k above
        // zero, otherwise to the amount box.
        ClearInput(ClearType::All);
        (m_type->k > 0 && m_type->kind == ItemKind::Numbers ? m_banker : m_amount)->setFocus();
    });

    column->addWidget(buildSide(Side::Banker));
    column->addWidget(buildSide(Side::Drag));
    return panel;
}

QGroupBox *Tfrm_Plm::buildSide(Side side)
{
    const bool banker = side == Side::Banker;
    auto *box = new QGroupBox(banker ? QStringLiteral("胆码") : QStringLiteral("拖码"));
    box->setObjectName(banker ? QStringLiteral("GbDm") : QStringLiteral("GbTm"));
    auto *column = new QVBoxLayout(box);
    column->setSpacing(2);
    const QString prefix = banker ? QStringLiteral("BtnDm_") : QStringLiteral("BtnTm_");
    // Each side has three panels: zodiac signs, 尾数 groups and kOthers. Index p matches
    // m_bankerButtons[p], m_dragButtons[p] and the enabling flags in applyEnabling.
    const QStringList panels[] = {zodiacSigns(), groupsOfCategory(QStringLiteral("尾数")), kOthers};
    const char *panelNames[] = {"Sx", "Ws", "Qt"};
    for (int p = 0; p < 3; ++p) {
        auto *panel = new QWidget;
        panel->setObjectName((banker ? QStringLiteral("PanDm") : QStringLiteral("PanTm")) +
                             QString::fromLatin1(panelNames[p]));
        auto *grid = new QGridLayout(panel);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(1);
        int i = 0;
        for (const QString &caption : panels[p]) {
            auto *b = new QPushButton(caption);
            b->setObjectName(prefix + caption);
            b->setFocusPolicy(Qt::NoFocus);
            b->setFixedSize(38, 22);
            // Wave captions, the ones ending in 波, show their text in that wave's colour.
            if (caption.endsWith(QStringLiteral("波"))) {
                QPalette pal = b->palette();
                pal.setColor(QPalette::ButtonText, waveCaptionColour(caption));
                b->setPalette(pal);
            }
            setSelected(b, false);
            // Thirteen buttons to a grid row: button 13 starts row 1.
            grid->addWidget(b, i / 13, i % 13);
            ++i;
            (banker ? m_bankerButtons : m_dragButtons)[p] << b;
            connect(b, &QPushButton::clicked, this, [this, side, b] { groupClicked(side, b); });
        }
        column->addWidget(panel);
    }
    auto *edit = new QLineEdit;
    edit->setObjectName(banker ? QStringLiteral("EditDm") : QStringLiteral("EditTm"));
    column->addWidget(edit);
    // The typed boxes accept only digits and '.', '+' and '-'.
    m_boxes->add(edit, {QStringLiteral("0123456789.+-"), false});
    if (banker) {
        m_banker = edit;
        m_boxes->onEnter(edit, [this] { bankerEnter(); });
        connect(edit, &QLineEdit::textChanged, this, &Tfrm_Plm::bankerChanged);
    } else {
        m_drag = edit;
        m_boxes->onEnter(edit, [this] { dragEnter(); });
        connect(edit, &QLineEdit::textChanged, this, &Tfrm_Plm::dragChanged);
    }
    return box;
}

QWidget *Tfrm_Plm::buildList()
{
    auto *panel = new QWidget;
    panel->setMinimumWidth(230);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto *groupsHead = new QHBoxLayout;
    groupsHead->addWidget(new QLabel(QStringLiteral("拖码列表(双击删除)：")));
    m_dragGroupCount = new QLabel(QStringLiteral("0"));
    m_dragGroupCount->setObjectName(QStringLiteral("RzLabTmGs"));
    groupsHead->addWidget(m_dragGroupCount);
    groupsHead->addStretch(1);
    m_add = new QPushButton(QStringLiteral("添加"));
    m_add->setObjectName(QStringLiteral("BtnAddToTmlb"));
    m_add->setAutoDefault(false);
    groupsHead->addWidget(m_add);
    column->addLayout(groupsHead);
    m_dragGroupList = new QListWidget;
    m_dragGroupList->setObjectName(QStringLiteral("ListBox_Tmlb"));
    m_dragGroupList->setFixedHeight(70);
    column->addWidget(m_dragGroupList);
    connect(m_add, &QPushButton::clicked, this, &Tfrm_Plm::addDragGroup);
    connect(m_dragGroupList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { removeDragGroup(m_dragGroupList->row(item)); });

    auto *listHead = new QHBoxLayout;
    listHead->addWidget(new QLabel(QStringLiteral("注数(双击删除)：")));
    m_count = new QLabel(QStringLiteral("0"));
    m_count->setObjectName(QStringLiteral("RzLabZs"));
    listHead->addWidget(m_count);
    listHead->addStretch(1);
    column->addLayout(listHead);

    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("RzListBox1"));
    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setToolTip(QStringLiteral("按住Ctrl键可多选，按右键可复制、删除"));
    column->addWidget(m_list, 1);
    auto *hint = new QLabel(QStringLiteral("按住Ctrl键可多选，按右键可复制、删除"));
    hint->setStyleSheet(QStringLiteral("color: gray;"));
    column->addWidget(hint);
    // Double-click removes that one combination without asking and resets the count from the
    // model.
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        m_model->removeRows({index.row()});
        m_count->setText(QString::number(m_model->list().size()));
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("PopupMenu1"));
        menu.addAction(QStringLiteral("复制"), this, &Tfrm_Plm::copySelected);
        menu.addAction(QStringLiteral("删除"), this, &Tfrm_Plm::removeSelected);
        // The menu runs modally at the click point, mapped from viewport to screen coordinates.
        menu.exec(m_list->viewport()->mapToGlobal(at));
    });

    m_info = new QLabel;
    m_info->setObjectName(QStringLiteral("LabZhInfo"));
    m_info->setWordWrap(true);
    m_info->setStyleSheet(QStringLiteral("color: #c80000;"));
    m_info->hide();
    column->addWidget(m_info);

    m_wait = new QWidget;
    m_wait->setObjectName(QStringLiteral("PanWait"));
    auto *waitColumn = new QVBoxLayout(m_wait);
    waitColumn->setContentsMargins(0, 0, 0, 0);
    waitColumn->addWidget(new QLabel(QStringLiteral("正在生成列表，请稍候...")));
    auto *waitRow = new QHBoxLayout;
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("PbZh"));
    waitRow->addWidget(m_progress, 1);
    auto *cancel = new QPushButton(QStringLiteral("取消生成"));
    cancel->setObjectName(QStringLiteral("BtnCancelZh"));
    cancel->setAutoDefault(false);
    waitRow->addWidget(cancel);
    waitColumn->addLayout(waitRow);
    m_wait->hide();
    column->addWidget(m_wait);
    // Cancel only asks the job to stop; the wait panel is hidden when finished arrives.
    connect(cancel, &QPushButton::clicked, m_job, &CombinationJob::cancel);

    m_deletePanel = new QWidget;
    m_deletePanel->setObjectName(QStringLiteral("PanDel"));
    auto *delRow = new QHBoxLayout(m_deletePanel);
    delRow->setContentsMargins(0, 0, 0, 0);
    auto *del = new QToolButton;
    del->setObjectName(QStringLiteral("RzToolButton1"));
    del->setText(QStringLiteral("<<--删除一个"));
    delRow->addWidget(del);
    delRow->addStretch(1);
    column->addWidget(m_deletePanel);
    connect(del, &QToolButton::clicked, this, &Tfrm_Plm::deleteLastItem);
    return panel;
}

QWidget *Tfrm_Plm::buildAmount()
{
    auto *panel = new QWidget;
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("金额:")));
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("leJe"));
    m_amount->setFixedWidth(100);
    row->addWidget(m_amount);
    m_each = new QPushButton(QStringLiteral("每注(&M)"));
    m_each->setObjectName(QStringLiteral("BtnMz"));
    m_share = new QPushButton(QStringLiteral("平摊(&P)"));
    m_share->setObjectName(QStringLiteral("BtnPt"));
    auto *cancel = new QPushButton(QStringLiteral("取消(Esc)"));
    cancel->setObjectName(QStringLiteral("RzButton3"));
    for (QPushButton *b : {m_each, m_share, cancel}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    m_boxes->add(m_amount, {QStringLiteral("0123456789-"), false});
    // Enter in the amount box submits per bet, the same as the each button.
    m_boxes->onEnter(m_amount, [this] { submit(false); });
    connect(m_each, &QPushButton::clicked, this, [this] { submit(false); });
    connect(m_share, &QPushButton::clicked, this, [this] { submit(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return panel;
}

const CombinationList &Tfrm_Plm::combinations() const
{
    return m_model->list();
}

bool Tfrm_Plm::isGenerating() const
{
    return m_job->isRunning();
}

void Tfrm_Plm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    takeName();
    // Choosing 平码 again on every show resets the type, the mode and all input, so a reopened
    // dialog starts empty.
    choosePlayType(QStringLiteral("平码"));
}

void Tfrm_Plm::takeName()
{
    m_name->setText(hostName());
}

void Tfrm_Plm::choosePlayType(const QString &caption)
{
    const PlayType *type = findPlayType(caption);
    // An unknown caption leaves the current type and all input unchanged.
    if (!type)
        return;
    m_type = type;
    for (QAbstractButton *b : m_types->buttons())
        if (b->text() == caption)
            b->setChecked(true);
    m_typeLabel->setText(type->caption);
    m_rule->setPlainText(type->rule);
    // Every newly chosen type starts in compound mode, with the first mode button checked.
    m_mode = InputMode::Compound;
    m_modes.first()->setChecked(true);
    // Enabling depends on the new type and mode, so it is applied before the full clear, which
    // also empties the list.
    applyEnabling();
    ClearInput(ClearType::All);
}

void Tfrm_Plm::chooseMode(int index)
{
    m_mode = InputMode(index);
    applyEnabling();
    ClearInput(ClearType::All);
}

void Tfrm_Plm::applyEnabling()
{
    // KjEnabled decides from k, item kind and mode which controls are usable. The first mode
    // button follows only the mode box, while the other three also follow multiModes.
    const LinkedEnabling e = KjEnabled(m_type->k, m_type->kind, m_mode);
    m_modeBox->setEnabled(e.inputModes);
    for (int m = 1; m < 4; ++m)
        m_modes.at(m)->setEnabled(e.multiModes);
    const bool banker[] = {e.bankerAnimals, e.bankerTails, e.bankerOthers};
    const bool drag[] = {e.dragAnimals, e.dragTails, e.dragOthers};
    for (int p = 0; p < 3; ++p) {
        for (QPushButton *b : std::as_const(m_bankerButtons[p]))
            b->setEnabled(banker[p]);
        for (QPushButton *b : std::as_const(m_dragButtons[p]))
            b->setEnabled(drag[p]);
    }
    m_banker->setReadOnly(e.bankerReadOnly);
    m_drag->setReadOnly(e.dragReadOnly);
    m_deletePanel->setVisible(e.deletePanel);
    m_add->setEnabled(e.addDragGroup);
    (e.focusAmount ? m_amount : m_banker)->setFocus();
}

void Tfrm_Plm::ClearInput(ClearType type)
{
    // Banker or Drag clears one side's buttons, box and parsed items. All clears both sides, then
    // the job, the drag groups, the amount, the refusal and the list.
    const bool banker = type == ClearType::Banker || type == ClearType::All;
    const bool drag = type == ClearType::Drag || type == ClearType::All;
    for (int p = 0; p < 3; ++p) {
        if (banker)
            for (QPushButton *b : std::as_const(m_bankerButtons[p]))
                setSelected(b, false);
        if (drag)
            for (QPushButton *b : std::as_const(m_dragButtons[p]))
                setSelected(b, false);
    }
    {
        // Blocking keeps the clears from firing bankerChanged or dragChanged and regenerating
        // halfway through, which is why the parsed lists are cleared by hand.
        const QSignalBlocker blockBanker(m_banker);
        const QSignalBlocker blockDrag(m_drag);
        if (banker) {
            m_banker->clear();
            m_bankers.clear();
        }
        if (drag) {
            m_drag->clear();
            m_drags.clear();
        }
    }
    if (type != ClearType::All)
        return;
    // Without this cancel, a running job could fill the list for input that has just been cleared.
    m_job->cancel();
    m_dragGroups.clear();
    m_dragGroupList->clear();
    m_dragGroupCount->setText(QStringLiteral("0"));
    m_amount->clear();
    m_refusal.clear();
    m_info->hide();
    m_wait->hide();
    showList({});
}

void Tfrm_Plm::bankerChanged()
{
    // The parsed banker items pass through CutBankers with the type's k and the mode before the
    // list is rebuilt.
    m_bankers = CutBankers(ReadLinkedBox(m_banker->text(), m_type->kind), m_type->k, m_mode);
    regenerate();
}

void Tfrm_Plm::dragChanged()
{
    m_drags = ReadLinkedBox(m_drag->text(), m_type->kind);
    // Once drag groups exist, they drive generation. Typing in the drag box regenerates only while
    // the group list is empty; a typed group otherwise enters through addDragGroup.
    if (m_dragGroups.isEmpty())
        regenerate();
}

void Tfrm_Plm::groupClicked(Side side, QPushButton *button)
{
    // For animal or tail types in consecutive mode, a banker button appends its caption to the
    // banker box instead of toggling, and a drag button only moves focus to the amount.
    const bool names = m_type->kind == ItemKind::Animals || m_type->kind == ItemKind::Tails;
    if (names && m_mode == InputMode::Consecutive) {
        if (side == Side::Banker) {
            const QString text = m_banker->text();
            m_banker->setText(text.isEmpty() ? button->text() : text + QLatin1Char(',') + button->text());
        }
        m_amount->setFocus();
        return;
    }
    // The box text is rebuilt from every selected button on that side, in panel order. Setting it
    // runs the side's changed handler whenever the text differs.
    setSelected(button, !isSelected(button));
    QStringList selected;
    for (const auto &panel : side == Side::Banker ? m_bankerButtons : m_dragButtons)
        for (QPushButton *b : panel)
            if (isSelected(b))
                selected << b->text();
    (side == Side::Banker ? m_banker : m_drag)->setText(SelectedGroupsText(selected, m_type->kind));
    // Duplicates in the parsed lists are dropped, keeping each item's first occurrence.
    m_bankers = FirstOccurrences(m_bankers);
    m_drags = FirstOccurrences(m_drags);
    // On the drag side, focus goes to the add button while another group may still be added,
    // otherwise to the amount box.
    const bool addNext = side == Side::Drag && CanAddDragGroup(m_type->k, m_mode, m_dragGroups.size());
    (addNext ? static_cast<QWidget *>(m_add) : m_amount)->setFocus();
}

void Tfrm_Plm::bankerEnter()
{
    // Enter in the banker box moves on to the drag box only for number types in the two
    // banker-drag modes.
    const bool toDrag = m_type->kind == ItemKind::Numbers &&
        (m_mode == InputMode::BankerDrag || m_mode == InputMode::CompoundBankerDrag);
    (toDrag ? m_drag : m_amount)->setFocus();
}

void Tfrm_Plm::dragEnter()
{
    // Enter in the drag box adds a group while more are allowed; otherwise it moves to the amount
    // box.
    if (CanAddDragGroup(m_type->k, m_mode, m_dragGroups.size()))
        addDragGroup();
    else
        m_amount->setFocus();
}

void Tfrm_Plm::addDragGroup()
{
    // An empty drag box adds nothing and shows no message.
    if (m_drags.isEmpty())
        return;
    QString refusal;
    // When no more groups are allowed for k and the mode, CanAddDragGroup fills refusal, which is
    // shown instead of adding the group.
    if (!CanAddDragGroup(m_type->k, m_mode, m_dragGroups.size(), &refusal)) {
        showInfo(refusal);
        return;
    }
    m_dragGroups << m_drags;
    m_dragGroupList->addItem(m_drags.join(QLatin1Char(',')));
    m_dragGroupCount->setText(QString::number(m_dragGroups.size()));
    // This clear blocks signals, so emptying the drag box does not regenerate. Generation waits
    // until the groups are complete.
    ClearInput(ClearType::Drag);
    if (!CanAddDragGroup(m_type->k, m_mode, m_dragGroups.size())) { // the groups are complete
        regenerate();
        m_amount->setFocus();
    } else {
        m_drag->setFocus();
    }
}

void Tfrm_Plm::removeDragGroup(int row)
{
    // Rows outside the group list are ignored.
    if (row < 0 || row >= m_dragGroups.size())
        return;
    m_dragGroups.removeAt(row);
    // takeItem hands ownership of the item back, so it is deleted here.
    delete m_dragGroupList->takeItem(row);
    m_dragGroupCount->setText(QString::number(m_dragGroups.size()));
    regenerate();
}

void Tfrm_Plm::deleteLastItem()
{
    // Drops the last item of the banker text. Setting the text runs bankerChanged, which
    // regenerates.
    QStringList items = SplitList(m_banker->text());
    if (!items.isEmpty())
        items.removeLast();
    m_banker->setText(items.join(QLatin1Char(',')));
}

// Snapshot of the current input, used for counting, for generating at once and for the job.
CombinationInput Tfrm_Plm::input() const
{
    CombinationInput in;
    in.k = m_type->k;
    in.mode = m_mode;
    in.bankers = m_bankers;
    in.drags = m_drags;
    in.dragGroups = m_dragGroups;
    return in;
}

void Tfrm_Plm::regenerate()
{
    // Sum types skip generation, so their list is left as it is.
    if (m_type->isSum())
        return;
    const CombinationInput in = input();
    const std::uint64_t count = CountCombinations(in);
    // A non-empty refusal means the count is past CombinationBound. The list is emptied, and
    // submit shows the refusal instead of posting.
    m_refusal = CombinationBoundMessage(count, CombinationBound());
    m_info->setVisible(!m_refusal.isEmpty());
    m_info->setText(m_refusal);
    if (!m_refusal.isEmpty()) {
        m_job->cancel();
        m_wait->hide();
        showList({});
        return;
    }
    // Example: 20000 combinations are built here at once, while 20001 go to the job.
    if (count <= kGenerateAtOnce) {
        // A job started for earlier input is cancelled before the new list is shown.
        m_job->cancel();
        m_wait->hide();
        showList(GetZh(in));
        return;
    }
    m_progress->setRange(0, int(count));
    m_progress->setValue(0);
    m_wait->show();
    // Posting stays off until showList runs with no job running.
    m_each->setEnabled(false);
    m_share->setEnabled(false);
    m_job->start(in);
    showList({}); // the last list no longer matches the input
}

void Tfrm_Plm::generationFinished(bool cancelled)
{
    m_wait->hide();
    // A cancelled job leaves an empty list and a note in the info label.
    if (cancelled) {
        m_info->setText(QStringLiteral("已取消生成列表。"));
        m_info->show();
        showList({});
        return;
    }
    showList(m_job->take());
}

void Tfrm_Plm::showList(CombinationList list)
{
    // The buttons come back only when no job is running, so the empty list shown as a job starts
    // leaves them off.
    if (!m_job->isRunning()) {
        m_each->setEnabled(true);
        m_share->setEnabled(true);
    }
    m_model->setList(std::move(list));
    m_count->setText(QString::number(m_model->list().size()));
}

void Tfrm_Plm::removeSelected()
{
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    // Removal asks for confirmation first; an empty selection does nothing.
    if (selected.isEmpty() || !askYesNo(QStringLiteral("确定要删除选定的组合吗？")))
        return;
    QList<qsizetype> rows;
    for (const QModelIndex &i : selected)
        rows << i.row();
    m_model->removeRows(rows);
    m_count->setText(QString::number(m_model->list().size()));
}

void Tfrm_Plm::copySelected()
{
    QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // Rows are sorted so the copied combinations follow list order.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QList<QStringList> combinations;
    for (const QModelIndex &i : std::as_const(selected))
        combinations << m_model->list().at(i.row());
    // LinkedCopyText builds the clipboard text from the type, the chosen combinations and the
    // amount text. Only an ok result reaches the clipboard; otherwise its message is shown as a
    // warning.
    const LinkedCopy copy = LinkedCopyText(*m_type, combinations, m_amount->text());
    if (copy.ok) {
        QApplication::clipboard()->setText(copy.text);
        showInfo(copy.message.text);
    } else {
        showWarning(copy.message.text);
    }
    m_amount->setFocus();
}

void Tfrm_Plm::submit(bool share)
{
    // No posting while a job runs, whether from a button or from Enter in the amount box.
    if (m_job->isRunning())
        return;
    if (!m_refusal.isEmpty()) {
        showWarning(m_refusal);
        return;
    }
    // Example: a list of 20001 combinations is built and posted behind a wait window, while 20000
    // run directly.
    const bool large = m_model->list().size() > kPostInBackground;
    const QString waitText = QStringLiteral("正在保存下注数据，请稍候...");
    DialogOutcome o;
    const QString name = hostName();
    const QString amount = m_amount->text();
    // build writes o through a reference capture, both when called directly and when run through
    // runInBackground.
    const auto build = [&] { o = LinkedSubmit(name, *m_type, m_model->list(), amount, share); };
    // The item text of every combination takes a while.
    if (large)
        runInBackground(this, waitText, false, [&](TaskProgress &) { build(); });
    else
        build();
    switch (o.action) {
    case DialogOutcome::Action::Close:
        reject();
        return;
    case DialogOutcome::Action::Message:
        showOutcomeMessage(o, m_amount);
        return;
    // A result outcome needs nothing further here.
    case DialogOutcome::Action::Result:
        return;
    case DialogOutcome::Action::Post:
        break;
    }
    // The callback writes the prepared order: directly for small lists, or behind the wait window
    // for large ones.
    postDialogOrder(o.order, m_host, EntryPages::PingMa, [&](const TXzRec &prepared) {
        if (!large)
            return PostOrder(prepared);
        TXzInfo info;
        runInBackground(this, waitText, false, [&](TaskProgress &) { info = PostOrder(prepared); });
        return info;
    });
    // After posting, all input is cleared; focus goes to the banker box for number types and to
    // the amount box for the others.
    ClearInput(ClearType::All);
    (m_type->kind == ItemKind::Numbers ? m_banker : m_amount)->setFocus();
}

} // namespace lhc
