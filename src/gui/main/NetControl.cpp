#include "main/NetControl.h"

#include "app/MsgBox.h"
#include "net/ExternalAddress.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace lhc {

NetControl::NetControl(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_button = new QPushButton(QStringLiteral("开启网络接收"));
    m_button->setObjectName(QStringLiteral("BtNet"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setProperty("tag", 0);
    m_serverPane = new QLabel(QStringLiteral("网络接收：已关闭"));
    m_serverPane->setObjectName(QStringLiteral("RzStatusPane3"));
    m_serverPane->setCursor(Qt::PointingHandCursor);
    m_serverPane->setToolTip(QStringLiteral("点击开启或断开网络接收"));
    m_addressPane = new QLabel(QStringLiteral("外网IP：鼠标点击此处获取"));
    m_addressPane->setObjectName(QStringLiteral("RzStatusPane5"));
    m_addressPane->setCursor(Qt::PointingHandCursor);
    m_serverPane->installEventFilter(this);
    m_addressPane->installEventFilter(this);
    connect(m_button, &QPushButton::clicked, this, &NetControl::toggleServer);
    showStopped();
}

NetControl::~NetControl() = default;

bool NetControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_addressPane) {
            lookUpExternalAddress();
            return true;
        }
        if (watched == m_serverPane) {
            toggleServer();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void NetControl::showStopped()
{
    m_button->setText(QStringLiteral("开启网络接收"));
    m_button->setStyleSheet(QStringLiteral("color: green"));
    m_button->setProperty("tag", 0);
    m_serverPane->setText(QStringLiteral("网络接收：已关闭"));
    m_serverPane->setStyleSheet(QString());
}

void NetControl::toggleServer()
{
    showInfo(QStringLiteral("网络接收服务暂不可用，将在后续版本中提供。"));
}

void NetControl::startRefreshListener()
{
}

void NetControl::lookUpExternalAddress()
{
    m_addressPane->setText(QStringLiteral("正在获取外网IP,请稍候..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString address = LookupExternalAddress(lookupPages());
    QApplication::restoreOverrideCursor();
    if (address.isEmpty()) {
        m_addressPane->setText(QStringLiteral("无法获取外网IP"));
        showInfo(QStringLiteral("无法获取外网IP，请从其它渠道获取。"));
        return;
    }
    m_addressPane->setText(QStringLiteral("外网IP：") + address);
    QApplication::clipboard()->setText(address);
    showInfo(QStringLiteral("您的外网IP是：") + address + QStringLiteral("，已复制至剪贴板。"));
}

} // namespace lhc
