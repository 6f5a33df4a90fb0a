#pragma once
// A local station directory for tests: listens on 127.0.0.1 on a free port and speaks
// Radio Browser's JSON and serves an iptv-org style TV playlist. It runs on the test's
// own thread, so the event loop must run (QTRY_*, QSignalSpy::wait) for it to answer.
//
//   DirectoryServer server;
//   qputenv("KVELORA_RADIO_BROWSER", server.base().toUtf8());
//   qputenv("KVELORA_TV_PLAYLIST", server.tvPlaylistUrl().toUtf8());
//   server.setFault(DirectoryServer::Fault::serverError);
//
// Paths (one request per connection; the answer closes it):
//   /json/stations/search?name=&countrycode=&limit=   the built-in radio stations whose name
//                holds name (any case), from countrycode when given, at most limit; broken
//                stations (lastcheckok 0) are sent too, as if hidebroken were ignored
//   /json/servers     [{"name":"127.0.0.1","ip":"127.0.0.1"}]
//   /json/url/<uuid>  logs a click (clicks()) and answers {"ok":true,…}
//   /iptv/ua.m3u      the TV playlist: #EXTM3U, then #EXTINF:-1 tvg-id tvg-logo group-title,Name,
//                #EXTVLCOPT lines for the user agent and referrer, and the address
//   /logos/small.png  a 64x48 PNG; /logos/large.png a PNG of more than 256 KB;
//   /logos/broken.png bytes that are no picture
//   /hostile-logos/…  hostile logos (see the block at the end of this class)
//   anything else     404
// setFault() changes how the two directory paths (search and playlist) answer; the
// other paths stay as they are.
#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

class DirectoryServer : public QObject {
  Q_OBJECT
 public:
  enum class Fault {
    none,
    serverError,       // 500 Internal Server Error
    stall,             // accepts, reads the request, never answers
    malformed,         // JSON cut off mid-object; an HTML page for the playlist
    huge,              // 50 MB, streamed without a length
    manyResults,       // 100,000 short stations (about 6 MB)
    unsafeSchemes,     // javascript:, data:, file:, ftp:… beside a few playable ones
    hostileText,       // invalid UTF-8, control characters, HTML, direction overrides, a 10,000-letter name
    closeMidResponse,  // promises 10,000 bytes, sends 2,000 and closes
    resolvedUnusable,  // radio: url_resolved empty, unplayable, too long or without a host, url good
    duplicates,        // the same stream under other names, in other spellings of its address
  };

  explicit DirectoryServer(QObject* parent = nullptr);

  QString base() const;  // "http://127.0.0.1:<port>"
  QString tvPlaylistUrl() const { return base() + QStringLiteral("/iptv/ua.m3u"); }
  QString logoUrl(const QString& name) const { return base() + QStringLiteral("/logos/") + name; }
  static QString refusedBase();  // an http address on 127.0.0.1 where nothing listens

  void setFault(Fault fault) { fault_ = fault; }
  void setAnswerDelay(int ms) { delayMs_ = ms; }  // every answer waits this long
  // Every radio station / TV channel gets this address (a local stream, say);
  // by default each has its own address under base() that answers 404.
  void setRadioStationUrl(const QString& url) { radioUrl_ = url; }
  void setTvChannelUrl(const QString& url) { tvUrl_ = url; }
  // Stations and channels of a test's own, in place of the built-in ones (an empty
  // list puts the built-in ones back). A station's address empty: its own under base()
  // that answers 404. The search filters them by name as Radio Browser does (a
  // case-blind substring) and by country, and sends them in the order given.
  struct Listing {
    QString name;
    QString url;
    int clickCount = 0;
    int votes = 0;
    bool lastCheckOk = true;
    QString country = QStringLiteral("UA");
  };
  void setRadioStations(const QList<Listing>& stations) { radioListing_ = stations; }
  void setTvChannels(const QList<Listing>& channels) { tvListing_ = channels; }

  // Every TV channel names this user agent and referrer in #EXTVLCOPT lines (by default
  // "Mozilla/5.0" and none); an empty value leaves its line out.
  void setTvChannelHeaders(const QByteArray& userAgent, const QByteArray& referrer) {
    tvAgent_ = userAgent;
    tvReferrer_ = referrer;
  }

  // Request paths with their query, in arrival order.
  QStringList requests() const { return requests_; }
  QByteArrayList userAgents() const { return userAgents_; }
  QStringList clicks() const { return clicks_; }  // station UUIDs of /json/url/<uuid>
  void clearRequests() {
    requests_.clear();
    userAgents_.clear();
    clicks_.clear();
  }

  // The built-in stations' names (their Radio Browser order), for tests to compare with.
  static QStringList radioNames(bool ukraineOnly, bool withBroken);
  static QStringList tvNames();

 private:
  void readRequest(QTcpSocket* socket);
  void answer(QTcpSocket* socket, const QString& path);
  void send(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body);
  void streamHuge(QTcpSocket* socket, const QByteArray& opening, const QByteArray& piece);
  QByteArray searchAnswer(const QString& query) const;
  QByteArray playlist() const;
  QByteArray faultyBody(bool radio) const;

  // Hostile logos. /hostile-logos/<name>: a file from support/HostileLogos.h, with its
  // own content type; /hostile-logos/redirect?to=<address>: 302 to the address;
  // /hostile-logos/hops/<n>: n redirects on this server, then plain.png.
 public:
  QString hostileLogoUrl(const QString& name) const { return base() + QStringLiteral("/hostile-logos/") + name; }
  QString redirectUrl(const QString& to) const;

 private:
  bool answerHostileLogo(QTcpSocket* socket, const QUrl& url);

  QTcpServer* server_;
  Fault fault_ = Fault::none;
  int delayMs_ = 0;
  QString radioUrl_;
  QString tvUrl_;
  QList<Listing> radioListing_;
  QList<Listing> tvListing_;
  QByteArray tvAgent_ = "Mozilla/5.0";
  QByteArray tvReferrer_;
  QStringList requests_;
  QByteArrayList userAgents_;
  QStringList clicks_;
};
