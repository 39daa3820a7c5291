#pragma once

#include "settle/Statement.h"

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QRadioButton;

namespace lhc {

class SidePicker;

// The client statement (客户清单): everything one client or dealer has bet in the period, as text
// to save, copy, print or save as PDF.
class Tfrm_khqd : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_khqd(QWidget *parent = nullptr);

    void pressSide(const QString &level);
    QStringList lines() const { return m_lines; }
    QString selectedName() const;
    // The statement's title on paper: "客户清单 – " and the name.
    QString printTitle() const;

private:
    void build();
    void save();
    void copy();
    void print();
    void savePdf();

    SidePicker *m_picker;
    QListWidget *m_names;
    QRadioButton *m_byZodiac;
    QRadioButton *m_byAmount;
    QPlainTextEdit *m_text;
    QStringList m_lines;
};

} // namespace lhc
