#pragma once

#include "exposure/ReportBatch.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace lhc {

// The report texts of the keep/report screen and their posting as a report batch: the memo, the
// copy buttons, the web-reporting hand-off and the group "上报至内置上庄" (dealer, kinds, "确定").
class ReportPanel : public QWidget {
    Q_OBJECT
public:
    explicit ReportPanel(QWidget *parent = nullptr);

    // Where the panel reads the allocation: its rows in the current order.
    void setAllocation(std::function<const Allocation &()> allocation, std::function<QList<AllocRow>()> orderedRows);
    // Rebuilds the report texts from the allocation and shows them.
    void loadMemoData();
    void clearMemo();
    // The dealers of the dealer box (local dealers first); the chosen one stays chosen.
    void fillDealers();
    const ReportTexts &texts() const { return m_texts; }

Q_SIGNALS:
    // A batch was posted: the screen and the main window reload.
    void posted();

private:
    void copy(const CopyOutcome &outcome);
    void post();
    ReportKinds checkedKinds() const;

    std::function<const Allocation &()> m_allocation;
    std::function<QList<AllocRow>()> m_orderedRows;
    ReportTexts m_texts;
    QPlainTextEdit *m_memo;
    QComboBox *m_dealers;
    QList<QCheckBox *> m_kinds;
};

} // namespace lhc
