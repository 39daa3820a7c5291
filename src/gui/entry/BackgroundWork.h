#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace lhc {

// Runs `work` on a thread of its own while this thread keeps painting; a modal wait window with
// `label` shows when the work lasts more than a moment. Returns when the work is done.
void RunWithWaitWindow(QWidget *parent, const QString &label, const std::function<void()> &work);

} // namespace lhc
