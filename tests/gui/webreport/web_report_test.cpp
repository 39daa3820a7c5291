// "上报至网站": the report's single numbers filled into a betting site served by the test itself.
#include "BetSite.h"
#include "ScreenOnDatabase.h"
#include "Screenshot.h"

#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "domain/BetOrder.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "exposure/Tfrm_Cmsb.h"
#include "store/DefaultData.h"
#include "webreport/Tfrm_WebReport.h"
#include "webreport/WebReportSetup.h"
#include "webreport/WebSites.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

using namespace lhc;
using namespace lhc::test;

namespace {

constexpr int kPageWait = 30000; // ms; the browser's first start is slow on a loaded machine

const FieldMap kMap{QStringLiteral("input[name=\"n{NN}\"]"), QStringLiteral("#go")};

// Per-test state: the served site, the screen under test, and the message boxes shown so far. The
// message-box handler is installed before any screen exists, and close tears things down with the
// screens first and the site last.
class WebReportScreen {
public:
    void open()
    {
        // Chromium's sandbox cannot run as root or in most containers.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // Settings and the operator are set here, before any screen is built, so every screen the
        // test creates starts from them.
        installWebReport();
        runtime().operatorName = kHostOperator;
        Settings::instance().set(Key::PLAYAUDIO, false);
        // Every box text goes to messages. Only boxes that offer Yes add their text to questions;
        // the others add an empty string, so questions.join being empty means no question was
        // asked. A Yes box gets `answer` and any other box gets Ok.
        setMsgBoxHandler([this](const MsgBoxCall &call) {
            messages << call.text;
            questions << (call.buttons.testFlag(QMessageBox::Yes) ? call.text : QString());
            return call.buttons.testFlag(QMessageBox::Yes) ? answer : QMessageBox::Ok;
        });
        site = std::make_unique<BetSite>();
    }
    void close()
    {
        // The raw pointer is cleared first. Then the keep-report window goes, since a web report
        // found inside it is its child and not owned. The standalone screen follows, and the
        // handler is removed before the site stops.
        web = nullptr;
        keepReport.reset();
        owned.reset();
        setMsgBoxHandler({});
        site.reset();
    }

    // A stored site for the test page at `path`, chosen last.
    WebSite addSite(const QString &path, const FieldMap &map = kMap)
    {
        WebSite s{0, site->url(path), QStringLiteral("测试站"), map};
        QString message;
        EXPECT_TRUE(saveWebSite(&s, &message)) << message.toStdString();
        // The just-saved entry is taken to be the last one in webSites(), and marking it chosen is
        // what makes the next screen load it.
        rememberWebSiteIndex(int(webSites().size()) - 1);
        return s;
    }

    // The screen on its own, with the chosen site loaded.
    void openScreen(const QString &items)
    {
        // owned keeps the standalone screen alive. web is the pointer every helper uses, whichever
        // window owns the screen.
        owned = std::make_unique<Tfrm_WebReport>();
        web = owned.get();
        // The spy is made before showItems so a load that finishes quickly is still caught. The
        // first argument of the first signal is loadFinished's success flag.
        QSignalSpy loaded(web->browser(), &QWebEngineView::loadFinished);
        web->showItems(items);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kPageWait));
        ASSERT_TRUE(loaded.first().first().toBool());
    }

    template <typename T = QWidget> T *find(const QString &name) const
    {
        // A missing child becomes a test failure naming it, and nullptr is still returned.
        T *w = web->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Clicks a button of the screen and waits for the page's answer.
    void clickAndWait(const char *button)
    {
        // The spy comes before the click, so an answer arriving during the click is counted.
        QSignalSpy answered(web, &Tfrm_WebReport::scriptAnswered);
        find<QPushButton>(QString::fromLatin1(button))->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answered.isEmpty(); }, kPageWait));
    }
    // A script's value in the page's own world, as the page's scripts see it.
    QVariant inPage(const QString &script) const
    {
        QVariant value;
        bool done = false;
        // runJavaScript answers asynchronously. qWaitFor spins the event loop until the callback
        // has stored the value and set done.
        web->browser()->page()->runJavaScript(script, [&](const QVariant &v) {
            value = v;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kPageWait)) << script.toStdString();
        return value;
    }
    // The 49 amounts on the page, "" for an empty field and "-" for a missing one.
    QStringList pageAmounts() const
    {
        // The script builds the names n01 to n49 with padStart, for example 7 becomes n07. It
        // yields '-' where querySelector finds no field.
        return inPage(QStringLiteral(
                          "Array.from({length: 49}, (_, i) => { const f = document.querySelector("
                          "'input[name=\"n' + String(i + 1).padStart(2, '0') + '\"]'); return f ? f.value : '-'; })"))
            .toStringList();
    }
    QString state(int number) const
    {
        // Column 2 of the GridFields row for `number` (row number - 1) holds that number's field
        // state.
        return find<QTableWidget>(QStringLiteral("GridFields"))->item(number - 1, 2)->text();
    }
    QString result() const { return find<QLabel>(QStringLiteral("LbResult"))->text(); }

    std::unique_ptr<BetSite> site;
    std::unique_ptr<Tfrm_WebReport> owned;
    std::unique_ptr<Tfrm_Cmsb> keepReport;
    Tfrm_WebReport *web = nullptr;
    QStringList messages;
    QStringList questions;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

// Starts from 49 empty strings and fills the given numbers. For example {{7, "300"}} sets index 6
// to "300" and leaves the other 48 empty.
QStringList expectedAmounts(const QList<std::pair<int, const char *>> &items)
{
    QStringList amounts(49);
    for (const auto &[number, amount] : items)
        amounts[number - 1] = QString::fromLatin1(amount);
    return amounts;
}

// The order is prepared and then posted. An ASSERT failing here returns only from this helper, and
// the test itself keeps going.
void bet(const char *number, double amount)
{
    TXzRec order = makeOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"),
                             QString::fromLatin1(number), amount, amount);
    QString message;
    ASSERT_TRUE(PrepareOrder(order, &message)) << message.toStdString();
    ASSERT_TRUE(PostOrder(order).Success);
}

} // namespace

// Parameterised by storage backend through LHC_INSTANTIATE_BACKENDS, so each test runs once per
// backend.
class WebReportTest : public ScreenOnDatabase<WebReportScreen> {};

TEST_P(WebReportTest, KeepReportScreenHandsItsSingleNumbersToTheSiteWhichGetsThemExactly)
{
    addSite(QStringLiteral("/bet"));
    // Three single numbers with a total of 300 + 150 + 80 = 530, which the summary, the page total
    // and the result must all show.
    for (const auto &[number, amount] : {std::pair{"07", 300.0}, std::pair{"12", 150.0}, std::pair{"25", 80.0}})
        bet(number, amount);
    // Held in the fixture so close can release it, and with it the web report child it creates.
    keepReport = std::make_unique<Tfrm_Cmsb>();
    keepReport->show();
    QApplication::processEvents();

    QPushButton *hand = keepReport->findChild<QPushButton *>(QStringLiteral("BtnWysb"));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->text(), QStringLiteral("上报至网站"));
    hand->click();
    // The web report opened by the button is a child of the keep-report window, not a separate
    // top-level owned by the test.
    web = keepReport->findChild<Tfrm_WebReport *>();
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->isVisible());
    EXPECT_EQ(find<QPlainTextEdit>(QStringLiteral("mmo"))->toPlainText(), QStringLiteral("07=300 12=150 25=80"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("LbSummary"))->text(), QStringLiteral("散码个数:3   金额:530"));
    // The test page's title marks that it has loaded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return web->browser()->title() == QStringLiteral("测试下注页"); }, kPageWait));

    clickAndWait("BtnFill");
    // 05 held 99 from before: emptied with the others.
    EXPECT_EQ(pageAmounts(), expectedAmounts({{7, "300"}, {12, "150"}, {25, "80"}}));
    EXPECT_EQ(inPage(QStringLiteral("document.getElementById('total').textContent")).toString(), QStringLiteral("530"));
    // The page's own counter shows that all 49 fields were changed, the emptied ones as well as
    // the three filled.
    EXPECT_EQ(inPage(QStringLiteral("document.body.dataset.changes")).toString(), QStringLiteral("49"));
    EXPECT_EQ(state(1), QStringLiteral("已找到"));
    EXPECT_EQ(state(49), QStringLiteral("已找到"));
    // 3 filled plus 46 emptied covers all 49 numbers.
    EXPECT_EQ(result(), QStringLiteral("已填入 3 个号码，合计 530；其余 46 个号码已清空。"));
    EXPECT_TRUE(questions.join(QString()).isEmpty()); // 自动提交 is off: nothing asked, nothing sent
    EXPECT_TRUE(site->submissions().isEmpty());
    web->resize(1280, 760);
    QApplication::processEvents();
    saveScreenshot(web, QStringLiteral("web_report_filled"));

    // The kept screen is the same window the next time, with the new items.
    hand->click();
    // A second click reuses the one child screen instead of adding another.
    EXPECT_EQ(keepReport->findChildren<Tfrm_WebReport *>().size(), 1);
}

TEST_P(WebReportTest, MissingFieldIsListedAndNothingIsFilledOrSubmitted)
{
    // Auto-submit is on, so the test can show that a missing field blocks the submission anyway.
    Settings::instance().set(Key::AUTOSUBMIT, true);
    addSite(QStringLiteral("/bet-without-07"));
    openScreen(QStringLiteral("07=300 12=150"));
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("CbAutoSubmit"))->isChecked());

    clickAndWait("BtnFill");
    const QString expected = QStringLiteral("有 1 个号码的输入框找不到或不能用：07。没有填入任何金额，也没有提交。");
    EXPECT_EQ(result(), expected);
    EXPECT_EQ(messages.value(0), expected);
    EXPECT_EQ(state(7), QStringLiteral("找不到"));
    EXPECT_EQ(state(12), QStringLiteral("已找到"));
    // The page is left as served: 05 keeps its 99, and index 6 is '-' because n07 does not exist.
    QStringList untouched = expectedAmounts({{5, "99"}});
    untouched[6] = QStringLiteral("-");
    EXPECT_EQ(pageAmounts(), untouched);
    // Gives a late submission time to reach the site before checking that none came.
    QTest::qWait(300);
    EXPECT_TRUE(site->submissions().isEmpty());
    EXPECT_TRUE(questions.join(QString()).isEmpty());

    clickAndWait("BtnCheck");
    EXPECT_EQ(result(), QStringLiteral("找到 48/49 个号码输入框，有问题的号码：07；提交按钮：已找到。"));
}

TEST_P(WebReportTest, AutoSubmitAsksAndSubmitsOnce)
{
    Settings::instance().set(Key::AUTOSUBMIT, true);
    addSite(QStringLiteral("/bet"));
    openScreen(QStringLiteral("07=300 12=150 49=0.5"));

    // First pass: the question is declined, so exactly one question is asked and nothing is sent.
    // The total is 300 + 150 + 0.5 = 450.5.
    answer = QMessageBox::No;
    clickAndWait("BtnFill");
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], QStringLiteral("已填入 3 个号码，合计 450.5。\n确定要提交到网站“测试站”吗？"));
    QTest::qWait(300);
    EXPECT_TRUE(site->submissions().isEmpty());

    answer = QMessageBox::Yes;
    // The spy is made before the click so the navigation to /submit after submitting is caught.
    QSignalSpy loaded(web->browser(), &QWebEngineView::loadFinished);
    clickAndWait("BtnFill");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !site->submissions().isEmpty(); }, kPageWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kPageWait));
    // The extra wait lets a second submission show up, so the count of one is meaningful.
    QTest::qWait(300);
    ASSERT_EQ(site->submissions().size(), 1);
    const QUrlQuery sent = site->submissions().first();
    // Every one of the 49 names is checked: n01 to n49, zero-padded to two digits. Numbers not
    // filled must arrive empty.
    for (int n = 1; n <= 49; ++n) {
        const QString name = QStringLiteral("n%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString amount = n == 7 ? QStringLiteral("300")
            : n == 12                 ? QStringLiteral("150")
            : n == 49                 ? QStringLiteral("0.5")
                                      : QString();
        EXPECT_EQ(sent.queryItemValue(name), amount) << n;
    }
    EXPECT_EQ(web->browser()->url().path(), QStringLiteral("/submit"));
}

TEST_P(WebReportTest, CheckCountsTheFieldsAndASelectorStaysASelector)
{
    // An empty submit-button selector is reported as not set rather than as not found.
    addSite(QStringLiteral("/bet"), {QStringLiteral("input[name=\"n{NN}\"]"), QString()});
    openScreen(QString());
    clickAndWait("BtnCheck");
    EXPECT_EQ(result(), QStringLiteral("找到 49/49 个号码输入框；提交按钮：未设置。"));
    EXPECT_EQ(web->browser()->page()->webChannel(), nullptr); // no bridge from the page into the program

    // A pattern that would close the script's string and run code if it were pasted in as text.
    WebSite hostile = webSites().constLast();
    hostile.map = {QStringLiteral("input[name=\"n{NN}\"]'); window.hacked = 1; ('"),
                   QStringLiteral("\"); window.hacked = 2; (\"")};
    ASSERT_TRUE(saveWebSite(&hostile));
    // New items for the already open screen, filled with the altered map.
    web->showItems(QStringLiteral("07=1"));
    clickAndWait("BtnFill");
    EXPECT_EQ(state(7), QStringLiteral("选择器有误"));
    EXPECT_EQ(inPage(QStringLiteral("typeof window.hacked")).toString(), QStringLiteral("undefined"));
    EXPECT_EQ(pageAmounts(), expectedAmounts({{5, "99"}}));
}

TEST_P(WebReportTest, OnlyHttpAndHttpsAddressesAreOpenedAndNewWindowsStayInTheView)
{
    addSite(QStringLiteral("/bet"));
    openScreen(QString());
    const QUrl before = web->browser()->url();
    for (const char *address : {"file:///etc/passwd", "javascript:document.title='x'", "data:text/html,<b>x</b>"}) {
        QLineEdit *bar = find<QLineEdit>(QStringLiteral("EtAddress"));
        bar->setText(QString::fromLatin1(address));
        // Emits returnPressed as if Enter were pressed in the address bar.
        QMetaObject::invokeMethod(bar, "returnPressed");
        QTest::qWait(300);
        EXPECT_EQ(web->browser()->url(), before) << address;
        EXPECT_TRUE(result().startsWith(QStringLiteral("只能打开 http 或 https 网址，已阻止："))) << address;
    }
    // The page itself refuses them too, whoever asks.
    find<QLabel>(QStringLiteral("LbResult"))->clear();
    // Setting the URL on the view directly, bypassing the address bar, must be refused with the
    // same message.
    web->browser()->setUrl(QUrl(QStringLiteral("file:///etc/hostname")));
    QTest::qWait(300);
    EXPECT_EQ(web->browser()->url(), before);
    EXPECT_EQ(result(), QStringLiteral("只能打开 http 或 https 网址，已阻止：file:///etc/hostname"));

    // A window the site opens comes up in the same view.
    inPage(QStringLiteral("const a = document.createElement('a'); a.href = '/bet-without-07'; a.target = '_blank'; "
                          "document.body.appendChild(a); a.click(); 1"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return web->browser()->url().path() == QStringLiteral("/bet-without-07"); }, kPageWait));
}

TEST_P(WebReportTest, SitesAreAddedEditedAndDeletedOnTheScreen)
{
    addSite(QStringLiteral("/bet"));
    openScreen(QString());
    auto *sites = find<QComboBox>(QStringLiteral("CbbSite"));
    ASSERT_EQ(sites->count(), 1);

    // "增加": a refused address keeps the dialog open with the reason; a good one is chosen and opened.
    int step = 0;
    // Polls every 20 ms until the modal dialog is active. The BtnAdd click below blocks inside the
    // dialog, so these timers run within it. Step 0 enters a file address, which is refused and
    // keeps the dialog open. The second pass changes only the address, keeping the name and field
    // pattern, so step ends at 2.
    std::function<void()> fillDialog = [&] {
        QTimer::singleShot(20, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return fillDialog();
            auto box = [&](const char *name) { return dialog->findChild<QLineEdit *>(QString::fromLatin1(name)); };
            if (step == 0) {
                box("EtDoName")->setText(QStringLiteral("file:///etc/passwd"));
                box("EtSzName")->setText(QStringLiteral("缺号站"));
                box("EtNumberField")->setText(QStringLiteral("input[name=\"n{NN}\"]"));
            } else {
                box("EtDoName")->setText(site->url(QStringLiteral("/bet-without-07")));
            }
            ++step;
            dialog->findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
            if (step == 1)
                fillDialog();
        });
    };
    fillDialog();
    find<QPushButton>(QStringLiteral("BtnAdd"))->click();
    EXPECT_EQ(step, 2);
    EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("网址无效")));
    ASSERT_EQ(sites->count(), 2);
    EXPECT_EQ(sites->currentText(), QStringLiteral("缺号站"));
    // Index 1 is the added second site, now remembered as chosen.
    EXPECT_EQ(Settings::instance().integer(Key::WEBINDEX), 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return web->browser()->url().path() == QStringLiteral("/bet-without-07"); }, kPageWait));

    // "删除" asks first; the list goes back to the first site.
    answer = QMessageBox::Yes;
    // Deleting asks first, and answer is Yes so it goes ahead.
    find<QPushButton>(QStringLiteral("BtnDel"))->click();
    EXPECT_EQ(questions.constLast(), QStringLiteral("确定要删除网站“缺号站”吗？"));
    ASSERT_EQ(sites->count(), 1);
    EXPECT_EQ(webSites().size(), 1);
    EXPECT_EQ(sites->currentText(), QStringLiteral("测试站"));
}

LHC_INSTANTIATE_BACKENDS(WebReportTest);
