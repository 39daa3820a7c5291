/*
 * Dialog for adding or editing one reporting site. The four boxes start from the given site. On
 * "确定" their contents are rebuilt into a WebSite and passed to saveWebSite, which either accepts
 * it or returns a reason. Only an accepted save closes the dialog and replaces the site returned
 * by site(). The caller reads that site after the dialog is accepted.
 */
#include "webreport/WebSiteDialog.h"

#include "app/MsgBox.h"
#include "app/ScreenButton.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lhc {

namespace {

// Every box gets an object name, so style sheets and lookups can find it. It also gets a common
// minimum width, so long CSS selectors and addresses stay readable.
QLineEdit *box(const char *name, const QString &text, const QString &placeholder)
{
    auto *e = new QLineEdit(text);
    e->setObjectName(QString::fromLatin1(name));
    e->setPlaceholderText(placeholder);
    e->setMinimumWidth(380);
    return e;
}

} // namespace

WebSiteDialog::WebSiteDialog(const WebSite &site, QWidget *parent) : QDialog(parent), m_site(site)
{
    // An ID of 0 marks a site not yet saved. That choice picks the "add" title; any other ID gets
    // the "edit" title.
    setWindowTitle(site.ID == 0 ? QStringLiteral("增加网站") : QStringLiteral("编辑网站"));
    auto *form = new QFormLayout;
    m_address = box("EtDoName", site.DoName, QStringLiteral("https://www.example.com/"));
    m_caption = box("EtSzName", site.SzName, QStringLiteral("不填则用网址的主机名"));
    // The placeholder shows the pattern syntax explained below. For example, `input[name="n{NN}"]`
    // becomes `input[name="n07"]` for number 7, while `#amt_{N}` becomes `#amt_7`.
    m_pattern = box("EtNumberField", site.map.numberPattern, QStringLiteral("input[name=\"n{NN}\"]"));
    m_submit = box("EtSubmitButton", site.map.submitSelector, QStringLiteral("可不填，例如 #btnSubmit"));
    form->addRow(QStringLiteral("网址："), m_address);
    form->addRow(QStringLiteral("名称："), m_caption);
    form->addRow(QStringLiteral("号码输入框："), m_pattern);
    form->addRow(QStringLiteral("提交按钮："), m_submit);
    auto *hint = new QLabel(QStringLiteral(
        "号码输入框填 CSS 选择器，用 {NN} 表示两位号码（01-49），{N} 表示不补零的号码（1-49），\n"
        "例如 input[name=\"n{NN}\"] 或 #amt_{N}。不知道时可在网页上右键“检查”查看输入框的 name 或 id。"));
    hint->setObjectName(QStringLiteral("LbHint"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = screenButton(QStringLiteral("BtnOk"), QStringLiteral("确定"), buttons);
    QPushButton *cancel = screenButton(QStringLiteral("BtnCancel"), QStringLiteral("取消"), buttons);
    // With "确定" as the default button, Enter in any box tries to save.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &WebSiteDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &WebSiteDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(buttons);
}

void WebSiteDialog::accept()
{
    // The ID is carried over from the original site, so an edit replaces that site rather than
    // adding a new one. The text of each box is passed exactly as typed.
    WebSite changed{m_site.ID, m_address->text(), m_caption->text(), {m_pattern->text(), m_submit->text()}};
    QString message;
    // On refusal the dialog stays open with the typed values, and m_site keeps the old site. Only
    // a successful save, which may give a new site its ID, replaces it.
    if (!saveWebSite(&changed, &message)) {
        showWarning(message);
        return;
    }
    m_site = changed;
    QDialog::accept();
}

} // namespace lhc
