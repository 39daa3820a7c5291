#pragma once

#include "entry/ChatImport.h"
#include "entry/ChatPreview.h"
#include "entry/EntryDialog.h"

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace lhc {

// "接收文本数据": a chat text read under a chosen text format and booked as orders for the main
// window's name, with the list of formats and their maintenance. Beside the text it previews
// the orders that "接收" would book, or shows why the text is refused; a format read leniently
// ("宽松识别") also shows the strict text the orders come from, its rewritten lines marked.
class Tfrm_QQRec : public EntryDialog {
    Q_OBJECT
public:
    explicit Tfrm_QQRec(EntryHost host, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void takeName() override;

private:
    QWidget *buildFormats();
    QWidget *buildText();
    void reloadFormats();
    void selectFormat(int row);
    void startEditing(bool adding);
    void stopEditing();
    void saveFormat();
    void deleteFormat();
    // The format the text is read under; nullopt when no format is selected.
    std::optional<ChatFormat> activeFormat() const;
    ChatOrders buildOrders() const;
    void updatePreview();
    void showReading(const ChatPreview &preview);
    void setLenient(bool lenient);
    void receive();

    std::optional<ChatFormat> m_format;
    QString m_formatSelected; // the name of the format m_format was read from
    bool m_adding = false;
    QLabel *m_name;
    QListWidget *m_formats;
    QLineEdit *m_formatName;
    QLineEdit *m_separator;
    QLineEdit *m_terminator;
    QPushButton *m_add;
    QPushButton *m_edit;
    QPushButton *m_delete;
    QPushButton *m_save;
    QPushButton *m_cancelEdit;
    QPlainTextEdit *m_text;
    QCheckBox *m_negate;
    QCheckBox *m_lenient;
    QTableWidget *m_strict;
    QTableWidget *m_preview;
    QLabel *m_previewTotal;
    QLabel *m_previewError;
    QTimer *m_previewTimer;
};

} // namespace lhc
