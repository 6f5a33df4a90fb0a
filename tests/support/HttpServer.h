#pragma once
// A small web server for tests: listens on 127.0.0.1 on a free port, answers GET
// requests from a table of pages (path -> body) and 404 for anything else, and
// keeps a log of the paths asked for. It runs on the test's own thread, so the
// event loop must run (QTRY_*, QTest::qWait) for it to answer.
//
//   HttpServer server;
//   server.setPage("/kvelora/zen.htm", "<html>...</html>");
//   browser->Navigate(server.base() + "/kvelora/zen.htm");
//   QTRY_COMPARE(server.requests(), QStringList{"/kvelora/zen.htm"});
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

class HttpServer : public QObject {
  Q_OBJECT
 public:
  explicit HttpServer(QObject* parent = nullptr);

  // "http://127.0.0.1:<port>", without a trailing slash.
  QString base() const;

  // Serves body at path (path with its query, as the client sends it, e.g. "/a.htm").
  void setPage(const QString& path, const QByteArray& body,
               const QByteArray& contentType = QByteArrayLiteral("text/html; charset=utf-8"));
  // path answers 404 from now on.
  void removePage(const QString& path) { pages_.remove(path); }

  // The paths asked for, in order of arrival, served or not.
  QStringList requests() const { return requests_; }
  void clearRequests() { requests_.clear(); }

 Q_SIGNALS:
  void requested(const QString& path);

 private:
  struct Page {
    QByteArray body;
    QByteArray contentType;
  };
  void readRequest(QTcpSocket* socket);

  QTcpServer* server_;
  QHash<QString, Page> pages_;
  QStringList requests_;
};
