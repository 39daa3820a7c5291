/*
 * Defines the starting content of a new database. defaultOddsScheme and defaultSpreadTypes are
 * each built once, by a lambda that initialises a function-local static, and are returned by
 * reference. insertDefaultRows writes, in this order: the host operator, one JJX row per number,
 * one btdh row per spread type, a text format, the short codes, the default odds rows, and then
 * the default client and dealer with their own copies of those odds. The copies are made by
 * reading back the odds rows inserted just before, so that order must stay.
 */
#include "store/DefaultData.h"

#include "domain/BetOrder.h"
#include "domain/PlayKinds.h"
#include "numbers/Groups.h"
#include "store/Database.h"
#include "store/Password.h"

namespace lhc {

const QList<DefaultOdds> &defaultOddsScheme()
{
    // Odds include the returned stake; rebates are percent of the stake.
    static const QList<DefaultOdds> scheme = [] {
        // Rows are appended in insertion order. The pl IDs follow this order, and the copies made
        // for the client and dealer keep it through ORDER BY ID. The total is 1 + 12 + 10 + 18 +
        // 12 + 10 + 19 = 82 rows.
        QList<DefaultOdds> s = {
            {QStringLiteral("特码"), 42, 10},
        };
        const QStringList sign = {QStringLiteral("一肖"), QStringLiteral("二肖"), QStringLiteral("三肖"),
                                  QStringLiteral("四肖"), QStringLiteral("五肖"), QStringLiteral("六肖")};
        const double signOdds[] = {11.5, 5.7, 3.8, 2.85, 2.25, 1.9};
        const double monkeyOdds[] = {9.2, 5.1, 3.5, 2.7, 2.15, 1.85};
        // Each count gets two rows, the plain name and the name with a suffix. Names and odds are
        // paired by index, so each odds array must be as long as its name list.
        for (int i = 0; i < 6; ++i) {
            s.append({sign[i], signOdds[i], 0});
            s.append({sign[i] + QStringLiteral("猴"), monkeyOdds[i], 0});
        }
        const QStringList tail = {QStringLiteral("一尾"), QStringLiteral("二尾"), QStringLiteral("三尾"),
                                  QStringLiteral("四尾"), QStringLiteral("五尾")};
        const double tailOdds[] = {9.2, 4.6, 3.05, 2.3, 1.85};
        const double tailZeroOdds[] = {11.5, 5.1, 3.3, 2.45, 1.95};
        // The same pairing by index for the five tail counts, the plain name and the name with the
        // suffix added.
        for (int i = 0; i < 5; ++i) {
            s.append({tail[i], tailOdds[i], 0});
            s.append({tail[i] + QStringLiteral("尾0"), tailZeroOdds[i], 0});
        }
        const QList<QPair<QString, double>> oneGroup = {
            {QStringLiteral("家禽野兽"), 1.95}, {QStringLiteral("男女肖"), 1.95},   {QStringLiteral("天地肖"), 1.95},
            {QStringLiteral("前后肖"), 1.95},   {QStringLiteral("阴阳肖"), 1.95},   {QStringLiteral("单双"), 1.95},
            {QStringLiteral("大小"), 1.95},     {QStringLiteral("大小单双"), 3.8},  {QStringLiteral("尾数大小"), 1.95},
            {QStringLiteral("头数"), 4.6},      {QStringLiteral("波段"), 2.8},      {QStringLiteral("波段单双"), 5.6},
            {QStringLiteral("波段大小"), 5.6},  {QStringLiteral("合数单双"), 1.95}, {QStringLiteral("合数大小"), 1.95},
            {QStringLiteral("内外围"), 1.95},   {QStringLiteral("五行"), 4.6},      {QStringLiteral("特段"), 1.95},
        };
        // Each of the 18 groups is one row, with its listed odds and no rebate.
        for (const auto &g : oneGroup)
            s.append({g.first, g.second, 0});
        const QStringList anySign = {QStringLiteral("平特一肖"), QStringLiteral("平特二肖"),
                                     QStringLiteral("平特三肖"), QStringLiteral("平特四肖"),
                                     QStringLiteral("平特五肖"), QStringLiteral("平特六肖")};
        const double anySignOdds[] = {2.0, 3.8, 9.5, 25, 70, 200};
        const double anyMonkeyOdds[] = {1.8, 3.4, 8.5, 22, 60, 180};
        // Six counts with two rows each, paired by index with the two odds arrays.
        for (int i = 0; i < 6; ++i) {
            s.append({anySign[i], anySignOdds[i], 0});
            s.append({anySign[i] + QStringLiteral("猴"), anyMonkeyOdds[i], 0});
        }
        const QStringList anyTail = {QStringLiteral("平特一尾"), QStringLiteral("平特二尾"), QStringLiteral("平特三尾"),
                                     QStringLiteral("平特四尾"), QStringLiteral("平特五尾")};
        const double anyTailOdds[] = {1.9, 3.6, 8.5, 22, 60};
        const double anyTailZeroOdds[] = {2.2, 4.3, 10.5, 27, 75};
        // Five counts with two rows each, paired by index with the two odds arrays.
        for (int i = 0; i < 5; ++i) {
            s.append({anyTail[i], anyTailOdds[i], 0});
            s.append({anyTail[i] + QStringLiteral("尾0"), anyTailZeroOdds[i], 0});
        }
        s += {
            {QStringLiteral("平码"), 7.8, 5},        {QStringLiteral("二全中"), 65, 10},
            {QStringLiteral("二中特中二"), 31, 10},  {QStringLiteral("二中特中特"), 51, 10},
            {QStringLiteral("三全中"), 650, 10},     {QStringLiteral("三中二中二"), 20, 10},
            {QStringLiteral("三中二中三"), 100, 10}, {QStringLiteral("特串"), 150, 10},
            {QStringLiteral("硬碰"), 300, 10},       {QStringLiteral("五不中"), 2.1, 0},
            {QStringLiteral("六不中"), 2.5, 0},      {QStringLiteral("七不中"), 3.0, 0},
            {QStringLiteral("八不中"), 3.6, 0},      {QStringLiteral("九不中"), 4.3, 0},
            {QStringLiteral("十不中"), 5.2, 0},      {QStringLiteral("总大"), 1.95, 0},
            {QStringLiteral("总小"), 1.95, 0},       {QStringLiteral("总单"), 1.95, 0},
            {QStringLiteral("总双"), 1.95, 0},
        };
        return s;
    }();
    return scheme;
}

const QStringList &defaultSpreadTypes()
{
    static const QStringList types = [] {
        QStringList t;
        // The list starts with six entries from signCountKind(1..6) and five from
        // tailCountKind(1..5).
        for (int k = 1; k <= 6; ++k)
            t << signCountKind(k);
        for (int k = 1; k <= 5; ++k)
            t << tailCountKind(k);
        // Then come the categories that have a positive mostItems, except the two named here, in
        // categoryTable() order. The two fixed names close the list.
        for (const CategoryRow &c : categoryTable())
            if (c.mostItems > 0 && c.name != QStringLiteral("生肖") && c.name != QStringLiteral("尾数"))
                t << c.name;
        t << QStringLiteral("特段") << QStringLiteral("其它");
        return t;
    }();
    return types;
}

// Opens no transaction itself. If one insert throws, the rows already written stay unless the
// caller rolls back.
void insertDefaultRows()
{
    Database &db = Database::instance();
    // Only the hash of the default password is stored, in the format that verifyPassword reads.
    db.exec(QStringLiteral("INSERT INTO users (操作员, 密码) VALUES (?, ?)"),
            {kHostOperator, hashPassword(kDefaultOperatorPassword)});

    // Adds 49 rows, one per number, each with the value 5000.
    for (int n = 1; n <= 49; ++n)
        db.exec(QStringLiteral("INSERT INTO JJX (号码, 警戒线) VALUES (?, ?)"), {numberText(n), 5000});

    // Bundle-special spread: bundles that can tie on 49 spread by rate with half a share on 49,
    // the rest evenly.
    const QStringList tieTypes = {QStringLiteral("单双"),     QStringLiteral("大小"),   QStringLiteral("合数单双"),
                                  QStringLiteral("合数大小"), QStringLiteral("内外围"), QStringLiteral("家禽野兽"),
                                  QStringLiteral("阴阳肖"),   QStringLiteral("前后肖"), QStringLiteral("六肖"),
                                  QStringLiteral("五尾"),     QStringLiteral("特段")};
    // A type in tieTypes gives the row (type, -1, "49", 50, 40, 0); any other type gives (type, 0,
    // "", 50, 40, -1). A name in tieTypes that is not a spread type gets no row.
    for (const QString &type : defaultSpreadTypes()) {
        const bool tie = tieTypes.contains(type);
        db.exec(QStringLiteral("INSERT INTO btdh (包特类型, 打和, 打和码, 打和码摊入率, 摊入率, 平均摊入) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {type, tie ? -1 : 0, tie ? QStringLiteral("49") : QString(), 50, 40, tie ? 0 : -1});
    }

    db.exec(QStringLiteral("INSERT INTO StrJgf (格式名称, 间隔符, 结束符, 格式举例) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("默认格式"), QStringLiteral("="), QStringLiteral(" "),
             QStringLiteral("01=20 02=30 龙=100")});

    // Short codes: 51-62 the signs, 70-79 the tails, 80-84 the heads, 85-87 the waves, 88-92 the elements,
    // 93-96 big/small/odd/even; the other groups of the code dialog start without a code.
    QList<QPair<QString, QString>> codes;
    // Codes follow the order that groupsOfCategory returns, counting up from 51.
    const QStringList signs = groupsOfCategory(QStringLiteral("生肖"));
    for (int i = 0; i < signs.size(); ++i)
        codes.append({signs[i], QString::number(51 + i)});
    // Heads 头0 to 头4 get 80 to 84, and tails 尾0 to 尾9 get 70 to 79.
    for (int i = 0; i <= 4; ++i)
        codes.append({QStringLiteral("头%1").arg(i), QString::number(80 + i)});
    for (int i = 0; i <= 9; ++i)
        codes.append({QStringLiteral("尾%1").arg(i), QString::number(70 + i)});
    const QStringList waves = {QStringLiteral("红波"), QStringLiteral("红单"), QStringLiteral("红双"),
                               QStringLiteral("红大"), QStringLiteral("红小"), QStringLiteral("绿波"),
                               QStringLiteral("绿单"), QStringLiteral("绿双"), QStringLiteral("绿大"),
                               QStringLiteral("绿小"), QStringLiteral("蓝波"), QStringLiteral("蓝单"),
                               QStringLiteral("蓝双"), QStringLiteral("蓝大"), QStringLiteral("蓝小")};
    // Only the three whole-wave names get a code (85, 86, 87). The other twelve wave groups are
    // inserted with an empty code.
    for (const QString &w : waves)
        codes.append({w,
                      w == QStringLiteral("红波")       ? QStringLiteral("85")
                          : w == QStringLiteral("绿波") ? QStringLiteral("86")
                          : w == QStringLiteral("蓝波") ? QStringLiteral("87")
                                                        : QString()});
    const QStringList elements = groupsOfCategory(QStringLiteral("五行"));
    // The elements count up from 88, in the order groupsOfCategory returns them.
    for (int i = 0; i < elements.size(); ++i)
        codes.append({elements[i], QString::number(88 + i)});
    const QStringList common = {QStringLiteral("大"),   QStringLiteral("小"),   QStringLiteral("单"),
                                QStringLiteral("双"),   QStringLiteral("大单"), QStringLiteral("小单"),
                                QStringLiteral("大双"), QStringLiteral("小双"), QStringLiteral("合大"),
                                QStringLiteral("合小"), QStringLiteral("合单"), QStringLiteral("合双"),
                                QStringLiteral("内围"), QStringLiteral("外围"), QStringLiteral("家禽"),
                                QStringLiteral("野兽"), QStringLiteral("男肖"), QStringLiteral("女肖"),
                                QStringLiteral("阴肖"), QStringLiteral("阳肖")};
    // The first four entries get 93 to 96, and the remaining sixteen get an empty code.
    for (int i = 0; i < common.size(); ++i)
        codes.append({common[i], i < 4 ? QString::number(93 + i) : QString()});
    // Every entry is inserted, including those with an empty code, so each group has its own xmdm
    // row.
    for (const auto &c : codes)
        db.exec(QStringLiteral("INSERT INTO xmdm (名称, 代码) VALUES (?, ?)"), {c.first, c.second});

    // Writes each scheme row under the default scheme name, with the value -1 in 可用.
    for (const DefaultOdds &o : defaultOddsScheme())
        db.exec(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) VALUES (?, ?, ?, ?, ?)"),
                {kDefaultScheme, o.playType, o.odds, o.rebate, -1});

    for (const auto &[name, level] :
         {std::pair{kDefaultClient, kLevelClient}, std::pair{kDefaultDealer, kLevelDealer}}) {
        db.exec(QStringLiteral("INSERT INTO khlb (级别, 姓名, 排序) VALUES (?, ?, ?)"), {level, name, 0});
        // Copies every default-scheme row under the new name, in ID order. This must come after
        // the scheme rows above are inserted, or it would copy nothing.
        db.exec(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) "
                               "SELECT ?, 玩法, 赔率, 回水, 可用 FROM pl WHERE 姓名 = ? ORDER BY ID"),
                {name, kDefaultScheme});
    }
}

} // namespace lhc
