#pragma once

// The combinations a linked-number bet covers (`GetZh`), counted before they are generated so
// that an input too large to handle is refused with its count instead of exhausting memory.

#include "entry/LinkedPlayTypes.h"

#include <QList>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace lhc {

// What the combinations are made of.
struct CombinationInput {
    int k = 0;
    InputMode mode = InputMode::Compound;
    QStringList bankers;           // the banker list (EditDm)
    QStringList drags;             // the drag list (EditTm), modes 2 and 3 with k = 2
    QList<QStringList> dragGroups; // the saved drag groups, mode 3 with k > 2
};

// Combinations of k items each, held compactly (one byte per item).
class CombinationList {
public:
    CombinationList() = default;
    CombinationList(int k, QStringList items);

    int k() const { return m_k; }
    qsizetype size() const { return m_k == 0 ? 0 : qsizetype(m_indices.size() / size_t(m_k)); }
    bool isEmpty() const { return size() == 0; }
    QStringList at(qsizetype row) const;
    QString text(qsizetype row) const; // "01,02"

    void append(const quint8 *indices);
    void reserve(qsizetype rows) { m_indices.reserve(size_t(rows) * size_t(m_k)); }
    // Removes the rows (any order, repeats ignored).
    void removeRows(QList<qsizetype> rows);

    // The order's item text: every combination between double quotes, separated by commas.
    QString itemsText() const;

private:
    int m_k = 0;
    QStringList m_items;           // distinct items; a combination stores their indices
    std::vector<quint8> m_indices; // size() * k
};

// Binomial coefficient, saturating at UINT64_MAX.
std::uint64_t Binomial(int n, int k);

// How many combinations the input gives: exact in modes 0–2; in mode 3 the number of picks, one
// item per row, which bounds the combinations from above (picks that repeat an item or an
// earlier combination are left out).
std::uint64_t CountCombinations(const CombinationInput &input);

// The most combinations one bet may cover (setting ZHMAX, default 1,000,000; a value below 1,000 reads as the default).
std::uint64_t CombinationBound();
// The refusal of an input above the bound; empty when the count is within it.
QString CombinationBoundMessage(std::uint64_t count, std::uint64_t bound);

// Progress and cancellation of a generation that runs off the user-interface thread.
struct GenerationControl {
    std::function<void(std::uint64_t done, std::uint64_t total)> progress; // called now and then
    const std::atomic_bool *cancel = nullptr;
};

// Generates the combinations in the order the input modes define, keeping the first of any
// combinations with the same items. Empty when cancelled (then `*cancelled` is set).
CombinationList GetZh(const CombinationInput &input, const GenerationControl &control = {}, bool *cancelled = nullptr);

} // namespace lhc
