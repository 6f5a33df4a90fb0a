#pragma once
// Logo files a hostile directory may point at, made at run time by small code: bombs
// in every format the program decodes (gzip SVG that inflates to 64 MB, SVG holding a
// 20000x20000 PNG, PNG/JPEG/GIF/BMP/ICO headers claiming huge sizes, an ICO holding a
// 20000x20000 PNG), files whose name or type lies about what they are, and plain logos
// beside them. DirectoryServer serves them under /hostile-logos/<name>. Any thread;
// the set is built once, on first use.
#include <QByteArray>
#include <QList>
#include <QString>

namespace hostile_logos {

struct Logo {
  QString name;            // the path's last part, e.g. "bomb.svgz"
  QByteArray contentType;  // what the server says it is
  QByteArray bytes;
  bool loads;  // whether the program should show it
};

const QList<Logo>& all();
const Logo* find(const QString& name);

// A plain PNG of the given size and colour (for the bench's page of ordinary logos).
QByteArray plainPng(int width, int height, unsigned rgb);

}  // namespace hostile_logos
