#pragma once
// A TLS front for a plain local server, for tests of HTTPS: it listens on 127.0.0.1,
// takes each connection's TLS with the committed test certificate (tests/fixtures/
// tls-cert.pem, for 127.0.0.1) and relays the bytes both ways to the plain port.
// trustCertificate() makes this process's TLS clients accept that certificate. Runs on
// the test's thread: the event loop must run (QTRY_*, QTest::qWait).
#include <QObject>
#include <QString>

class QTcpServer;

class TlsFront : public QObject {
  Q_OBJECT
 public:
  explicit TlsFront(quint16 plainPort, QObject* parent = nullptr);

  QString url(const QString& path) const;  // "https://127.0.0.1:<port>" + path
  int connections() const { return connections_; }

  static void trustCertificate();

 private:
  void accept();

  quint16 plainPort_;
  QTcpServer* server_;
  int connections_ = 0;
};
