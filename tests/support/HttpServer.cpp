/*
 * Serves test pages from 127.0.0.1. Each accepted socket has its readyRead routed to
 * readRequest(), which answers once from pages_, logs the path in requests_ and closes the
 * connection. setPage() and removePage() may change pages_ between requests, and a socket is
 * deleted once it disconnects.
 */
#include "support/HttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

HttpServer::HttpServer(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
  // With no port given, the system picks a free one, which base() reads back. If listening fails,
  // the test run stops.
  if (!server_->listen(QHostAddress::LocalHost))
    qFatal("HttpServer: cannot listen: %s", qPrintable(server_->errorString()));
  connect(server_, &QTcpServer::newConnection, this, [this] {
    // One newConnection signal may stand for several connections, so all pending ones are taken.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

QString HttpServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_->serverPort()); }

void HttpServer::setPage(const QString& path, const QByteArray& body, const QByteArray& contentType) {
  pages_.insert(path, Page{body, contentType});
}

// One request per connection: the answer closes it.
void HttpServer::readRequest(QTcpSocket* socket) {
  if (socket->property("answered").toBool()) return;
  // peek leaves the bytes in the buffer, so each later readyRead sees the whole header received so
  // far. The "answered" property prevents a second answer on the same socket.
  const QByteArray head = socket->peek(socket->bytesAvailable());
  if (!head.contains("\r\n\r\n")) return;  // wait for the whole header
  socket->setProperty("answered", true);
  const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
  const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
  requests_.append(path);

  const auto page = pages_.constFind(path);
  // Only a GET for a known path is served; any other method gets 404. split always yields at least
  // one part, so [0] exists, and a request line with one part leaves the path empty.
  const bool found = page != pages_.constEnd() && requestLine[0] == "GET";
  const QByteArray body = found ? page->body : QByteArrayLiteral("not found");
  QByteArray answer =
      found ? QByteArrayLiteral("HTTP/1.1 200 OK\r\n") : QByteArrayLiteral("HTTP/1.1 404 Not Found\r\n");
  answer += "Content-Type: " + (found ? page->contentType : QByteArrayLiteral("text/plain")) + "\r\n";
  answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  answer += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
  answer += body;
  socket->write(answer);
  socket->disconnectFromHost();
  // The signal fires after the path is logged and the answer written.
  Q_EMIT requested(path);
}
