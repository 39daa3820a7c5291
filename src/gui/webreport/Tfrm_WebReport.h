#pragma once

#include "webreport/FieldScripts.h"
#include "webreport/WebSites.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWebEngineProfile;
class QWebEngineView;

namespace lhc {

class WebReportPage;

// "上报至网站": the single-number items of a report filled into a dealer's betting site in an
// embedded browser. The site list with its field maps, "检测" (are the 49 fields there) and "填入"
// (every amount into its field, the other fields emptied; with 自动提交 the site's submit button
// after a question). Kept by the keep/report screen once made.
class Tfrm_WebReport : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_WebReport(QWidget *parent = nullptr);
    ~Tfrm_WebReport() override;

    // Puts the items into the memo and shows the screen.
    void showItems(const QString &items);

    QWebEngineView *browser() const { return m_view; }

Q_SIGNALS:
    // A script's answer was shown (for whoever waits on the page).
    void scriptAnswered();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildSiteBar();
    QWidget *buildReportColumn();
    void reloadSites(int selectId);
    void siteChosen(int index);
    const WebSite *currentSite() const;
    void addSite();
    void editSite();
    void deleteSite();
    void go(const QString &typed);

    void itemsEdited();
    void check();
    void fill();
    void submit(const WebSite &site, const QList<WebReportItem> &items);
    // Runs a script in the program's own script world and hands its answer on.
    void runScript(const QString &script, std::function<void(const FieldReport &)> done);
    bool readyToRun(const WebSite **site);
    void showReport(const FieldReport &report);
    void setBusy(bool busy);
    void say(const QString &text, bool problem = false);
    void sayRefused(const QString &address);

    QList<WebSite> m_sites;
    WebSite m_opened; // the site whose address the browser was last sent to
    QList<WebReportItem> m_items;
    bool m_busy = false;

    QWebEngineProfile *m_profile;
    WebReportPage *m_page;
    QWebEngineView *m_view;         // WebBrowser
    QComboBox *m_siteBox;           // CbbSite
    QLineEdit *m_address;           // EtAddress
    QPlainTextEdit *m_memo;         // mmo
    QLabel *m_summary;              // LbSummary
    QTableWidget *m_fields;         // GridFields
    QCheckBox *m_autoSubmit;        // CbAutoSubmit
    QLabel *m_result;               // LbResult
    QList<QPushButton *> m_actions; // 检测, 填入: off while a script runs
};

} // namespace lhc
