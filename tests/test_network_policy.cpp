// The program's one network policy, on a real manager against a local server: every
// request names the program unless it names itself, redirects stop after five hops,
// and a request that asks to see its redirects gets them unfollowed.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include "platform/NetworkPolicy.h"
#include "platform/Version.h"
#include "support/DirectoryServer.h"

class NetworkPolicyTest : public QObject {
  Q_OBJECT
  DirectoryServer server_;

  // The reply to one GET of path through the program's manager, finished.
  QNetworkReply* get(QNetworkAccessManager* manager, const QString& path, const QByteArray& agent,
                     bool reportRedirects) {
    QNetworkRequest request(QUrl(server_.base() + path));
    if (!agent.isEmpty()) request.setHeader(QNetworkRequest::UserAgentHeader, agent);
    if (reportRedirects)
      request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager->get(request);
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished()) done.wait(10000);
    return reply;
  }

 private Q_SLOTS:
  void requests_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("agent");  // the request's own; empty: none
    QTest::addColumn<bool>("reportRedirects");
    QTest::addColumn<int>("status");  // the final answer's; 0: no answer (an error)
    QTest::addColumn<int>("requests");
    QTest::newRow("plain") << "/logos/small.png" << QByteArray() << false << 200 << 1;
    QTest::newRow("the request's own agent") << "/logos/small.png" << QByteArray("Mozilla/5.0") << false << 200 << 1;
    QTest::newRow("five redirects") << "/hostile-logos/hops/5" << QByteArray() << false << 200 << 6;
    QTest::newRow("six redirects") << "/hostile-logos/hops/6" << QByteArray() << false << 0 << 6;
    QTest::newRow("redirects seen, not followed") << "/hostile-logos/hops/2" << QByteArray() << true << 302 << 1;
  }
  void requests() {
    QFETCH(QString, path);
    QFETCH(QByteArray, agent);
    QFETCH(bool, reportRedirects);
    QFETCH(int, status);
    QFETCH(int, requests);
    server_.clearRequests();
    QNetworkAccessManager* manager = network::makeManager(this);
    QNetworkReply* reply = get(manager, path, agent, reportRedirects);
    QVERIFY(reply->isFinished());
    const bool answered = reply->error() == QNetworkReply::NoError;
    QCOMPARE(answered ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0, status);
    if (status == 0) QCOMPARE(reply->error(), QNetworkReply::TooManyRedirectsError);
    // Qt may send a request again on a new connection when the server closed the old
    // one: count the different requests.
    const QStringList seen = server_.requests();
    QCOMPARE(QSet<QString>(seen.cbegin(), seen.cend()).size(), requests);
    const QByteArray expected = agent.isEmpty() ? network::userAgent() : agent;
    for (const QByteArray& sent : server_.userAgents()) QCOMPARE(sent, expected);
    QCOMPARE(network::userAgent(), "Kvelora/" + version::fullText().toLatin1());
    delete manager;
  }
};

QTEST_MAIN(NetworkPolicyTest)
#include "test_network_policy.moc"
