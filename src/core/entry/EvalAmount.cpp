// The arithmetic of amount boxes: a small recursive-descent evaluator with a nesting limit,
// so that no typed text can crash the program or exhaust its stack.
#include "entry/BetParser.h"

#include "app/Amount.h"

#include <cmath>
#include <optional>

namespace lhc {

namespace {

// Deeper parentheses than any amount needs; beyond it the text is refused.
constexpr int kMaxDepth = 64;
// Beyond 15 significant digits a double no longer holds whole amounts exactly.
constexpr double kLargest = 1e15;

// A recursive-descent parser over one text: sum handles + and −, product handles * and /,
// signedFactor handles unary signs, and factor handles parentheses or a number. Every intermediate
// result passes through checked.
class Evaluator {
public:
    explicit Evaluator(const QString &text) : m_text(text) {}

    // Fails unless the whole text was consumed, so "5x" or "1.2.3" is an error even though a
    // prefix parses.
    std::optional<double> run()
    {
        const auto value = sum(0);
        skipBlanks();
        if (!value || m_pos != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    // Only spaces and tabs are skipped; any other whitespace stops the parse and fails run.
    void skipBlanks()
    {
        while (m_pos < m_text.size() && (m_text.at(m_pos) == u' ' || m_text.at(m_pos) == u'\t'))
            ++m_pos;
    }

    bool take(char16_t c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // Rejects infinities, NaN and any magnitude of 1e15 or more, so no later step works with an
    // out-of-range value.
    static std::optional<double> checked(double v)
    {
        if (!std::isfinite(v) || std::fabs(v) >= kLargest)
            return std::nullopt;
        return v;
    }

    // Left-associative: "10-3-2" evaluates as (10−3)−2 = 5. Once a step fails, left becomes
    // nullopt and the loop ends.
    std::optional<double> sum(int depth)
    {
        auto left = product(depth);
        while (left) {
            if (take(u'+')) {
                const auto right = product(depth);
                left = right ? checked(*left + *right) : std::nullopt;
            } else if (take(u'-')) {
                const auto right = product(depth);
                left = right ? checked(*left - *right) : std::nullopt;
            } else {
                break;
            }
        }
        return left;
    }

    std::optional<double> product(int depth)
    {
        auto left = signedFactor(depth);
        while (left) {
            if (take(u'*')) {
                const auto right = signedFactor(depth);
                left = right ? checked(*left * *right) : std::nullopt;
            } else if (take(u'/')) {
                const auto right = signedFactor(depth);
                // A zero divisor fails the whole expression instead of producing an infinity.
                left = right && *right != 0 ? checked(*left / *right) : std::nullopt;
            } else {
                break;
            }
        }
        return left;
    }

    // Unary signs are read in a loop, so a long run of them costs no stack.
    std::optional<double> signedFactor(int depth)
    {
        bool negative = false;
        // "--5" toggles the sign twice and gives 5; "+-5" gives −5.
        while (true) {
            if (take(u'-'))
                negative = !negative;
            else if (!take(u'+'))
                break;
        }
        const auto value = factor(depth);
        if (!value)
            return std::nullopt;
        return negative ? -*value : *value;
    }

    std::optional<double> factor(int depth)
    {
        if (take(u'(')) {
            // depth grows only at an opening parenthesis, so 64 nested levels are accepted and the
            // 65th fails.
            if (depth >= kMaxDepth)
                return std::nullopt;
            const auto inner = sum(depth + 1);
            if (!inner || !take(u')'))
                return std::nullopt;
            return inner;
        }
        return number();
    }

    std::optional<double> number()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        qsizetype digits = 0;
        bool point = false;
        // Accepts at most one decimal point, so ".5" reads as 0.5. A lone "." has no digits and
        // fails.
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c >= u'0' && c <= u'9') {
                ++digits;
            } else if (c == u'.' && !point) {
                point = true;
            } else {
                break;
            }
            ++m_pos;
        }
        if (digits == 0)
            return std::nullopt;
        bool ok = false;
        const double v = m_text.mid(start, m_pos - start).toDouble(&ok);
        return ok ? checked(v) : std::nullopt;
    }

    // Held by reference, so the evaluator must not outlive the text; EvalAmount uses it only as a
    // temporary.
    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

QString EvalAmount(const QString &expr)
{
    // Blank text evaluates to "0", not "Error".
    if (expr.trimmed().isEmpty())
        return QStringLiteral("0");
    const auto value = Evaluator(expr).run();
    if (!value)
        return QStringLiteral("Error");
    // Turns a negative zero, such as from "-0", into 0.0 before formatting.
    return formatAmount(*value == 0 ? 0.0 : *value);
}

} // namespace lhc
