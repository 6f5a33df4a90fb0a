/*
 * A loopback HTTP server that plays the station directories for tests. Each connection's request
 * is read once its headers are complete, its path and user agent recorded, and answered at once or
 * after a set delay. answer() routes by path: station search, the TV playlist, the server list,
 * click counting, logos and the hostile logos; while a fault is set, the search and playlist
 * routes answer with an error, silence, an endless body, a cut response or a crafted body instead.
 * Every answer ends the connection, so each socket carries one request.
 */
#include "support/DirectoryServer.h"

#include "support/HostileLogos.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

// One built-in Radio Browser station; lastCheckOk 0 marks it as failing the directory's check.
struct RadioEntry {
  const char* name;
  const char* country;
  const char* tags;
  const char* codec;
  int bitrate;
  int lastCheckOk;
  const char* uuid;
};

// In the order Radio Browser would send them: most clicked first.
const RadioEntry kRadio[] = {
    {"Хіт FM", "UA", "pop,hits", "MP3", 128, 1, "96202f73-0601-11e8-ae97-52543be04c81"},
    {"Radio Roks", "UA", "rock,classic rock", "MP3", 256, 1, "9617a958-0601-11e8-ae97-52543be04c81"},
    {"Kiss FM Ukraine", "UA", "dance,electronic", "AAC", 64, 1, "962cc6df-0601-11e8-ae97-52543be04c81"},
    {"Радіо Релакс", "UA", "relax,chill", "MP3", 128, 1, "9608b51e-0601-11e8-ae97-52543be04c81"},
    {"Мовчазне радіо", "UA", "silent", "MP3", 128, 0, "960e1a4b-0601-11e8-ae97-52543be04c81"},
    {"BBC World Service", "GB", "news,talk", "MP3", 56, 1, "98adecf7-2683-4408-9be7-02d3f9098eb8"},
    {"Rock Antenne", "DE", "rock", "MP3", 128, 1, "9623fcf8-0601-11e8-ae97-52543be04c81"},
    {"Radio Swiss Jazz", "CH", "jazz", "AAC", 96, 1, "960c7a1b-0601-11e8-ae97-52543be04c81"},
};

// One built-in TV channel: its tvg-id, group title and display name.
struct TvEntry {
  const char* id;
  const char* group;
  const char* name;
};

// Names with a picture height, a bracketed note, quotes and a comma, for the playlist parser and
// note stripping.
const TvEntry kTv[] = {
    {"Suspilne.ua", "News", "Суспільне Новини (1080p)"},
    {"Kultura.ua", "Culture", "Суспільне Культура"},
    {"Kids.ua", "Kids;Animation", "Дитячий, \"Мульти\""},
    {"Sport.ua", "Sports", "Спорт 1 [Geo-blocked]"},
};

// Encodes the image as PNG in memory; the save's result is not checked.
QByteArray pngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Only 200 and 404 have their own line; any other status is sent as 500.
QByteArray statusLine(int status) {
  switch (status) {
    case 200: return "HTTP/1.1 200 OK\r\n";
    case 404: return "HTTP/1.1 404 Not Found\r\n";
    default: return "HTTP/1.1 500 Internal Server Error\r\n";
  }
}

}  // namespace

DirectoryServer::DirectoryServer(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
  // Without a port the test cannot run, so the process stops at once.
  if (!server_->listen(QHostAddress::LocalHost))
    qFatal("DirectoryServer: cannot listen: %s", qPrintable(server_->errorString()));
  connect(server_, &QTcpServer::newConnection, this, [this] {
    // Takes every pending connection, since one signal can stand for several.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
      // readyRead can fire several times before the headers are all in; readRequest waits for
      // them.
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
      // The socket frees itself once the client or the server has closed it.
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

// The port is the one the system chose at listen().
QString DirectoryServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_->serverPort()); }

// The probe listens on a free port and closes it at once, so a connection there is refused as long
// as nothing else takes the port in between.
QString DirectoryServer::refusedBase() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const quint16 port = probe.serverPort();
  probe.close();
  return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// With ukraineOnly and without withBroken, the five UA entries less the one failing its check
// leave 4 names.
QStringList DirectoryServer::radioNames(bool ukraineOnly, bool withBroken) {
  QStringList names;
  for (const RadioEntry& e : kRadio)
    if ((!ukraineOnly || qstrcmp(e.country, "UA") == 0) && (withBroken || e.lastCheckOk))
      names.append(QString::fromUtf8(e.name));
  return names;
}

QStringList DirectoryServer::tvNames() {
  QStringList names;
  for (const TvEntry& e : kTv) names.append(QString::fromUtf8(e.name));
  return names;
}

void DirectoryServer::readRequest(QTcpSocket* socket) {
  // The flag makes any later data on the same socket ignored: one request per connection.
  if (socket->property("answered").toBool()) return;
  // peek() leaves the bytes in place, so a request cut over several reads is taken whole once the
  // blank line arrives.
  const QByteArray head = socket->peek(socket->bytesAvailable());
  if (!head.contains("\r\n\r\n")) return;
  socket->setProperty("answered", true);
  // Splitting on \n leaves each line's \r; the request line and the agent's value are trimmed of
  // it.
  const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  const QString path = QString::fromLatin1(requestLine.value(1));
  QByteArray agent;
  for (const QByteArray& line : lines)
    if (line.toLower().startsWith("user-agent:")) agent = line.mid(11).trimmed();
  // requests_ and userAgents_ grow together, one entry each per request.
  requests_.append(path);
  userAgents_.append(agent);
  // The timer belongs to the socket: a client that leaves before the delay ends gets no answer and
  // nothing runs.
  if (delayMs_ > 0)
    QTimer::singleShot(delayMs_, socket, [this, socket, path] { answer(socket, path); });
  else
    answer(socket, path);
}

void DirectoryServer::answer(QTcpSocket* socket, const QString& path) {
  // The request target holds the query string too; QUrl splits it from the route.
  const QUrl url(path);
  const QString route = url.path();
  const bool radio = route == QLatin1String("/json/stations/search");
  const bool tv = route == QLatin1String("/iptv/ua.m3u");
  // Faults touch only the search and the playlist; the server list, clicks and logos answer
  // normally.
  if ((radio || tv) && fault_ != Fault::none) {
    switch (fault_) {
      case Fault::serverError: send(socket, 500, "text/plain", "Internal error"); return;
      case Fault::stall: return;  // the socket stays open, silent
      case Fault::huge:
        if (radio)
          streamHuge(socket, "[",
                     R"({"name":"Filler","url":"http://127.0.0.1:1/filler.mp3","tags":"","lastcheckok":1},)");
        else
          streamHuge(socket, "#EXTM3U\n", "#EXTINF:-1 group-title=\"Filler\",Filler\nhttp://127.0.0.1:1/filler\n");
        return;
      case Fault::closeMidResponse: {
        // Promises 10000 bytes, sends 2000 and closes, so the client sees a short body.
        QByteArray head = statusLine(200) + "Content-Type: application/json\r\nContent-Length: 10000\r\n\r\n";
        socket->write(head + QByteArray(2000, ' '));
        socket->flush();
        socket->disconnectFromHost();
        return;
      }
      // The faults that crafted content covers answer 200 with faultyBody().
      default: send(socket, 200, radio ? "application/json" : "audio/x-mpegurl", faultyBody(radio)); return;
    }
  }
  if (radio) {
    send(socket, 200, "application/json", searchAnswer(url.query(QUrl::FullyEncoded)));
  } else if (tv) {
    send(socket, 200, "audio/x-mpegurl", playlist());
  } else if (route == QLatin1String("/json/servers")) {
    send(socket, 200, "application/json", R"([{"name":"127.0.0.1","ip":"127.0.0.1"}])");
  } else if (route.startsWith(QLatin1String("/json/url/"))) {
    // mid(10) skips "/json/url/"; the rest is recorded as the clicked station's id.
    const QString uuid = route.mid(10);
    clicks_.append(uuid);
    send(socket, 200, "application/json",
         R"({"ok":true,"message":"retrieved station url","stationuuid":")" + uuid.toLatin1() + "\"}");
  } else if (route == QLatin1String("/logos/small.png")) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    send(socket, 200, "image/png", pngOf(image));
  } else if (route == QLatin1String("/logos/large.png")) {
    QImage image(400, 400, QImage::Format_RGB32);  // noise does not compress: about 480 KB
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, QRandomGenerator::global()->generate());
    send(socket, 200, "image/png", pngOf(image));
  } else if (route == QLatin1String("/logos/broken.png")) {
    send(socket, 200, "image/png", "this is not a picture");
  } else if (!answerHostileLogo(socket, url)) {
    send(socket, 404, "text/plain", "not found");
  }
}

void DirectoryServer::send(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body) {
  QByteArray head = statusLine(status);
  head += "Content-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) +
          "\r\nConnection: close\r\n\r\n";
  socket->write(head + body);
  socket->disconnectFromHost();
}

// 50 MB without a length, written as the client takes it.
void DirectoryServer::streamHuge(QTcpSocket* socket, const QByteArray& opening, const QByteArray& piece) {
  // 50 MiB: 52,428,800 bytes, with no length given, so only the close marks the end.
  constexpr qint64 kTotal = qint64{50} << 20;
  QByteArray chunk;
  while (chunk.size() < 64 * 1024) chunk += piece;
  socket->write(statusLine(200) + "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n" + opening);
  // The count lives on the heap so every copy of the lambda shares it; the socket's destroyed
  // signal frees it.
  auto* sent = new qint64(0);
  auto more = [socket, chunk, sent] {
    // At most about 256 KiB stays queued, topped up on each bytesWritten, so the server never
    // holds the whole body in memory.
    while (socket->bytesToWrite() < 256 * 1024 && *sent < kTotal) {
      socket->write(chunk);
      *sent += chunk.size();
    }
    // Once the total is sent, later bytesWritten calls write nothing more and only ask to close
    // again.
    if (*sent >= kTotal) socket->disconnectFromHost();
  };
  connect(socket, &QTcpSocket::bytesWritten, socket, more);
  connect(socket, &QObject::destroyed, socket, [sent] { delete sent; });
  more();
}

QByteArray DirectoryServer::searchAnswer(const QString& query) const {
  const QUrlQuery parameters(query);
  const QString name = parameters.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
  const QString country = parameters.queryItemValue(QStringLiteral("countrycode"), QUrl::FullyDecoded);
  bool limited = false;
  // The limit applies only when it parses: without one every match is listed.
  const int limit = parameters.queryItemValue(QStringLiteral("limit")).toInt(&limited);
  QJsonArray list;
  // A listing set by the test replaces the built-in table.
  if (!radioListing_.isEmpty()) {
    int listed = 0;
    for (const Listing& e : radioListing_) {
      // The position counts every entry, skipped ones included, so a station's address and id stay
      // tied to its place in the listing.
      ++listed;
      // An absent name is empty, and every name contains the empty string, so all stations match.
      if (!e.name.contains(name, Qt::CaseInsensitive)) continue;
      if (!country.isEmpty() && country != e.country) continue;
      // The check comes before appending: with limit 2, the third match ends the list.
      if (limited && list.size() >= limit) break;
      const QString address = e.url.isEmpty() ? base() + QStringLiteral("/listed/%1.mp3").arg(listed) : e.url;
      list.append(QJsonObject{
          {QStringLiteral("stationuuid"),
           QStringLiteral("00000000-0000-4000-8000-%1").arg(listed, 12, 10, QLatin1Char('0'))},
          {QStringLiteral("name"), e.name},
          {QStringLiteral("url"), address},
          {QStringLiteral("url_resolved"), address},
          {QStringLiteral("countrycode"), e.country},
          {QStringLiteral("lastcheckok"), e.lastCheckOk ? 1 : 0},
          {QStringLiteral("clickcount"), e.clickCount},
          {QStringLiteral("votes"), e.votes},
      });
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
  }
  int index = 0;
  for (const RadioEntry& e : kRadio) {
    ++index;
    const QString stationName = QString::fromUtf8(e.name);
    if (!stationName.contains(name, Qt::CaseInsensitive)) continue;
    if (!country.isEmpty() && country != QLatin1String(e.country)) continue;
    if (limited && list.size() >= limit) break;
    // Each station gets its own /stream/N address by table position, unless the test set one
    // address for all.
    const QString address = radioUrl_.isEmpty() ? base() + QStringLiteral("/stream/%1.mp3").arg(index) : radioUrl_;
    list.append(QJsonObject{
        {QStringLiteral("stationuuid"), QString::fromLatin1(e.uuid)},
        {QStringLiteral("name"), stationName},
        {QStringLiteral("url"), address},
        {QStringLiteral("url_resolved"), address},
        {QStringLiteral("homepage"), QStringLiteral("https://example.org/")},
        {QStringLiteral("favicon"), index == 1 ? logoUrl(QStringLiteral("small.png")) : QString()},
        {QStringLiteral("tags"), QString::fromUtf8(e.tags)},
        {QStringLiteral("countrycode"), QString::fromLatin1(e.country)},
        {QStringLiteral("codec"), QString::fromLatin1(e.codec)},
        {QStringLiteral("bitrate"), e.bitrate},
        {QStringLiteral("lastcheckok"), e.lastCheckOk},
        {QStringLiteral("clickcount"), 1000 - index},
    });
  }
  return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QByteArray DirectoryServer::playlist() const {
  QByteArray out = "#EXTM3U x-tvg-url=\"https://example.org/guide.xml\"\n";
  if (!tvListing_.isEmpty()) {
    int listed = 0;
    for (const Listing& e : tvListing_) {
      ++listed;
      const QString address = e.url.isEmpty() ? base() + QStringLiteral("/listed/%1.m3u8").arg(listed) : e.url;
      out += "#EXTINF:-1 group-title=\"General\"," + e.name.toUtf8() + "\n";
      // The user agent and referrer lines, when set, go with every entry.
      if (!tvAgent_.isEmpty()) out += "#EXTVLCOPT:http-user-agent=" + tvAgent_ + "\n";
      if (!tvReferrer_.isEmpty()) out += "#EXTVLCOPT:http-referrer=" + tvReferrer_ + "\n";
      out += address.toUtf8() + "\n";
    }
    return out;
  }
  int index = 0;
  for (const TvEntry& e : kTv) {
    ++index;
    const QString address = tvUrl_.isEmpty() ? base() + QStringLiteral("/tv/%1.m3u8").arg(index) : tvUrl_;
    // Only the first channel names a logo.
    const QString logo = index == 1 ? logoUrl(QStringLiteral("small.png")) : QString();
    // The name follows the comma as written, notes, quotes and commas included.
    out += "#EXTINF:-1 tvg-id=\"" + QByteArray(e.id) + "\" tvg-logo=\"" + logo.toUtf8() + "\" group-title=\"" +
           QByteArray(e.group) + "\"," + QByteArray(e.name) + "\n";
    if (!tvAgent_.isEmpty()) out += "#EXTVLCOPT:http-user-agent=" + tvAgent_ + "\n";
    if (!tvReferrer_.isEmpty()) out += "#EXTVLCOPT:http-referrer=" + tvReferrer_ + "\n";
    out += address.toUtf8() + "\n";
  }
  return out;
}

QByteArray DirectoryServer::faultyBody(bool radio) const {
  const QByteArray good = base().toLatin1() + "/stream/good";
  switch (fault_) {
    case Fault::malformed:
      // The search gets JSON cut off inside an object; the playlist gets an HTML page instead of
      // M3U.
      return radio ? QByteArray(R"([{"name":"Broken","url":"http://127.0.0.1/a.mp3"},{"name":"Cut", "url": )")
                   : QByteArray("<!DOCTYPE html>\n<html><body><h1>Not Found</h1></body></html>\n");
    case Fault::manyResults: {
      QByteArray out;
      out.reserve(radio ? 7 << 20 : 5 << 20);
      out += radio ? "[" : "#EXTM3U\n";
      // 100,000 entries, each with its own address on port 1.
      for (int i = 0; i < 100000; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (radio)
          out += (i ? "," : "") + QByteArray(R"({"name":"S)") + n + R"(","url":"http://127.0.0.1:1/)" + n + "\"}";
        else
          out += "#EXTINF:-1,S" + n + "\nhttp://127.0.0.1:1/" + n + "\n";
      }
      if (radio) out += "]";
      return out;
    }
    case Fault::unsafeSchemes: {
      // Six addresses isPlayableScheme rejects and three it accepts; every entry's logo uses the
      // javascript scheme.
      const QList<QPair<QByteArray, QByteArray>> entries{
          {"Script", "javascript:alert(1)"},      {"Inline", "data:audio/mpeg;base64,SUQzBAAAAAAA"},
          {"Local file", "file:///etc/passwd"},   {"Ftp", "ftp://127.0.0.1/a.mp3"},
          {"Player scheme", "vlc://127.0.0.1/a"}, {"No host", "http://"},
          {"Safe HTTP", good + ".mp3"},           {"Safe MMS", "mms://127.0.0.1/live"},
          {"Safe RTSP", "rtsp://127.0.0.1/live"},
      };
      QByteArray out = radio ? "[" : "#EXTM3U\n";
      for (const auto& [name, url] : entries) {
        if (radio)
          out += (out.size() > 1 ? "," : "") + QByteArray(R"({"name":")") + name + R"(","url":")" + url +
                 R"x(","favicon":"javascript:alert(2)","lastcheckok":1})x";
        else
          out += "#EXTINF:-1 tvg-logo=\"javascript:alert(2)\"," + name + "\n" + url + "\n";
      }
      return radio ? out + "]" : out;
    }
    case Fault::hostileText: {
      // Raw bytes inside JSON strings: control characters escaped, as JSON requires.
      const QList<QByteArray> names{
          "Bad\xff\xfeUTF",
          radio ? QByteArray("Ctl\\u0001\\u001b[31mRed\\nLine") : QByteArray("Ctl\x01\x1b[31mRed\tLine"),
          "<b>Bold</b> &amp; <script>alert(1)</script>Radio",
          "\xe2\x80\xae"
          "evil.exe",  // U+202E: right-to-left override
          QByteArray(10000, 'x'),
          "<<b>b>Nested <i<b>>tags</i>",
          "\xe2\x80\x8f"
          "Mark\xe2\x81\xa6"
          "ed\xd8\x9c\xe2\x81\xa9",  // U+200F, U+2066, U+061C, U+2069: direction controls
      };
      QByteArray out = radio ? "[" : "#EXTM3U\n";
      int i = 0;
      for (const QByteArray& name : names) {
        // Each name gets its own address (good1.mp3, good2.mp3 …), so duplicate removal drops none
        // of them.
        const QByteArray url = good + QByteArray::number(++i) + ".mp3";
        if (radio)
          out += (i > 1 ? "," : "") + QByteArray(R"({"name":")") + name + R"(","url":")" + url +
                 R"(","tags":"<i>rock</i>,\u0007pop","lastcheckok":1})";
        else
          out += "#EXTINF:-1 group-title=\"<i>News</i>\x07\"," + name + "\n" + url + "\n";
      }
      return radio ? out + "]" : out;
    }
    case Fault::resolvedUnusable: {
      // Each entry pairs an unusable url_resolved with a good url, so only a client falling back
      // to url keeps it.
      const QList<QPair<QByteArray, QByteArray>> resolved{
          {"Empty", ""},
          {"Script", "javascript:alert(1)"},
          {"Long", "http://127.0.0.1/" + QByteArray(3000, 'x')},
          {"One past the address bound", "http://127.0.0.1/" + QByteArray(2048 - 17, 'x')},  // 2048 bytes
          {"No host", "http://"},
          {"Local file", "file:///etc/passwd"},
      };
      QByteArray out = "[";
      int i = 0;
      for (const auto& [name, address] : resolved)
        out += QByteArray(R"({"name":")") + name + R"(","url_resolved":")" + address + R"(","url":")" + good +
               QByteArray::number(++i) + R"(.mp3","lastcheckok":1},)";
      out += R"({"name":"Both unusable","url_resolved":"ftp://127.0.0.1/a.mp3","url":"smb://127.0.0.1/a.mp3"},)";
      out += R"({"name":"Resolved","url_resolved":")" + good + R"(7.mp3","url":"http://127.0.0.1:1/other.mp3"}])";
      // This fault gives the playlist an empty body.
      return radio ? out : QByteArray();
    }
    case Fault::duplicates: {
      const QByteArray upper = "HTTP" + good.mid(4);  // the same address, its scheme in capitals
      // Two exact repeats and one address differing only in the case of its scheme.
      const QList<QPair<QByteArray, QByteArray>> entries{
          {"First", good + "1.mp3"},     {"Same stream", good + "1.mp3"},  {"Second", good + "2.mp3"},
          {"Capitals", upper + "1.mp3"}, {"Second again", good + "2.mp3"},
      };
      QByteArray out = radio ? "[" : "#EXTM3U\n";
      for (const auto& [name, url] : entries) {
        if (radio)
          out += (out.size() > 1 ? "," : "") + QByteArray(R"({"name":")") + name + R"(","url":")" + url + "\"}";
        else
          out += "#EXTINF:-1," + name + "\n" + url + "\n";
      }
      return radio ? out + "]" : out;
    }
    // Faults without crafted content give an empty body.
    default: return QByteArray();
  }
}

// Hostile logos ------------------------------------------------------------------

QString DirectoryServer::redirectUrl(const QString& to) const {
  // The target goes percent-encoded into the query; answerHostileLogo decodes it back.
  return base() + QStringLiteral("/hostile-logos/redirect?to=") + QString::fromLatin1(QUrl::toPercentEncoding(to));
}

bool DirectoryServer::answerHostileLogo(QTcpSocket* socket, const QUrl& url) {
  const QString prefix = QStringLiteral("/hostile-logos/");
  const QString route = url.path();
  if (!route.startsWith(prefix)) return false;
  const QString name = route.mid(prefix.size());
  QString location;
  if (name == QLatin1String("redirect")) {
    location = QUrlQuery(url).queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded);
  } else if (name.startsWith(QLatin1String("hops/"))) {
    // Counts down one hop per redirect: hops/3 goes to hops/2, then hops/1, then plain.png, three
    // redirects in all; a count that is not a number goes straight to plain.png.
    const int left = name.mid(5).toInt();
    location = left > 1 ? QStringLiteral("/hostile-logos/hops/%1").arg(left - 1) : prefix + QStringLiteral("plain.png");
  } else if (const hostile_logos::Logo* logo = hostile_logos::find(name)) {
    send(socket, 200, logo->contentType, logo->bytes);
    return true;
  } else {
    // An unknown name under the prefix returns false, so answer() sends a 404.
    return false;
  }
  // The Location may be relative (the hops) or whatever the redirect's target was.
  socket->write("HTTP/1.1 302 Found\r\nLocation: " + location.toUtf8() +
                "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  socket->disconnectFromHost();
  return true;
}
