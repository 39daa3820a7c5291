#include "main/MainWindowWidths.h"

#include "main/RiskGrid.h"
#include "widgets/FigureWidths.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>

namespace lhc {

namespace {

struct FigureLabel {
    const char *name;
    const char *caption; // the text before the figure
    FigureKind kind;
};

const FigureLabel kFigureLabels[] = {
    {"LeSmHj", "散码合计：", FigureKind::Total},
    {"LesmGs", "下注个数：", FigureKind::Count},
    {"LeHz", "合计：", FigureKind::Total},
    {"StGs", "", FigureKind::Count},
    {"StYl", "", FigureKind::Count},
    {"StKs", "", FigureKind::Count},
    {"StFx", "", FigureKind::Risk},
    {"LeWjBthz", "当前包特合计:", FigureKind::Total},
    {"leWjPlmhz", "当前平码合计:", FigureKind::Total},
    {"LeHzBthz", "汇总合计:", FigureKind::Total},
    {"LeHzPmhz", "汇总合计:", FigureKind::Total},
};

// The name column is as wide as its widest button needs (two level buttons share a row), and
// wide enough for the name total's second line: the line breaks before the last character of
// "总额：" at the latest, so that line holds "额：" and the largest total.
int namesColumnWidth(const QWidget *column)
{
    int total = 0;
    if (const auto *label = column->findChild<QLabel *>(QStringLiteral("StxtWjHz"))) {
        const QMargins m = label->contentsMargins();
        total = figureTextWidth(label->font(), FigureKind::Total, QStringLiteral("额：")) + m.left() + m.right() +
            2 * label->margin();
    }
    int widest = 0;
    int levelRow = 0;
    for (const QAbstractButton *b : column->findChildren<QAbstractButton *>()) {
        const int w = buttonWidthFor(b, textWidth(b->font(), QString(b->text()).remove(QLatin1Char('&'))));
        if (b->objectName().startsWith(QStringLiteral("SpdBtn")))
            levelRow += w;
        else
            widest = std::max(widest, w);
    }
    const int spacing = column->layout() ? column->layout()->spacing() : 0;
    return std::max({widest, levelRow + spacing, total});
}

} // namespace

void fitMainWindowWidths(QWidget *window)
{
    for (const FigureLabel &f : kFigureLabels)
        if (auto *label = window->findChild<QLabel *>(QString::fromLatin1(f.name)))
            fitFigures(label, QString::fromUtf8(f.caption), f.kind);
    if (auto *names = window->findChild<QWidget *>(QStringLiteral("PanelNames")))
        keepWideEnough(names, namesColumnWidth, Fit::Exactly);
}

void refitMainWindowWidths(QWidget *window)
{
    refitWidths(window);
    if (auto *grid = window->findChild<RiskGrid *>())
        grid->fitColumns();
}

} // namespace lhc
