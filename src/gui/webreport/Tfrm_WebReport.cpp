/*
 * Runs the window that reports bet items to a website. A site bar picks, adds, edits and deletes
 * saved sites and steers an embedded browser. A column takes typed items, parses them into a
 * 49-row amount grid and pushes them into the loaded page. Check, fill and submit each build a
 * script from the site's field map and hand it to runScript, which disables the action buttons
 * until the page answers. The answer is then shown in the grid's state column and in the result
 * line. When auto-submit is on, fill can lead into submit after a confirmation.
 */
#include "webreport/Tfrm_WebReport.h"

#include "app/Amount.h"
#include "app/MsgBox.h"
#include "app/ScreenButton.h"
#include "app/Settings.h"
#include "webreport/WebAddress.h"
#include "webreport/WebProfile.h"
#include "webreport/WebReportPage.h"
#include "webreport/WebSiteDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace lhc {

namespace {

// Columns of the field grid; each number 1–49 has its row at number-1.
enum Column { NumberColumn, AmountColumn, StateColumn };

// Pads to two digits: 7 gives "07", and 12 stays "12".
QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Green only for Found; every other state is shown in red.
QColor stateColour(FieldState state)
{
    return state == FieldState::Found ? QColor(0, 128, 0) : QColor(200, 0, 0);
}

} // namespace

Tfrm_WebReport::Tfrm_WebReport(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Tfrm_WebReport"));
    setWindowTitle(QStringLiteral("上报至网站"));
    // Closing only hides the window, so the page with its login and the typed items is still there
    // when showItems shows it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1280, 800);

    m_profile = createWebProfile(this);
    // Created without a parent and reparented by the splitter below. The destructor deletes it
    // explicitly so it goes before the child objects Qt removes afterwards.
    m_view = new QWebEngineView;
    m_view->setObjectName(QStringLiteral("WebBrowser"));
    m_page = new WebReportPage(m_profile, m_view);
    m_view->setPage(m_page);
    // A navigation refused by the page shows the same message as a refused typed address.
    connect(m_page, &WebReportPage::refused, this, [this](const QUrl &url) { sayRefused(url.toDisplayString()); });
    connect(m_view, &QWebEngineView::urlChanged, this,
            [this](const QUrl &url) { m_address->setText(url.toDisplayString()); });
    // A script whose page went away never answers: the buttons come back with the next page.
    connect(m_view, &QWebEngineView::loadFinished, this, [this] { setBusy(false); });

    auto *split = new QSplitter;
    split->addWidget(buildReportColumn());
    split->addWidget(m_view);
    split->setStretchFactor(1, 1);
    split->setSizes({300, 980});

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    v->addWidget(buildSiteBar());
    v->addWidget(split, 1);

    // Unless some site has id 0, the remembered index picks the site, and siteChosen loads its
    // start address.
    reloadSites(0);
}

Tfrm_WebReport::~Tfrm_WebReport()
{
    // The page goes before the profile it runs in.
    delete m_view;
}

QWidget *Tfrm_WebReport::buildSiteBar()
{
    auto *bar = new QWidget;
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("网站：")));
    m_siteBox = new QComboBox;
    m_siteBox->setObjectName(QStringLiteral("CbbSite"));
    m_siteBox->setMinimumWidth(180);
    // activated fires only when the user makes a choice, so the setCurrentIndex call in
    // reloadSites does not reach siteChosen a second time.
    connect(m_siteBox, &QComboBox::activated, this, &Tfrm_WebReport::siteChosen);
    h->addWidget(m_siteBox);
    connect(screenButton(QStringLiteral("BtnAdd"), QStringLiteral("增加"), h), &QPushButton::clicked, this,
            &Tfrm_WebReport::addSite);
    connect(screenButton(QStringLiteral("BtnEdit"), QStringLiteral("编辑"), h), &QPushButton::clicked, this,
            &Tfrm_WebReport::editSite);
    connect(screenButton(QStringLiteral("BtnDel"), QStringLiteral("删除"), h), &QPushButton::clicked, this,
            &Tfrm_WebReport::deleteSite);
    h->addSpacing(12);
    connect(screenButton(QStringLiteral("BtnBack"), QStringLiteral("后退"), h), &QPushButton::clicked, m_view,
            &QWebEngineView::back);
    connect(screenButton(QStringLiteral("BtnForward"), QStringLiteral("前进"), h), &QPushButton::clicked, m_view,
            &QWebEngineView::forward);
    connect(screenButton(QStringLiteral("BtnReload"), QStringLiteral("刷新"), h), &QPushButton::clicked, m_view,
            &QWebEngineView::reload);
    // Home goes through go(), so the site's stored address is checked like a typed one. With no
    // site, nothing happens.
    connect(screenButton(QStringLiteral("BtnHome"), QStringLiteral("首页"), h), &QPushButton::clicked, this, [this] {
        if (const WebSite *site = currentSite())
            go(site->DoName);
    });
    m_address = new QLineEdit;
    m_address->setObjectName(QStringLiteral("EtAddress"));
    connect(m_address, &QLineEdit::returnPressed, this, [this] { go(m_address->text()); });
    h->addWidget(m_address, 1);
    return bar;
}

QWidget *Tfrm_WebReport::buildReportColumn()
{
    auto *column = new QWidget;
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(QStringLiteral("上报散码（号码=金额，空格分隔）：")));
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("mmo"));
    m_memo->setMaximumHeight(90);
    connect(m_memo, &QPlainTextEdit::textChanged, this, &Tfrm_WebReport::itemsEdited);
    v->addWidget(m_memo);
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("LbSummary"));
    v->addWidget(m_summary);

    auto *actions = new QHBoxLayout;
    QPushButton *check = screenButton(QStringLiteral("BtnCheck"), QStringLiteral("检测"), actions);
    QPushButton *fill = screenButton(QStringLiteral("BtnFill"), QStringLiteral("填入"), actions);
    connect(check, &QPushButton::clicked, this, &Tfrm_WebReport::check);
    connect(fill, &QPushButton::clicked, this, &Tfrm_WebReport::fill);
    // Only these two buttons are disabled while a script runs; the site bar stays usable.
    m_actions = {check, fill};
    m_autoSubmit = new QCheckBox(QStringLiteral("自动提交"));
    m_autoSubmit->setObjectName(QStringLiteral("CbAutoSubmit"));
    m_autoSubmit->setToolTip(QStringLiteral("填入后询问一次，确定后点击网站的提交按钮"));
    // The box starts from the stored setting and writes every toggle straight back to it.
    m_autoSubmit->setChecked(Settings::instance().flag(Key::AUTOSUBMIT));
    connect(m_autoSubmit, &QCheckBox::toggled, this, [](bool on) { Settings::instance().set(Key::AUTOSUBMIT, on); });
    actions->addWidget(m_autoSubmit);
    actions->addStretch();
    v->addLayout(actions);

    m_fields = new QTableWidget(49, 3);
    m_fields->setObjectName(QStringLiteral("GridFields"));
    m_fields->setHorizontalHeaderLabels({QStringLiteral("号码"), QStringLiteral("金额"), QStringLiteral("输入框")});
    m_fields->verticalHeader()->hide();
    m_fields->verticalHeader()->setDefaultSectionSize(20);
    m_fields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fields->setSelectionMode(QAbstractItemView::NoSelection);
    m_fields->horizontalHeader()->setStretchLastSection(true);
    m_fields->setColumnWidth(NumberColumn, 44);
    m_fields->setColumnWidth(AmountColumn, 80);
    // Every cell gets an item up front, so later code calls item() on any of the 49 rows without
    // checking for null.
    for (int n = 1; n <= 49; ++n) {
        for (int c : {NumberColumn, AmountColumn, StateColumn})
            m_fields->setItem(n - 1, c, new QTableWidgetItem);
        m_fields->item(n - 1, NumberColumn)->setText(twoDigits(n));
    }
    v->addWidget(m_fields, 1);

    m_result = new QLabel;
    m_result->setObjectName(QStringLiteral("LbResult"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(m_result);
    return column;
}

void Tfrm_WebReport::showItems(const QString &items)
{
    // Another station on the same database may have changed the sites meanwhile.
    const WebSite *site = currentSite();
    // Reselects the same site by id. If that site was removed, the remembered index decides. An
    // unchanged site keeps its page through the check in siteChosen.
    reloadSites(site ? site->ID : 0);
    m_autoSubmit->setChecked(Settings::instance().flag(Key::AUTOSUBMIT));
    m_memo->setPlainText(items);
    show();
    raise();
    activateWindow();
}

void Tfrm_WebReport::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tfrm_WebReport::reloadSites(int selectId)
{
    m_sites = webSites();
    m_siteBox->clear();
    int index = -1;
    for (int i = 0; i < m_sites.size(); ++i) {
        m_siteBox->addItem(m_sites[i].SzName);
        if (m_sites[i].ID == selectId)
            index = i;
    }
    // No id matched, so lastWebSiteIndex picks from the stored index, given the list size.
    if (index < 0)
        index = lastWebSiteIndex(m_sites.size());
    m_siteBox->setCurrentIndex(index);
    // Called directly because setCurrentIndex does not emit activated. An out-of-range index makes
    // siteChosen return at once.
    siteChosen(index);
}

void Tfrm_WebReport::siteChosen(int index)
{
    if (index < 0 || index >= m_sites.size())
        return;
    // The setting is written only when the index differs from the stored one.
    if (index != Settings::instance().integer(Key::WEBINDEX))
        rememberWebSiteIndex(index);
    // The page stays as the operator left it (logged in, half filled) unless the site changed.
    const WebSite &site = m_sites[index];
    // The same id and address as the open page keep the page as it is. Editing a site's address
    // makes them differ, and the new address is loaded.
    if (site.ID == m_opened.ID && site.DoName == m_opened.DoName)
        return;
    m_opened = site;
    go(site.DoName);
}

const WebSite *Tfrm_WebReport::currentSite() const
{
    const int index = m_siteBox->currentIndex();
    return index >= 0 && index < m_sites.size() ? &m_sites[index] : nullptr;
}

void Tfrm_WebReport::addSite()
{
    WebSiteDialog dialog(WebSite{}, this);
    if (dialog.exec() == QDialog::Accepted)
        reloadSites(dialog.site().ID);
}

void Tfrm_WebReport::editSite()
{
    const WebSite *site = currentSite();
    if (!site)
        return showInfo(QStringLiteral("请先增加一个网站。"));
    WebSiteDialog dialog(*site, this);
    if (dialog.exec() == QDialog::Accepted)
        reloadSites(dialog.site().ID);
}

void Tfrm_WebReport::deleteSite()
{
    const WebSite *site = currentSite();
    if (!site || !askYesNo(QStringLiteral("确定要删除网站“%1”吗？").arg(site->SzName), QStringLiteral("提问"), true))
        return;
    QString message;
    if (!deleteWebSite(site->ID, &message))
        showWarning(message);
    reloadSites(0);
}

void Tfrm_WebReport::go(const QString &typed)
{
    // fromUserInput adds a scheme to a bare host name, so typed addresses need no prefix.
    const QUrl url = QUrl::fromUserInput(typed.trimmed());
    if (!isAllowedWebAddress(url))
        return sayRefused(typed.trimmed());
    m_page->setUrl(url);
}

void Tfrm_WebReport::itemsEdited()
{
    QString message;
    QList<WebReportItem> items;
    // On a parse failure m_items and the amount column are cleared, and the parser's message takes
    // the place of the summary.
    const bool ok = parseWebReportItems(m_memo->toPlainText(), &items, &message);
    m_items = ok ? items : QList<WebReportItem>{};
    for (int n = 1; n <= 49; ++n)
        m_fields->item(n - 1, AmountColumn)->setText({});
    // Each amount goes to row number-1; when a number appears twice, the later item overwrites the
    // earlier cell.
    for (const WebReportItem &item : m_items)
        m_fields->item(item.number - 1, AmountColumn)->setText(item.amount);
    m_summary->setText(
        ok ? QStringLiteral("散码个数:%1   金额:%2").arg(m_items.size()).arg(formatAmount(webReportTotal(m_items)))
           : message);
}

bool Tfrm_WebReport::readyToRun(const WebSite **site)
{
    // While a script runs, every action returns without a message.
    if (m_busy)
        return false;
    *site = currentSite();
    if (!*site) {
        showWarning(QStringLiteral("请先增加一个网站。"));
        return false;
    }
    // A site whose number field map is not set cannot be checked or filled.
    if (!(*site)->map.isSet()) {
        showWarning(QStringLiteral("请先在“编辑”中设置该网站的号码输入框。"));
        return false;
    }
    return true;
}

void Tfrm_WebReport::check()
{
    const WebSite *site;
    if (!readyToRun(&site))
        return;
    runScript(buildCheckScript(site->map), [this](const FieldReport &report) {
        const QString text = checkSummary(report);
        // Complete only when the report is valid and all 49 fields were found. Anything less is
        // shown in red and as a warning.
        const bool complete = report.valid && report.foundCount() == 49;
        say(text, !complete);
        if (complete)
            showInfo(text);
        else
            showWarning(text);
    });
}

void Tfrm_WebReport::fill()
{
    const WebSite *chosen;
    if (!readyToRun(&chosen))
        return;
    QString message;
    QList<WebReportItem> items;
    // Parses the memo again rather than reusing m_items, so the fill uses exactly the text as it
    // is now.
    if (!parseWebReportItems(m_memo->toPlainText(), &items, &message))
        return showWarning(message);
    if (items.isEmpty())
        return showWarning(QStringLiteral("没有要填入的散码数据。"));
    // Copied by value: the callback runs after the page answers, by which time reloadSites may
    // have rebuilt m_sites and left the pointer invalid.
    const WebSite site = *chosen;
    runScript(buildFillScript(site.map, items), [this, site, items](const FieldReport &report) {
        const QString text = fillSummary(report, items);
        if (!report.filled) {
            say(text, true);
            return showWarning(text);
        }
        if (!m_autoSubmit->isChecked())
            return say(text);
        // Without a submit selector, the operator submits on the page by hand.
        if (site.map.submitSelector.isEmpty())
            return say(text + QStringLiteral("未设置提交按钮，请在网页上提交。"));
        say(text);
        const QString question = QStringLiteral("已填入 %1 个号码，合计 %2。\n确定要提交到网站“%3”吗？")
                                     .arg(items.size())
                                     .arg(formatAmount(webReportTotal(items)), site.SzName);
        if (askYesNo(question, QStringLiteral("提问"), true))
            submit(site, items);
        else
            say(text + QStringLiteral("没有提交。"));
    });
}

void Tfrm_WebReport::submit(const WebSite &site, const QList<WebReportItem> &items)
{
    // Whether the page reports the form as submitted decides both the colour and the warning.
    runScript(buildSubmitScript(site.map, items), [this](const FieldReport &report) {
        const QString text = submitSummary(report);
        say(text, !report.submitted);
        if (!report.submitted)
            showWarning(text);
    });
}

void Tfrm_WebReport::runScript(const QString &script, std::function<void(const FieldReport &)> done)
{
    setBusy(true);
    // The page answers asynchronously; QPointer lets the callback see that the window was
    // destroyed in the meantime and then do nothing.
    QPointer<Tfrm_WebReport> self(this);
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self, done](const QVariant &result) {
        if (!self)
            return;
        // Busy is cleared before done runs, so done can start another script, as fill does when it
        // calls submit.
        self->setBusy(false);
        const FieldReport report = readFieldReport(result);
        self->showReport(report);
        done(report);
        Q_EMIT self->scriptAnswered();
    });
}

void Tfrm_WebReport::showReport(const FieldReport &report)
{
    for (int n = 1; n <= 49; ++n) {
        QTableWidgetItem *cell = m_fields->item(n - 1, StateColumn);
        // An invalid report blanks the state column rather than leaving earlier states in place.
        if (!report.valid) {
            cell->setText({});
            continue;
        }
        const FieldState state = report.fields[n - 1];
        cell->setText(fieldStateText(state));
        cell->setForeground(stateColour(state));
    }
}

void Tfrm_WebReport::setBusy(bool busy)
{
    m_busy = busy;
    for (QPushButton *b : m_actions)
        b->setEnabled(!busy);
}

void Tfrm_WebReport::sayRefused(const QString &address)
{
    // The address is cut to 200 characters so a long one does not stretch the result label.
    say(QStringLiteral("只能打开 http 或 https 网址，已阻止：") + address.left(200), true);
}

void Tfrm_WebReport::say(const QString &text, bool problem)
{
    m_result->setText(text);
    // Red for a problem, dark green otherwise, with the same label used for both.
    m_result->setStyleSheet(problem ? QStringLiteral("color: #c80000;") : QStringLiteral("color: #006400;"));
}

} // namespace lhc
