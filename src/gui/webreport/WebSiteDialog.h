#pragma once

#include "webreport/WebSites.h"

#include <QDialog>

class QLineEdit;

namespace lhc {

// "增加"/"编辑" of the web-site reporting: a site's address, caption and field map. Saves through
// the site list on "确定" and stays open, with the reason, when the site is refused.
class WebSiteDialog : public QDialog {
    Q_OBJECT
public:
    WebSiteDialog(const WebSite &site, QWidget *parent = nullptr);

    // The site as saved (with its ID when it was new).
    const WebSite &site() const { return m_site; }

    void accept() override;

private:
    WebSite m_site;
    QLineEdit *m_address; // EtDoName
    QLineEdit *m_caption; // EtSzName
    QLineEdit *m_pattern; // EtNumberField
    QLineEdit *m_submit;  // EtSubmitButton
};

} // namespace lhc
