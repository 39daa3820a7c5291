#pragma once

// The play types of the linked-number dialog (平码/平特): combination size, the kind of item
// picked and the rule text, and which controls each type and input mode enables.

#include <QList>
#include <QString>

namespace lhc {

// The kind of item a play type picks (`kyfz`): "All" numbers, "None" (the sum types), "生肖"
// animals, "尾数" tails.
enum class ItemKind { Numbers, None, Animals, Tails };

// How the picked items form combinations (`RdgSrfs`).
enum class InputMode { Compound = 0, Consecutive = 1, BankerDrag = 2, CompoundBankerDrag = 3 };

struct PlayType {
    QString caption; // "二全中", "平特二肖", …
    int k = 0;       // items per combination (`yxgs`); 0 for the sum types
    ItemKind kind = ItemKind::Numbers;
    QString rule; // shown under the play type buttons
    // 平码 family (numbers and sums) or 特平 family (animals and tails).
    bool regularFamily() const { return kind == ItemKind::Numbers || kind == ItemKind::None; }
    bool isSum() const { return kind == ItemKind::None; }
};

// Every play type in the order of the dialog's buttons.
const QList<PlayType> &linkedPlayTypes();
// The type of a caption; nullptr when there is none.
const PlayType *findPlayType(const QString &caption);

// The captions of the input modes.
QString InputModeCaption(InputMode mode);

// Which controls are enabled (`KjEnabled`), from k, the item kind and the input mode.
struct LinkedEnabling {
    bool inputModes = false; // RdgSrfs
    bool multiModes = false; // its entries 1–3
    bool bankerAnimals = false;
    bool bankerTails = false;
    bool bankerOthers = false;
    bool dragAnimals = false;
    bool dragTails = false;
    bool dragOthers = false;
    bool bankerReadOnly = false; // EditDm
    bool dragReadOnly = false;   // EditTm
    bool deletePanel = false;    // PanDel with "<<--删除一个"
    bool addDragGroup = false;   // "添加"
    bool focusAmount = false;    // else EditDm takes the focus
};
LinkedEnabling KjEnabled(int k, ItemKind kind, InputMode mode);

// "添加" saves the drag box as one more drag group in mode 3 with k ≥ 3, where the banker box and
// k − 1 groups make the k rows of a combination. Whether one more may join `held` saved groups;
// when not, the reason. Once it turns false after an addition the groups are complete.
bool CanAddDragGroup(int k, InputMode mode, qsizetype held, QString *refusal = nullptr);

} // namespace lhc
