#pragma once

#include "domain/BetOrder.h"
#include "exposure/Allocation.h"
#include "exposure/CopyTexts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace lhc {

// One item of a report text and what it posts.
struct ReportEntry {
    QString text;   // as written in the text, e.g. 07=200, 二肖鼠牛=100, 五不中 03 04 05 06 07=100
    QString method; // bundle type, any-position prefix (一肖 …) or linked-number kind; empty for single numbers
    QString item;   // items as stored (comma list); the number for single numbers
    double amount = 0;
};

// One report text with its items and the order identifiers of the client rows it covers.
struct ReportText {
    PlayKind kind = PlayKind::Single;
    QList<ReportEntry> entries;
    QStringList rowIds; // read only for a posting

    bool isEmpty() const { return entries.isEmpty(); }
    QString heading() const;
    // The items joined by `separator`, without the heading (what the web-site reporting gets).
    QString items(QChar separator = QLatin1Char(' ')) const;
    // Heading, CR LF and the items joined by `separator`; empty when there are no items.
    QString text(QChar separator = QLatin1Char(' ')) const;
    // "散码个数:" count "   金额:" sum, and the likes; empty when there are no items.
    QString summary() const;
    double sum() const;
};

// The four texts in their order: single-number, bundle-special, regular, any-position.
struct ReportTexts {
    ReportText single{PlayKind::Single, {}, {}};
    ReportText bundle{PlayKind::Bundle, {}, {}};
    ReportText regular{PlayKind::Regular, {}, {}};
    ReportText anyPosition{PlayKind::AnyPosition, {}, {}};
    QStringList spreadBundleIds; // client bundle-special orders spread into single numbers, not yet reported

    QList<const ReportText *> all() const { return {&single, &bundle, &regular, &anyPosition}; }
    // The non-empty texts, each trimmed, separated by line breaks.
    QString memo() const;
};

// Which kinds a posting includes (the check group; only single numbers at start).
struct ReportKinds {
    bool single = true;
    bool bundle = false;
    bool regular = false;
    bool anyPosition = false;
    bool includes(PlayKind kind) const;
    static ReportKinds everything() { return {true, true, true, true}; }
    // Parses "散码,包特,平码,平特" (also the captions "散码数据" …); false on an unknown word.
    static bool parse(const QString &text, ReportKinds *kinds);
};

// `withRowIds` also reads the order identifiers of the client rows each text covers (and of the
// spread bundle-special rows), which only a posting needs to stamp them.
ReportText LoadSmsj(const QList<AllocRow> &rowsInOrder);
ReportText LoadBtsj(bool withRowIds = false);
ReportText LoadPmsj(bool withRowIds = false);
ReportText LoadPtsj(bool withRowIds = false);
ReportTexts loadMemoData(const QList<AllocRow> &rowsInOrder, bool withRowIds = false);

// The separator of copied report items (JSF: 0 comma, 1 blank).
QChar reportCopySeparator();

// The copy buttons (CopyOutcome of the exposure copies); the warning's caption is "注意".
CopyOutcome copyReportText(const ReportText &text, QChar separator);
CopyOutcome copyAllReportTexts(const ReportTexts &texts, QChar separator);
CopyOutcome copyKeepText(const Allocation &allocation, QChar separator);

// The single-number items for the web-reporting screen: the text without its heading.
QString webReportItems(const ReportText &single);

// How the orders of a batch reach the database: the check before posting and the posting
// itself, which must write within the caller's open transaction.
struct OrderChannel {
    std::function<bool(TXzRec &order, QString *message)> prepare;
    std::function<TXzInfo(const TXzRec &order)> post;
};
// PrepareOrder and PostOrder; the posting's own transaction nests in the batch's.
OrderChannel postingOrderChannel();

// The question asked before a batch is posted.
QString reportConfirmQuestion(const QString &dealer);

struct ReportBatchOutcome {
    enum Status { Nothing, NoData, Posted, Failed };
    Status status = Nothing;
    QString sbdh;         // the batch's report order number when posted
    QString text;         // the posted text
    QString caption;      // of `message`
    QString message;      // "上报失败"/"下注失败" message when not posted
    QStringList refusals; // messages of orders that the dealer's check refused
    int postedOrders = 0;
};

// The four lists of a report text read back: "07=200"; "二肖|鼠,牛|100"; "五不中|03,04,05,06,07|100"
// or "总大|50"; "二肖|鼠,牛|30".
struct ParsedReport {
    QStringList single;
    QStringList bundle;
    QStringList linked;
    QStringList anyPosition;
};

// The orders of a batch: the single-number order first (also when it has no items; a group name
// counts once per number), then one order per bundle-special, any-position and linked-number entry.
QList<TXzRec> ordersFromParsedReport(const ParsedReport &parsed, const QString &sbdh);

// Posts one report batch to a dealer: the Ysbsj row, the orders and the stamps on the reported
// client rows, all or nothing.
ReportBatchOutcome postReportBatch(const QList<AllocRow> &rowsInOrder, const QString &dealer, const ReportKinds &kinds,
                                   const OrderChannel &channel);

} // namespace lhc
