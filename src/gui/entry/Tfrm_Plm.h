#pragma once

#include "entry/Combinations.h"
#include "entry/EntryDialog.h"

#include <QList>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace lhc {

class CombinationJob;
class CombinationModel;

// "平码/平特输入": a play type, banker and drag items typed or picked by group buttons, the
// combinations they form, and one order of all of them with the same amount each or one amount
// spread over them. Large inputs are counted first and refused above the bound (ZHMAX); the
// combinations are generated on a worker thread while the window stays responsive.
class Tfrm_Plm : public EntryDialog {
    Q_OBJECT
public:
    explicit Tfrm_Plm(EntryHost host, QWidget *parent = nullptr);

    // The combinations now listed.
    const CombinationList &combinations() const;
    bool isGenerating() const;

protected:
    void showEvent(QShowEvent *event) override;
    void takeName() override;

private:
    enum class Side { Banker, Drag };
    enum class ClearType { Banker = 0, Drag = 1, All = 2 };

    QWidget *buildPlayTypes();
    QWidget *buildInput();
    QGroupBox *buildSide(Side side);
    QWidget *buildList();
    QWidget *buildAmount();

    void choosePlayType(const QString &caption);
    void chooseMode(int index);
    void applyEnabling();
    void ClearInput(ClearType type);

    void bankerChanged();
    void dragChanged();
    void groupClicked(Side side, QPushButton *button);
    void bankerEnter();
    void dragEnter();
    void addDragGroup();
    void removeDragGroup(int row);
    void deleteLastItem();

    CombinationInput input() const;
    void regenerate();
    void generationFinished(bool cancelled);
    void showList(CombinationList list);
    void removeSelected();
    void copySelected();
    void submit(bool share);

    const PlayType *m_type = nullptr;
    InputMode m_mode = InputMode::Compound;
    QStringList m_bankers;
    QStringList m_drags;
    QList<QStringList> m_dragGroups;
    QString m_refusal; // why the input gives no list (above the bound), else empty

    QLabel *m_name;
    QLabel *m_typeLabel;
    QPlainTextEdit *m_rule;
    QButtonGroup *m_types;
    QGroupBox *m_modeBox;
    QList<QRadioButton *> m_modes;
    QLineEdit *m_banker;
    QLineEdit *m_drag;
    // Group buttons per side, each side panel by panel: animals, tails, others.
    QList<QPushButton *> m_bankerButtons[3];
    QList<QPushButton *> m_dragButtons[3];
    QListWidget *m_dragGroupList;
    QLabel *m_dragGroupCount;
    QPushButton *m_add;
    QListView *m_list;
    CombinationModel *m_model;
    QLabel *m_count;
    QLabel *m_info;
    QWidget *m_deletePanel;
    QWidget *m_wait;
    QProgressBar *m_progress;
    QLineEdit *m_amount;
    QPushButton *m_each;
    QPushButton *m_share;
    CombinationJob *m_job;
};

} // namespace lhc
