/*
 * Turns a linked-number bet into its combinations. prepare reduces the input to distinct items and
 * rows of indices into them. One of three walks (subsets, walkConsecutive, picks) then turns those
 * rows into index tuples for the chosen mode, and Generator collects the tuples into a
 * CombinationList. CountCombinations repeats the preparation to count in advance; GetZh passes
 * that count to the generator to reserve memory and report progress. Items are stored as byte
 * indices, and deduplication uses a 64-bit set of indices, so any input with more than 64 distinct
 * items is refused.
 */
#include "entry/Combinations.h"

#include "app/Settings.h"
#include "entry/LinkedInput.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace lhc {

namespace {

// A count that would overflow 64 bits is returned as this value instead of wrapping.
constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();
// Indices 0–63 also fit the quint8 stored for each item.
constexpr int kMostItems = 64; // a combination is also a 64-bit set of item indices
// Cancellation and progress are checked once every 32768 tuples offered to the generator.
constexpr std::uint64_t kProgressStep = 1 << 15;

std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b)
{
    // b > max / a means a * b would exceed the maximum; a == 0 skips that division and gives 0.
    // Example: a = b = 2^32 gives max / a = 2^32 − 1 < b, so the result saturates.
    if (a != 0 && b > kSaturated / a)
        return kSaturated;
    return a * b;
}

// The input reduced to rows of distinct items. Repeats never change which combinations come first
// (the first occurrence of every value is also the earliest pick), so they are dropped up front.
struct Prepared {
    QStringList items;      // all distinct items, in order of first appearance
    QList<QList<int>> rows; // indices into items
    bool valid = false;
};

Prepared prepare(const CombinationInput &in)
{
    Prepared p;
    // k <= 0 leaves valid false, so both counting and generation give nothing.
    if (in.k <= 0)
        return p;
    QList<QStringList> rows;
    switch (in.mode) {
    case InputMode::Compound:
        rows << FirstOccurrences(in.bankers);
        break;
    case InputMode::Consecutive:
        rows << in.bankers; // the walk itself skips repeats inside a group
        break;
    case InputMode::BankerDrag: {
        const QStringList bankers = CutBankers(FirstOccurrences(in.bankers), in.k, in.mode);
        QStringList drags;
        // A drag that is also a banker is dropped, so the drag row never repeats an item of the
        // banker row.
        for (const QString &d : FirstOccurrences(in.drags))
            if (!bankers.contains(d))
                drags << d;
        rows << bankers << drags;
        break;
    }
    case InputMode::CompoundBankerDrag:
        rows << FirstOccurrences(in.bankers);
        // With k == 2 the single drag list is the second row; otherwise each saved drag group is
        // one row after the bankers.
        if (in.k == 2)
            rows << FirstOccurrences(in.drags);
        else
            for (const QStringList &g : in.dragGroups)
                rows << FirstOccurrences(g);
        if (rows.size() != in.k)
            return p; // nothing until every drag group is saved
        break;
    }
    // The same text gets the same index in every row, numbered by first appearance across the
    // rows: rows [A,B],[B,C] give items A,B,C and rows [0,1],[1,2].
    for (const QStringList &row : std::as_const(rows)) {
        QList<int> indices;
        for (const QString &item : row) {
            qsizetype i = p.items.indexOf(item);
            if (i < 0) {
                i = p.items.size();
                p.items << item;
            }
            indices << int(i);
        }
        p.rows << indices;
    }
    // Empty input is still valid, with no items.
    p.valid = p.items.size() <= kMostItems;
    return p;
}

// Consecutive input: groups of k filled in order, an item already in the group skipped.
template <typename Emit> void walkConsecutive(const QList<int> &row, int k, Emit emit)
{
    std::vector<quint8> group;
    for (int item : row) {
        // A group shorter than k at the end of the row is never emitted. Example with k = 3 and
        // A,B,A,C,D: the second A is skipped, A,B,C is emitted, and D is left over.
        if (std::find(group.begin(), group.end(), quint8(item)) != group.end())
            continue;
        group.push_back(quint8(item));
        if (int(group.size()) == k) {
            if (!emit(group.data()))
                return;
            group.clear();
        }
    }
}

class Generator {
public:
    // The control is held by reference, so it must outlive the generator; GetZh keeps both in one
    // scope.
    Generator(const Prepared &p, int k, const GenerationControl &control, std::uint64_t total)
        : m_list(k, p.items), m_control(control), m_total(total)
    {}

    // False when the caller should stop (cancelled).
    bool emit(const quint8 *indices, bool deduplicate)
    {
        // The bit set ignores order, so A,B and B,A count as the same combination and only the
        // first is kept. A dropped tuple still counts toward progress.
        if (deduplicate) {
            std::uint64_t set = 0;
            for (int i = 0; i < m_list.k(); ++i)
                set |= std::uint64_t(1) << indices[i];
            if (!m_seen.insert(set).second)
                return tick();
        }
        m_list.append(indices);
        return tick();
    }

    bool cancelled() const { return m_cancelled; }
    CombinationList take() { return std::move(m_list); }
    void reserve(std::uint64_t rows) { m_list.reserve(qsizetype(rows)); }

private:
    bool tick()
    {
        // m_done counts every offered tuple, kept or not.
        if (++m_done % kProgressStep != 0)
            return true;
        if (m_control.cancel && m_control.cancel->load(std::memory_order_relaxed)) {
            m_cancelled = true;
            return false;
        }
        if (m_control.progress)
            m_control.progress(std::min(m_done, m_total), m_total);
        return true;
    }

    CombinationList m_list;
    const GenerationControl &m_control;
    std::uint64_t m_total;
    std::uint64_t m_done = 0;
    bool m_cancelled = false;
    std::unordered_set<std::uint64_t> m_seen;
};

// Every `choose`-subset of `pool` in index order, each after the fixed prefix.
template <typename Emit> void subsets(const QList<int> &prefix, const QList<int> &pool, int choose, Emit emit)
{
    // Standard lexicographic enumeration of positions c into pool. choose == 0 emits the prefix
    // once; choose < 0 or choose > n emits nothing.
    const int n = int(pool.size());
    if (choose < 0 || choose > n)
        return;
    std::vector<quint8> combo(prefix.size() + choose);
    for (qsizetype i = 0; i < prefix.size(); ++i)
        combo[i] = quint8(prefix[i]);
    std::vector<int> c(choose);
    for (int i = 0; i < choose; ++i)
        c[i] = i;
    while (true) {
        for (int i = 0; i < choose; ++i)
            combo[prefix.size() + i] = quint8(pool[c[i]]);
        if (!emit(combo.data()))
            return;
        // Finds the rightmost position below its maximum n − choose + i, advances it and packs the
        // later positions after it. With n = 4 and choose = 2 this gives
        // (0,1),(0,2),(0,3),(1,2),(1,3),(2,3), then i reaches −1 and the walk stops.
        int i = choose - 1;
        while (i >= 0 && c[i] == n - choose + i)
            --i;
        if (i < 0)
            return;
        ++c[i];
        for (int j = i + 1; j < choose; ++j)
            c[j] = c[j - 1] + 1;
    }
}

// One item from each row, the first row outermost; picks that repeat an item are left out.
template <typename Emit> void picks(const QList<QList<int>> &rows, Emit emit)
{
    const int k = int(rows.size());
    // An empty row means no pick is possible.
    for (const QList<int> &row : rows)
        if (row.isEmpty())
            return;
    std::vector<int> pos(k, 0);
    std::vector<quint8> combo(k);
    while (true) {
        std::uint64_t used = 0;
        bool repeats = false;
        for (int r = 0; r < k; ++r) {
            const int item = rows[r][pos[r]];
            // A 64-bit mask of the items used so far spots a pick that takes the same item twice.
            // Rows [A,B],[A,C] give A,C then B,A then B,C; A,A is skipped.
            repeats = repeats || (used >> item & 1);
            used |= std::uint64_t(1) << item;
            combo[r] = quint8(item);
        }
        if (!repeats && !emit(combo.data()))
            return;
        int r = k - 1;
        // Advances like an odometer: the last row turns fastest, and each row that wraps to 0
        // carries into the row before it.
        while (r >= 0 && ++pos[r] == int(rows[r].size())) {
            pos[r] = 0;
            --r;
        }
        if (r < 0)
            return;
    }
}

} // namespace

CombinationList::CombinationList(int k, QStringList items) : m_k(k), m_items(std::move(items)) {}

QStringList CombinationList::at(qsizetype row) const
{
    QStringList out;
    for (int i = 0; i < m_k; ++i)
        out << m_items.at(m_indices[size_t(row) * size_t(m_k) + size_t(i)]);
    return out;
}

QString CombinationList::text(qsizetype row) const
{
    return at(row).join(QLatin1Char(','));
}

void CombinationList::append(const quint8 *indices)
{
    m_indices.insert(m_indices.end(), indices, indices + m_k);
}

void CombinationList::removeRows(QList<qsizetype> rows)
{
    // Sorting and removing repeats lets one pass match the doomed rows in order. Out-of-range
    // indices never match a row, so they have no effect.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    size_t write = 0;
    qsizetype next = 0;
    const qsizetype count = size();
    for (qsizetype row = 0; row < count; ++row) {
        if (next < rows.size() && rows[next] == row) {
            ++next;
            continue;
        }
        // Kept rows are moved down in place and keep their order. write never exceeds row * k, so
        // each copy reads a row that has not yet been overwritten.
        std::copy_n(m_indices.begin() + ptrdiff_t(size_t(row) * size_t(m_k)), m_k,
                    m_indices.begin() + ptrdiff_t(write));
        write += size_t(m_k);
    }
    m_indices.resize(write);
}

QString CombinationList::itemsText() const
{
    QString out;
    qsizetype itemWidth = 0;
    for (const QString &item : m_items)
        itemWidth = std::max(itemWidth, item.size());
    // The estimate per row is k items with a separator each, plus two quotes and the comma between
    // rows. Output looks like "01,02","01,03".
    out.reserve(size() * (m_k * (itemWidth + 1) + 3));
    for (qsizetype row = 0; row < size(); ++row) {
        if (row > 0)
            out += QLatin1Char(',');
        out += QLatin1Char('"');
        for (int i = 0; i < m_k; ++i) {
            if (i > 0)
                out += QLatin1Char(',');
            out += m_items.at(m_indices[size_t(row) * size_t(m_k) + size_t(i)]);
        }
        out += QLatin1Char('"');
    }
    return out;
}

std::uint64_t Binomial(int n, int k)
{
    if (k < 0 || n < 0 || k > n)
        return 0;
    // C(n,k) = C(n,n−k), so fewer steps are needed.
    k = std::min(k, n - k);
    unsigned __int128 result = 1;
    for (int i = 0; i < k; ++i) {
        // After step i the value is C(n,i+1), and the 128-bit intermediate holds the product
        // before the division. Example C(5,2): 1·5/1 = 5, then 5·4/2 = 10.
        result = result * unsigned(n - i) / unsigned(i + 1); // exact: a product of i+1 consecutive numbers
        if (result > kSaturated)
            return kSaturated;
    }
    return std::uint64_t(result);
}

std::uint64_t CountCombinations(const CombinationInput &in)
{
    const Prepared p = prepare(in);
    if (!p.valid)
        return 0;
    switch (in.mode) {
    case InputMode::Compound:
        return Binomial(int(p.rows[0].size()), in.k);
    case InputMode::Consecutive: {
        std::uint64_t groups = 0;
        walkConsecutive(p.rows[0], in.k, [&](const quint8 *) { return ++groups, true; });
        return groups;
    }
    case InputMode::BankerDrag:
        // Fills the k − bankers places from the drags. When there are more bankers than k, the
        // negative choice makes Binomial return 0.
        return Binomial(int(p.rows[1].size()), in.k - int(p.rows[0].size()));
    case InputMode::CompoundBankerDrag: {
        // The product of the row sizes saturates instead of wrapping.
        std::uint64_t product = 1;
        for (const QList<int> &row : p.rows)
            product = saturatingProduct(product, std::uint64_t(row.size()));
        return product;
    }
    }
    return 0;
}

std::uint64_t CombinationBound()
{
    return std::uint64_t(Settings::instance().integer(Key::ZHMAX));
}

QString CombinationBoundMessage(std::uint64_t count, std::uint64_t bound)
{
    if (count <= bound)
        return {};
    return QStringLiteral("当前输入共有 %1 注组合，超过了 %2 注的上限，请减少号码后再试。")
        .arg(QString::number(count), QString::number(bound));
}

CombinationList GetZh(const CombinationInput &in, const GenerationControl &control, bool *cancelled)
{
    // *cancelled is cleared first, so it is only true when this call was cancelled.
    if (cancelled)
        *cancelled = false;
    const Prepared p = prepare(in);
    if (!p.valid)
        return CombinationList(in.k, {});
    // prepare runs again inside CountCombinations; total feeds both the reservation and the
    // progress reports.
    const std::uint64_t total = CountCombinations(in);
    Generator gen(p, in.k, control, total);
    switch (in.mode) {
    case InputMode::Compound:
        // Memory is reserved only where every tuple is kept and total is the exact row count.
        gen.reserve(total);
        subsets({}, p.rows[0], in.k, [&](const quint8 *c) { return gen.emit(c, false); });
        break;
    case InputMode::Consecutive:
        // Consecutive and CompoundBankerDrag can produce the same item set more than once, so
        // these two walks deduplicate.
        walkConsecutive(p.rows[0], in.k, [&](const quint8 *c) { return gen.emit(c, true); });
        break;
    case InputMode::BankerDrag:
        gen.reserve(total);
        subsets(p.rows[0], p.rows[1], in.k - int(p.rows[0].size()),
                [&](const quint8 *c) { return gen.emit(c, false); });
        break;
    case InputMode::CompoundBankerDrag:
        picks(p.rows, [&](const quint8 *c) { return gen.emit(c, true); });
        break;
    }
    if (gen.cancelled()) {
        if (cancelled)
            *cancelled = true;
        return CombinationList(in.k, {});
    }
    // A finished run always ends with one done == total report.
    if (control.progress)
        control.progress(total, total);
    return gen.take();
}

} // namespace lhc
