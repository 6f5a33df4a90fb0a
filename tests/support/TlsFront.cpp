/*
 * Relays HTTPS to a plain local server for tests. SslListener wraps each accepted descriptor in a
 * QSslSocket that carries the fixture certificate and key. accept() then opens a plain socket to
 * plainPort_, pipes bytes both ways and starts server-side encryption. trustCertificate() adds the
 * same certificate to the process's default TLS configuration, so TLS clients configured after
 * that call accept it.
 */
#include "support/TlsFront.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

namespace {

// An unreadable fixture gives empty bytes, so the certificate or key built from it is null.
QByteArray fixture(const char* name) {
  QFile file(QStringLiteral(KVELORA_FIXTURES "/") + QLatin1String(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A server that hands each connection over as a QSslSocket, before any byte is read.
class SslListener : public QTcpServer {
 public:
  using QTcpServer::QTcpServer;

 protected:
  void incomingConnection(qintptr descriptor) override {
    // The socket is parented to the listener, so it is deleted with the listener if accept() never
    // takes it.
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    socket->setLocalCertificate(QSslCertificate(fixture("tls-cert.pem")));
    socket->setPrivateKey(QSslKey(fixture("tls-key.pem"), QSsl::Rsa));
    // Queuing the QSslSocket itself is what lets accept() treat every pending connection as one.
    addPendingConnection(socket);
  }
};

}  // namespace

TlsFront::TlsFront(quint16 plainPort, QObject* parent)
    : QObject(parent), plainPort_(plainPort), server_(new SslListener(this)) {
  // With no port given, the system picks a free one; url() reads it back.
  server_->listen(QHostAddress::LocalHost);
  connect(server_, &QTcpServer::newConnection, this, &TlsFront::accept);
}

QString TlsFront::url(const QString& path) const {
  return QStringLiteral("https://127.0.0.1:%1").arg(server_->serverPort()) + path;
}

void TlsFront::trustCertificate() {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.addCaCertificate(QSslCertificate(fixture("tls-cert.pem")));
  QSslConfiguration::setDefaultConfiguration(configuration);
}

void TlsFront::accept() {
  while (QTcpSocket* pending = server_->nextPendingConnection()) {
    // The cast holds because incomingConnection only ever queues QSslSocket objects.
    auto* secure = static_cast<QSslSocket*>(pending);
    ++connections_;
    // The plain socket is a child of the secure one, so deleting the secure socket also deletes
    // its relay.
    auto* plain = new QTcpSocket(secure);
    // Decrypted bytes from the client go to the plain server, and the server's replies are
    // encrypted back.
    connect(secure, &QSslSocket::readyRead, plain, [secure, plain] { plain->write(secure->readAll()); });
    connect(plain, &QTcpSocket::readyRead, secure, [secure, plain] { secure->write(plain->readAll()); });
    connect(secure, &QSslSocket::disconnected, secure, [secure] { secure->deleteLater(); });
    // When the plain server closes, the TLS side is closed too; its disconnected signal then
    // deletes both sockets.
    connect(plain, &QTcpSocket::disconnected, secure, [secure] { secure->disconnectFromHost(); });
    plain->connectToHost(QHostAddress::LocalHost, plainPort_);
    secure->startServerEncryption();
  }
}
