/*
 * Builds the linked-number dialog's play types and derives which of its controls are enabled. The
 * table lists, per type, a caption, the items per combination, the item kind and the rule text. It
 * is built once, on the first call to linkedPlayTypes, and kept in a function-local static, so the
 * pointers that findPlayType returns stay valid for the rest of the run. KjEnabled derives the
 * dialog's control states from k, the item kind and the input mode. It also asks CanAddDragGroup,
 * with no groups held yet, whether the add button starts enabled.
 */
#include "entry/LinkedPlayTypes.h"

#include "app/Refusal.h"
#include "domain/PlayKinds.h"
#include "numbers/Groups.h"

namespace lhc {

namespace {

QList<PlayType> buildTable()
{
    // The seven number types come first; their position in this list is the position of their
    // button.
    QList<PlayType> t = {
        {QStringLiteral("平码"), 1, ItemKind::Numbers, QStringLiteral("选1个号码，下注号码如在6个平码里，视为中奖。")},
        {QStringLiteral("二全中"), 2, ItemKind::Numbers,
         QStringLiteral("选2个号码，2个号码号码都命中平码，视为中奖。")},
        {QStringLiteral("二中特"), 2, ItemKind::Numbers,
         QStringLiteral("选2个号码，2个号码都命中平码，视为2中特之中2；若其中1个是平码，1个是特码，视为2中特之中特；"
                        "其他情形视为不中奖。")},
        {QStringLiteral("三全中"), 3, ItemKind::Numbers, QStringLiteral("选3个号码，3个都命中平码，视为中奖。")},
        {QStringLiteral("三中二"), 3, ItemKind::Numbers,
         QStringLiteral(
             "选3个号码，若其中2个命中平码，视为3中2，若3个号码都命中平码，视为3中2之中3，其他情形视为不中奖。")},
        {QStringLiteral("硬碰"), 2, ItemKind::Numbers,
         QStringLiteral(
             "选2个号码，若第1个命中特码，第2个命中平码即为中奖(命中特码的必须是第1个，命中平码的必须是第2个)。")},
        {QStringLiteral("特串"), 2, ItemKind::Numbers,
         QStringLiteral("选2个号码，其中1个命中特码，1个命中平码即为中奖（位置不限）。")},
    };
    // n runs from 5 to 10, giving six "不中" types, each with k = n. The value 10 is spelled with
    // its own literal instead of going through ChineseDigit.
    for (int n = 5; n <= 10; ++n) {
        const QString digit = n == 10 ? QStringLiteral("十") : ChineseDigit(n);
        t << PlayType{digit + QStringLiteral("不中"), n, ItemKind::Numbers,
                      QStringLiteral("选%1个号码，若%1个号码都不在本次开奖的7个号码中就算中奖。").arg(n)};
    }
    // The four sum types have k = 0 and ItemKind::None. KjEnabled therefore disables the input
    // modes and all banker boxes for them and gives the focus to the amount.
    t << PlayType{QStringLiteral("总大"), 0, ItemKind::None,
                  QStringLiteral("所有7个开奖号码的分数总和 大于 或 等于 175，视为中奖。")}
      << PlayType{QStringLiteral("总小"), 0, ItemKind::None,
                  QStringLiteral("所有7个开奖号码的分数总和 小于 或 等于 174，视为中奖。")}
      << PlayType{QStringLiteral("总单"), 0, ItemKind::None,
                  QStringLiteral("所有7个开奖号码的分数总和是『单数』， 视为中奖。")}
      << PlayType{QStringLiteral("总双"), 0, ItemKind::None,
                  QStringLiteral("所有7个开奖号码的分数总和是『双数』， 视为中奖。")};
    t << PlayType{QStringLiteral("平特一肖"), 1, ItemKind::Animals,
                  QStringLiteral("选1个生肖,那么平码6个和特码1个,也就是7个号码中有开出这个生肖的号码都算中奖。")};
    // The sign counts run 2 to 6 and the tail counts 2 to 5 below. isAnyPositionKind in OrderRules
    // accepts the same ranges, so a caption built here passes that check.
    for (int n = 2; n <= 6; ++n)
        t << PlayType{anyPositionKind(signCountKind(n)), n, ItemKind::Animals,
                      QStringLiteral("选%1个生肖,那么平码6个和特码1个,也就是7个号码中都有这%1个生肖就中奖。").arg(n)};
    t << PlayType{QStringLiteral("平特一尾"), 1, ItemKind::Tails,
                  QStringLiteral("选1个尾数,那么平码6个和特码1个,也就是7个号码中有开出这个尾数的都算中奖。")};
    for (int n = 2; n <= 5; ++n)
        t << PlayType{anyPositionKind(tailCountKind(n)), n, ItemKind::Tails,
                      QStringLiteral("选%1个尾数,那么平码6个和特码1个,也就是7个号码中都有这%1个尾数就中奖。").arg(n)};
    return t;
}

} // namespace

const QList<PlayType> &linkedPlayTypes()
{
    // A function-local static is initialised once, thread-safely, on the first call.
    static const QList<PlayType> table = buildTable();
    return table;
}

const PlayType *findPlayType(const QString &caption)
{
    // A linear search that returns the first caption match. The pointer points into the static
    // table, not at a copy.
    for (const PlayType &t : linkedPlayTypes())
        if (t.caption == caption)
            return &t;
    return nullptr;
}

QString InputModeCaption(InputMode mode)
{
    switch (mode) {
    case InputMode::Compound:
        return QStringLiteral("复式输入");
    case InputMode::Consecutive:
        return QStringLiteral("连续输入");
    case InputMode::BankerDrag:
        return QStringLiteral("常规胆拖输入(固定胆码、单拖)");
    case InputMode::CompoundBankerDrag:
        return QStringLiteral("复式胆拖输入(复式胆码、多拖)");
    }
    // Reached only for a value outside the four enumerators, which then gets an empty caption.
    return {};
}

LinkedEnabling KjEnabled(int k, ItemKind kind, InputMode mode)
{
    LinkedEnabling e;
    // With signs or tails, the banker box is read-only and the amount takes the focus, whatever k
    // is.
    const bool names = kind == ItemKind::Animals || kind == ItemKind::Tails;
    const bool dragModes = mode == InputMode::BankerDrag || mode == InputMode::CompoundBankerDrag;
    e.inputModes = k > 0;
    e.multiModes = k > 1;
    // The number types enable all three banker groups, animals only the animal group and tails
    // only the tail group. k = 0 enables none of them.
    e.bankerAnimals = k > 0 && (kind == ItemKind::Animals || kind == ItemKind::Numbers);
    e.bankerTails = k > 0 && (kind == ItemKind::Tails || kind == ItemKind::Numbers);
    e.bankerOthers = k > 0 && kind == ItemKind::Numbers;
    // Animal drags also need k ≥ 2; tail and other drags only need their banker group and a drag
    // mode.
    e.dragAnimals = e.bankerAnimals && dragModes && k >= 2;
    e.dragTails = e.bankerTails && dragModes;
    e.dragOthers = e.bankerOthers && dragModes;
    e.bankerReadOnly = k == 0 || names;
    // The two non-drag modes keep the drag box read-only, even when the banker box is editable.
    e.dragReadOnly = e.bankerReadOnly || mode == InputMode::Compound || mode == InputMode::Consecutive;
    e.deletePanel = names && mode == InputMode::Consecutive;
    // Passes zero held groups, so this is true only when the first extra group may be added.
    e.addDragGroup = CanAddDragGroup(k, mode, 0);
    e.focusAmount = k == 0 || names;
    return e;
}

bool CanAddDragGroup(int k, InputMode mode, qsizetype held, QString *refusal)
{
    // Only mode 3 with k ≥ 3 allows groups, up to k − 1 of them. For example, k = 4 gives most =
    // 3: held 0, 1 and 2 pass and held 3 is refused with "3 组拖码". In every other case most is 0,
    // so even the first group is refused.
    const int most = mode == InputMode::CompoundBankerDrag && k >= 3 ? k - 1 : 0;
    if (held < most)
        return true;
    return refuse(refusal,
                  QStringLiteral("当前输入方式只允许存在 ") + QString::number(most) + QStringLiteral(" 组拖码。"));
}

} // namespace lhc
