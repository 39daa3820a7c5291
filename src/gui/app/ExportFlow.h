#pragma once

#include "admin/OrderHistory.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace lhc {

struct ExportChoice {
    QString name;
    ExportFormat format;
};

// The export button's save dialog ("导出/保存为"): the name typed and the format of the filter
// chosen; nothing when the operator cancels. Overwriting is asked later, of the name with the
// format's extension.
std::optional<ExportChoice> askExportFile(QWidget *parent);

// Writes the grid to `name`, which gets the format's extension when it lacks it. An existing file
// is replaced only after the question; the grid is made only once the file may be written. The
// outcome is shown in a message box.
void exportTo(const QString &name, ExportFormat format, const std::function<GridData()> &grid);

} // namespace lhc
