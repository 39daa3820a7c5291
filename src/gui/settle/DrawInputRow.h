#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace lhc {

// The draw as typed: year list RcbNf, period LeQh, regular numbers LePm1..LePm6 and the special
// number LeTm. The edits take digits only; Enter moves on to the next one, and from the last one
// `entered` is emitted.
class DrawInputRow : public QWidget {
    Q_OBJECT
public:
    // Years from `firstYear` to the year after this one.
    DrawInputRow(int firstYear, QWidget *parent = nullptr);

    QComboBox *yearBox() const { return m_year; }
    QLineEdit *periodEdit() const { return m_period; }
    QString year() const;
    QString period() const;
    QStringList regular() const;
    QString special() const;
    // Sets the period and the numbers (the year is left alone).
    void setDraw(const QString &period, const QStringList &regular, const QString &special);
    // Focus for a checked field: 0..5 a regular number, 6 the special number, else the period.
    void focusField(int field);
    // Changing the period clears the numbers when on.
    void setPeriodClearsNumbers(bool on) { m_periodClears = on; }

Q_SIGNALS:
    void entered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_year;
    QLineEdit *m_period;
    QList<QLineEdit *> m_regular;
    QLineEdit *m_special;
    QList<QLineEdit *> m_order;
    bool m_periodClears = false;
    bool m_filling = false;
};

} // namespace lhc
