/*
 * Builds one labelled text box per text setting and keeps it in m_texts under its Key; that hash
 * drives the rest. load fills each box from Settings, values reads the boxes back as key and text
 * pairs for the dialog to write, and focusSetting finds a box by its key. The pairs come out in
 * the hash's order, not the form's.
 */
#include "admin/sysset/NamePage.h"

#include "app/Controls.h"

#include <QFormLayout>
#include <QLineEdit>

namespace lhc {

NamePage::NamePage(QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    struct TextDef {
        Key key;
        const char *name;
        const char *caption;
    };
    // Each name becomes the box's object name, by which other code finds it. The captions are
    // UTF-8 literals, hence fromUtf8 below.
    const TextDef texts[] = {{Key::SOFTNAME, "LeSoftName", "自定义软件名称："},
                             {Key::LXQQ, "LeQQ", "联系QQ："},
                             {Key::WZ, "leWz", "网址："},
                             {Key::TITLE, "LeTitle", "标题附加信息设置："}};
    for (const TextDef &t : texts) {
        QLineEdit *e = namedLineEdit(QString::fromLatin1(t.name), this);
        m_texts.insert(t.key, e);
        form->addRow(QString::fromUtf8(t.caption), e);
    }
}

void NamePage::load()
{
    const Settings &s = Settings::instance();
    for (auto it = m_texts.constBegin(); it != m_texts.constEnd(); ++it)
        it.value()->setText(s.text(it.key()));
}

QList<QPair<Key, QString>> NamePage::values() const
{
    QList<QPair<Key, QString>> values;
    for (auto it = m_texts.constBegin(); it != m_texts.constEnd(); ++it)
        values.append({it.key(), it.value()->text()});
    return values;
}

void NamePage::focusSetting(Key key)
{
    // value gives null for a key without a box here, so such a key is ignored.
    if (QLineEdit *e = m_texts.value(key))
        e->setFocus();
}

} // namespace lhc
