/*
 * Gives Qt's file dialog a file list whose size, type and date columns, and whose headers, are
 * written here in Chinese and in the dialogs' locale. FileListTexts sits as a proxy between the
 * dialog's file system model and its view. FileDialog installs that proxy and widens those three
 * columns to fit their text.
 */
#include "app/FileDialog.h"

#include "app/QtTranslations.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

namespace lhc {

namespace {

// The columns of QFileSystemModel: name, size, type, date modified.
enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn };

class FileListTexts : public QIdentityProxyModel {
public:
    // The locale is read once at construction, so a later change of the system locale doesn't
    // change an open list.
    explicit FileListTexts(QObject *parent) : QIdentityProxyModel(parent), m_locale(standardDialogLocale()) {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        // Only displayed text is rewritten: the name column, other roles such as icons, and any
        // source that isn't a QFileSystemModel pass through unchanged.
        if (role != Qt::DisplayRole || !files || index.column() == NameColumn)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case SizeColumn:
            // Folders show no size; a file gets one decimal in powers of 1024 labelled kB or MB,
            // e.g. 1536 bytes becomes "1.5 kB".
            return info.isDir() ? QString()
                                : m_locale.formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
        case TypeColumn:
            if (info.isDir())
                return QStringLiteral("文件夹");
            // A file "a.Lqx" shows as "Lqx 文件"; a file without a suffix shows just "文件".
            return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix() + QStringLiteral(" 文件");
        case DateColumn:
            return m_locale.toString(info.lastModified(), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList titles = {QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"),
                                           QStringLiteral("修改日期")};
        // Vertical headers, other roles and sections past the four titles fall back to the source
        // model's headers.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles.size())
            return titles.at(section);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    QLocale m_locale;
};

} // namespace

FileDialog::FileDialog(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
    : QFileDialog(parent, caption, directory, filter)
{
    // The dialog owns the proxy; the tree view is looked up by Qt's internal object name, and the
    // resizing is skipped when no such child is found.
    setProxyModel(new FileListTexts(this));
    // Whole dates and sizes, however long the locale writes them.
    if (auto *view = findChild<QTreeView *>(QStringLiteral("treeView")))
        for (int column : {SizeColumn, TypeColumn, DateColumn})
            view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

} // namespace lhc
