/*
 * Builds the row of entry fields for one draw: the year list, the period, six regular numbers and
 * the special number. The event filter moves the focus along m_order on Enter and emits entered()
 * from the last field. When enabled, a change of the period clears the numbers, except while
 * setDraw() fills the row itself, which m_filling marks.
 */
#include "settle/DrawInputRow.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace lhc {

namespace {

QLineEdit *digitsEdit(const QString &objectName, int maxLength, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setMaxLength(maxLength);
    // Accepts only digits and allows an empty field; maxLength limits how many.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
    // Width follows the field's length: 3 for the period, 2 for the numbers.
    e->setFixedWidth(maxLength == 3 ? 44 : 32);
    e->setAlignment(Qt::AlignCenter);
    return e;
}

} // namespace

DrawInputRow::DrawInputRow(int firstYear, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("RcbNf"));
    // A fixed list would run out: it reaches the year after the current one.
    for (int y = firstYear; y <= std::max(firstYear, QDate::currentDate().year() + 1); ++y)
        m_year->addItem(QString::number(y));
    row->addWidget(new QLabel(QStringLiteral("年份"), this));
    row->addWidget(m_year);
    m_period = digitsEdit(QStringLiteral("LeQh"), 3, this);
    row->addWidget(new QLabel(QStringLiteral("期号"), this));
    row->addWidget(m_period);
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("平码"), this));
    for (int i = 1; i <= 6; ++i) {
        if (i > 1)
            row->addWidget(new QLabel(QStringLiteral("-"), this));
        QLineEdit *e = digitsEdit(QStringLiteral("LePm%1").arg(i), 2, this);
        m_regular << e;
        row->addWidget(e);
    }
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("特码"), this));
    m_special = digitsEdit(QStringLiteral("LeTm"), 2, this);
    row->addWidget(m_special);
    row->addStretch();

    // Enter order over the eight edits: period, the six regular numbers, then the special number.
    m_order << m_period << m_regular << m_special;
    for (QLineEdit *e : m_order)
        e->installEventFilter(this);
    connect(m_period, &QLineEdit::textChanged, this, [this] {
        // Only clears when setPeriodClearsNumbers(true) was called and the period was not set by
        // setDraw().
        if (!m_periodClears || m_filling)
            return;
        for (QLineEdit *e : m_regular)
            e->clear();
        m_special->clear();
    });
}

QString DrawInputRow::year() const
{
    return m_year->currentText();
}

QString DrawInputRow::period() const
{
    return m_period->text();
}

QStringList DrawInputRow::regular() const
{
    QStringList out;
    for (QLineEdit *e : m_regular)
        out << e->text();
    return out;
}

QString DrawInputRow::special() const
{
    return m_special->text();
}

void DrawInputRow::setDraw(const QString &period, const QStringList &regular, const QString &special)
{
    m_filling = true;
    m_period->setText(period);
    for (int i = 0; i < m_regular.size(); ++i)
        m_regular[i]->setText(regular.value(i));
    m_special->setText(special);
    m_filling = false;
}

void DrawInputRow::focusField(int field)
{
    // Any value outside 0..6, negative ones included, focuses the period.
    QLineEdit *e = field >= 0 && field < 6 ? m_regular[field] : field == 6 ? m_special : m_period;
    e->setFocus();
    e->selectAll();
}

bool DrawInputRow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The filter is installed only on the edits in m_order, so the cast matches the
            // watched object.
            const qsizetype i = m_order.indexOf(static_cast<QLineEdit *>(watched));
            if (i >= 0 && i + 1 < m_order.size())
                m_order[i + 1]->setFocus();
            else
                Q_EMIT entered();
            // Enter is always consumed, so it never reaches the edit or a default button of the
            // window.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lhc
