/*
 * Reads the web view's certificate chain and private key from two PEM files and builds a server
 * TLS configuration. It stops at the first problem, with a message that names the file.
 */
#include "web/TlsFiles.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

namespace lhc {

namespace {

bool readFile(const QString &path, QByteArray *data, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取 ") + path + QStringLiteral("：") + f.errorString();
        return false;
    }
    *data = f.readAll();
    return true;
}

} // namespace

std::optional<QSslConfiguration> loadTlsFiles(const QString &certificateFile, const QString &keyFile, QString *error)
{
    // Both files are required: naming only one of them is an error here, not a fallback to plain
    // HTTP.
    if (certificateFile.isEmpty() || keyFile.isEmpty()) {
        *error = QStringLiteral("TLS 需要证书文件（WEBCERT）和私钥文件（WEBKEY）两个。");
        return std::nullopt;
    }
    QByteArray certData, keyData;
    if (!readFile(certificateFile, &certData, error) || !readFile(keyFile, &keyData, error))
        return std::nullopt;
    // fromData returns the file's certificates in file order, so the server's own certificate must
    // come first.
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certData, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull()) {
        *error = certificateFile + QStringLiteral(" 不是 PEM 格式的证书。");
        return std::nullopt;
    }
    // RSA is tried first, then EC with the same bytes. No passphrase is given, so an encrypted key
    // fails both.
    QSslKey key(keyData, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyData, QSsl::Ec, QSsl::Pem);
    if (key.isNull()) {
        *error = keyFile + QStringLiteral(" 不是未加密的 PEM 格式 RSA 或 EC 私钥。");
        return std::nullopt;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    // Protocol versions older than TLS 1.2 are refused.
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone); // browsers have no client certificates
    return tls;
}

} // namespace lhc
